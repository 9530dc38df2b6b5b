#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// Entry fields over variables of each type, and lists, grids and pop-ups over lists that have no lines or none at
/// all, given values at the edges of what their types hold.
const std::string kExtremesLibrary = R"(library variables
    Library variable count (Long integer) = 0
    Library variable small (Short integer) = 0
    Library variable amount (Number 2 dp) = 0
    Library variable real (Number) = 0
    Library variable day (Date) = ""
    Library variable code (Character 10) = ""
    Library variable note (Character 10000) = ""
    Library variable flag (Boolean) = ""
    Library variable empty (List)
    Library variable never (List)
    Library variable pick (Long integer) = 0
class 2 Extremes
    item 0 10 10 20 100 data count
    item 0 10 120 20 100 data small
    item 0 40 10 20 100 data amount
    item 0 40 120 20 100 data real
    item 0 70 10 20 100 data day
    item 0 70 120 20 100 data code
    item 0 100 10 20 300 data note
    item 5 130 10 60 100 data empty
        code
    item 5 130 120 60 100 data never
        code
    item 9 200 10 20 100 data empty
    item 12 230 10 60 200 data empty
    item 7 200 120 20 80 data pick
        One+Two
    item 0 0 0 20 120 data code in 11
    item 8 260 10 20 300 data note
        One+Two
class 5 Start
    method 1 1
        Set current list empty
        Define list {code}
        Open window {Extremes}
    method 2 2
        Calculate count as 2147483647
        Calculate small as 32767
        Calculate amount as 123456789012345678901234567890
        Calculate real as -0.000000000000123
        Calculate note as jst('x',9999)
        Calculate pick as 99
        Redraw
    method 3 3
        Calculate real as len(note)
)";

class FieldExtremes : public WindowTestbed {
protected:
    FieldExtremes() {
        registerListCommands();
        openLibrary(kExtremesLibrary);
        runMethod("Start", 1);
    }

    std::string shown(int32_t field) {
        auto* entry = dynamic_cast<EntryField*>(top().findField(field));
        return entry ? std::string(entry->editor().text()) : "#no entry field";
    }

    /// Types the text into the field and leaves it with Tab.
    void enter(int32_t field, std::string_view text) {
        clickField(field);
        typeText(text);
        tab();
    }
};

TEST_F(FieldExtremes, TypedValuesBeyondWhatTheirTypesHoldAreKeptInRangeOrRefused) {
    const Service<AlertPresenter>::Scope noted(alerts);
    struct Case {
        int32_t field;
        const char* variable;
        const char* typed;
        const char* stored;
        bool refused;
    };
    const Case cases[] = {
        // Whole numbers beyond a type's range take its nearest limit, as every conversion to them does.
        {1, "count", "2147483648", "2147483647", false},
        {1, "count", "-2147483649", "-2147483647", false},
        {1, "count", "99999999999999999999", "2147483647", false},
        {2, "small", "40000", "255", false},
        {2, "small", "-40000", "0", false},
        // A number no double holds and a day that no month has are no values of their types.
        {3, "amount", "1e999", "0.00", true},
        {4, "real", "-1e999", "0", true},
        {5, "day", "31/02/2026", "", true},
        {5, "day", "0/0/0", "", true},
        // A text is kept as far as its variable's length.
        {6, "code", "abcdefghijklmnopqrstuvwxyz", "abcdefghij", false},
    };
    for (const Case& c : cases) {
        alerts.texts.clear();
        enter(c.field, c.typed);
        EXPECT_EQ(variable("Start", c.variable), c.stored) << c.typed;
        EXPECT_EQ(alerts.texts.size(), c.refused ? 1u : 0u) << c.typed;
        // A refused text keeps the focus in its field, selected, until it is mended: a press elsewhere is refused
        // as well, and an empty text is stored.
        EXPECT_EQ(currentField() == top().findField(c.field), c.refused) << c.typed;
        if (!c.refused) continue;
        clickField(c.field == 1 ? 2 : 1);
        EXPECT_EQ(alerts.texts.size(), 2u) << c.typed;
        EXPECT_EQ(currentField(), top().findField(c.field)) << c.typed;
        pressKey(KeyNumber::Backspace);
    }
}

TEST_F(FieldExtremes, ValuesAtTheLimitsOfTheirTypesShowWhole) {
    runMethod("Start", 2);
    EXPECT_EQ(shown(1), "2147483647");
    EXPECT_EQ(shown(2), "255");
    EXPECT_EQ(shown(4), "-1.23e-13");
    // A text longer than 255 characters shows whole, and an edit of it keeps it whole.
    EXPECT_EQ(shown(7).size(), 9999u);
    clickField(7);
    EXPECT_EQ(shown(7).size(), 9999u);
    pressKey(KeyNumber::End);
    typeText("y");
    tab();
    runMethod("Start", 3);
    EXPECT_EQ(variable("Start", "real"), "10000");
    // A combo box shows it whole as well.
    auto* combo = dynamic_cast<ComboField*>(top().findField(14));
    ASSERT_TRUE(combo);
    combo->redisplayValue();
    std::string comboText;
    (void)combo->getChoice(comboText);
    EXPECT_EQ(comboText.size(), 10000u);
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(FieldExtremes, ListsGridsAndPopUpsWithoutLinesTakeKeysAndPresses) {
    for (const int32_t field : {8, 9, 10, 11, 12}) {
        clickField(field);
        for (const KeyNumber key :
             {KeyNumber::Down, KeyNumber::End, KeyNumber::PageDown, KeyNumber::Up, KeyNumber::Home, KeyNumber::Enter})
            pressKey(key);
        typeText("zz");
        tab();
    }
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(FieldExtremes, AListOfAMillionLinesIsWalkedFromTheKeyboardAndByPresses) {
    constexpr int32_t kLines = 1'000'000;
    auto* shown = dynamic_cast<ListViewField*>(top().findField(8));
    ASSERT_TRUE(shown && shown->list());
    ListValue& lines = *shown->list();
    for (int32_t row = 1; row <= kLines; ++row) (void)lines.setCellGrowing(row, 1, Value::ofText("line"));
    constexpr int32_t kList = 8;
    top().findField(kList)->redisplayValue();
    clickField(kList);
    pressKey(KeyNumber::End);
    EXPECT_EQ(lines.currentLine(), kLines);
    pressKey(KeyNumber::PageUp);
    pressKey(KeyNumber::Up);
    EXPECT_LT(lines.currentLine(), kLines);
    EXPECT_GT(lines.currentLine(), kLines - 20);
    // A press in the page shown now chooses a line of that page.
    clickField(kList);
    EXPECT_GT(lines.currentLine(), kLines - 20);
    pressKey(KeyNumber::Home);
    EXPECT_EQ(lines.currentLine(), 1);
    EXPECT_TRUE(takeErrors().empty());
}

}  // namespace
}  // namespace pardo
