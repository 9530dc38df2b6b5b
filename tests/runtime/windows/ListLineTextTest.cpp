#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WindowTestbed.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

/// Lists of people whose lines show a calculation, a column's name, a calculation stored compiled, nothing (the
/// line's own text) and, in a window of its own, a text that is no calculation.
const std::string kLines = R"(library variables
    Library variable people (List) = ""
    Library variable pname (Character 30) = ""
    Library variable age (Long integer) = 0
class 2 Lines
    item 5 10 10 60 150 data people
        con(pname,' is ',age)
    item 5 10 170 60 150 data people
        pname
    item 5 10 330 60 150 calculation data people
        con(age+1,'/',pname)
    item 5 80 10 60 150 data people
    item 9 80 170 20 150 data people
        con(pname,' (',age,')')
class 2 Unreadable
    item 5 10 10 60 150 data people
        con(pname,
class 5 Start
    method 1 1
        Set current list people
        Define list {pname,age}
        Add line to list {('Ada',36)}
        Add line to list {('Grace',45)}
        Add line to list {('Alan',41)}
        Open window {Lines}
    method 2 2
        Open window {Unreadable}
)";

class ListLineTexts : public WindowTestbed {
protected:
    ListLineTexts() {
        registerListCommands();
        openLibrary(kLines);
    }

    /// The texts that field n draws when it is drawn again, in the order drawn.
    std::vector<std::string> drawnBy(int32_t field) {
        return drawnWhile([&] { top().findField(field)->invalidate(true, true); });
    }
    /// The texts drawn while the step runs, in the order drawn.
    std::vector<std::string> drawnWhile(const std::function<void()>& step) {
        struct Texts : ScreenTextCapture {
            void captureDrawnText(int, int, std::string_view text, const FontSpec&, uint8_t) override {
                seen.emplace_back(text);
            }
            std::vector<std::string> seen;
        } texts;
        desk.run();
        setScreenTextCapture(&texts);
        step();
        desk.run();
        setScreenTextCapture(nullptr);
        return texts.seen;
    }
    ListValue& people() {
        auto* field = dynamic_cast<ListField*>(top().findField(1));
        EXPECT_TRUE(field && field->list());
        return *field->list();
    }
};

TEST_F(ListLineTexts, EachLineShowsTheFieldsTextWorkedOutForThatLine) {
    const Service<AlertPresenter>::Scope noted(alerts);
    runMethod("Start", 1);
    ASSERT_EQ(people().setCurrentLine(2), ErrorCode::None);
    EXPECT_THAT(drawnBy(1), ElementsAre("Ada is 36", "Grace is 45", "Alan is 41"));
    EXPECT_THAT(drawnBy(2), ElementsAre("Ada", "Grace", "Alan"));  // a column's name
    EXPECT_THAT(drawnBy(3), ElementsAre("37/Ada", "46/Grace", "42/Alan"));
    EXPECT_THAT(drawnBy(4), ElementsAre("Ada", "Grace", "Alan"));  // no text: the line's own
    auto* pop = dynamic_cast<PopupListField*>(top().findField(5));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->choiceText(3), "Alan (41)");
    EXPECT_THAT(drawnBy(5), ElementsAre("Grace (45)"));  // the list's current line
    EXPECT_EQ(dynamic_cast<ListField*>(top().findField(1))->lineText(1), "Ada is 36");
    EXPECT_TRUE(alerts.texts.empty());

    // Working the lines out leaves the list's current line, and what the variables behind its columns hold, alone.
    EXPECT_EQ(people().currentLine(), 2);
    EXPECT_EQ(variable("Start", "pname"), "");
    // A changed cell shows at the next drawing.
    ASSERT_EQ(people().setCellGrowing(1, 2, Value::ofInt(37)), ErrorCode::None);
    EXPECT_THAT(drawnBy(1), ElementsAre("Ada is 37", "Grace is 45", "Alan is 41"));
    saveShot("list-line-texts");
}

/// Typing in a list goes to the line whose text, as the list shows it, begins with what was typed.
TEST_F(ListLineTexts, ALineChosenInAListShowsInThePopUpListOfTheSameListAndOnePickedThereInTheLists) {
    runMethod("Start", 1);
    auto* list = dynamic_cast<ListField*>(top().findField(4));
    ASSERT_NE(list, nullptr);
    EXPECT_THAT(drawnWhile([&] { list->setCurrentLine(3, true); }), Contains("Alan (41)"));

    clickField(5);
    EXPECT_THAT(drawnWhile([&] { pressKey(KeyNumber::Up); }), Contains("Grace"));  // the other lists' second line
    EXPECT_EQ(people().currentLine(), 2);
}

TEST_F(ListLineTexts, TypingGoesToTheLineThatBeginsWithWhatWasTyped) {
    runMethod("Start", 1);
    clickField(3);  // "37/Ada", "46/Grace", "42/Alan"
    ASSERT_EQ(currentField(), top().findField(3));
    ASSERT_EQ(people().setCurrentLine(1), ErrorCode::None);
    const struct {
        const char* typed;
        int32_t line;
    } steps[] = {
        {"4", 2},  // the first line after the current one
        {"2", 3},  // "42" goes on from there
        {"4", 2},  // "424" begins no line: "4" again, after the current one, round to the top
        {"9", 2},  // begins no line: the key is left to the window
    };
    for (const auto& step : steps) {
        typeText(step.typed);
        EXPECT_EQ(people().currentLine(), step.line) << "after " << step.typed;
    }
    EXPECT_TRUE(people().isRowFlagSet(2));  // the line typed to is the only selected one
    EXPECT_FALSE(people().isRowFlagSet(1));
}

TEST_F(ListLineTexts, ATextThatIsNoCalculationIsToldAndTheLinesShowTheirOwnText) {
    runMethod("Start", 1);
    const Service<AlertPresenter>::Scope noted(alerts);
    runMethod("Start", 2);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_THAT(alerts.texts[0], HasSubstr(std::string(fillText(TextId{17400}, "1").view())));
    EXPECT_THAT(alerts.texts[0], HasSubstr("\"con(pname,\""));
    EXPECT_THAT(drawnBy(1), ElementsAre("Ada", "Grace", "Alan"));
    // The list and the class's text stay as they were.
    EXPECT_EQ(people().rowCount(), 3);
    EXPECT_EQ(top().findField(1)->definition().text, "con(pname,");
}

}  // namespace
}  // namespace pardo
