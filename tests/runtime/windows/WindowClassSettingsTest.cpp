#include <gtest/gtest.h>

#include "../widgets/ScriptedInput.h"
#include "WindowTestbed.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/FontList.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/commands/CommandServices.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/systemtables/SystemTables.h"
#include "runtime/widgets/attributes/FieldAttributes.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/widgets/scrolling/ObjectScrollBars.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// The three fields start at rows 10, 40 and 70 and are numbered from 1, so a starting field of 3
// is the last.
const std::string kOneWindow = R"(library variables
    Library variable customer (Character 30) = "Lund"
class 2 Form
    item 0 10 10 20 100 data customer
    item 0 40 10 20 100 data customer
    item 0 70 10 20 100 data customer
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Close top window
)";

/// Notes which standard menus are in the menu bar.
class NotedMenus : public CommandServices {
public:
    bool menuIsShown(int32_t menu) const override { return std::ranges::find(shown, menu) != shown.end(); }
    // A menu shown twice is listed twice, so a comparison with a list of one also catches a
    // needless second call. Hiding removes every entry of that number.
    void showMenu(int32_t menu, bool on) override {
        if (on)
            shown.push_back(menu);
        else
            std::erase(shown, menu);
    }
    std::vector<int32_t> shown;
};

class WindowClassSettings : public WindowTestbed {
protected:
    WindowClassSettings() { openLibrary(kOneWindow); }

    ItemList formItems() {
        return ItemList(*library, library->findClass("Form", {.includeOrdinary = true, .includeAll = true})->number,
                        false);
    }
    // The flags are read first and only the six values replaced, so the class's style stays. In
    // the tests below the second value brings the vertical scroll bar and the third menu 107.
    void setOptions(std::array<bool, 6> values) {
        ItemList items = formItems();
        ClassFlags flags = items.getClassFlags();
        flags.values = values;
        items.setClassFlags(flags);
    }
    ScreenRect clientOfTop() { return windowManager().clientRect(top().nativeWindow()->handle()); }

    // Declared ahead of the scope that refers to it, so it outlives the installation.
    NotedMenus menus;
    Service<CommandServices>::Scope installedMenus{menus};
};

TEST_F(WindowClassSettings, AFieldsStoredMaskTakesOnlyTextsThatTheMaskRulesAccept) {
    ItemList items = formItems();
    ASSERT_TRUE(items.selectItem(1));
    const auto assignMask = [&](std::string_view mask) {
        const Value argument = Value::ofText(mask);
        Value result;
        // Property 725 is the field's mask here: what an accepted assignment stores is read back
        // through getItemMask.
        PropertyRequest request{
            .property = 725, .access = PropertyRequest::Access::Assign, .argument = &argument, .result = &result};
        return fieldDefinitionAttribute(items, request);
    };
    EXPECT_TRUE(assignMask(">AA-9999"));
    EXPECT_EQ(items.getItemMask(true).view(), ">AA-9999");
    EXPECT_FALSE(assignMask("99\\"));  // a lone escape at the end
    EXPECT_FALSE(assignMask(std::string(81, '9')));
    // Both refused texts, the one with the lone escape and the one of 81 characters, must leave
    // the earlier mask untouched.
    EXPECT_EQ(items.getItemMask(true).view(), ">AA-9999");
}

TEST_F(WindowClassSettings, AFontMenuOffersTheUsedEntriesOfTheLibrarysFontTable) {
    // The tables are loaded only if the library has none yet.
    if (!system_tables::of(library)) system_tables::loadSystemTables(*library);
    MenuRef menu;
    menu.create(6001, "Fonts");
    constexpr int32_t kFirst = 100;
    // Items are numbered upward from kFirst: the five fonts take 100 to 104, so 105 has no text.
    addFontMenuItems(menu, library, FontTableKind::Report, kFirst);
    EXPECT_EQ(menu.itemCount(), 5);
    EXPECT_EQ(menu.getItemText(kFirst), "Arial");
    EXPECT_EQ(menu.getItemText(kFirst + 4), "Times");
    EXPECT_EQ(menu.getItemText(kFirst + 5), "");
    menu.release();
}

TEST_F(WindowClassSettings, TheTitleShowsWhatItsCalculationsGive) {
    formItems().setClassTitle("Customer [customer] of [2+3]");
    runMethod("Start", 1);
    // The bracketed parts are calculated for the window's title: [customer] gives the variable's
    // "Lund" and [2+3] gives 5. The class title keeps the brackets.
    EXPECT_EQ(top().nativeWindow()->getTitle(), "Customer Lund of 5");
    EXPECT_EQ(top().classTitle(), "Customer [customer] of [2+3]");
}

TEST_F(WindowClassSettings, ScrollBarsWidenTheWindowAndMenu107ComesAndGoesWithIt) {
    runMethod("Start", 1);
    const ScreenRect plain = clientOfTop();
    // The plain window is closed before the flags change, and it must not have touched the menus.
    runMethod("Start", 2);
    EXPECT_TRUE(menus.shown.empty());

    setOptions({true, true, true, false, false, false});
    runMethod("Start", 1);
    // Each bar adds its 15 pixels outside the fields' room, the vertical one to the width and the
    // horizontal one to the height.
    EXPECT_EQ(clientOfTop().width(), plain.width() + 15);
    EXPECT_EQ(clientOfTop().height(), plain.height() + 15);
    EXPECT_NE(top().scrollBars(), nullptr);
    saveShot("window-with-scroll-bars");
    EXPECT_EQ(menus.shown, std::vector<int32_t>{107});
    runMethod("Start", 2);
    EXPECT_TRUE(menus.shown.empty());
}

TEST_F(WindowClassSettings, AScrollBarComesWithASplitBoxThatADragTurnsIntoTwoPanes) {
    setOptions({false, true, false, false, false, false});
    runMethod("Start", 1);
    auto* bars = dynamic_cast<ObjectScrollBars*>(top().scrollBars());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->horizontal(), nullptr);
    // The box lies at the top of the bar, along the window's right edge.
    constexpr int kSearchedRows = 40;
    const ScreenRect client = top().rect();
    std::optional<ScreenPoint> box;
    // Goes down a column 8 pixels in from the right edge and stops at the first row that the
    // scroll bars count as the split box. Forty rows are the limit, so a missing box fails the
    // assertion below.
    for (int y = client.top; y < client.top + kSearchedRows && !box; ++y)
        if (const ScreenPoint p{client.right - 8, y}; bars->onSplitBox(p, true)) box = p;
    ASSERT_TRUE(box);
    constexpr int kDragDown = 90;
    const ScreenPoint from = top().nativeWindow()->toMainClient(*box);
    widgets::ScriptedInput script;
    // The drag passes through a point 45 rows down before it ends at 90, as a moving pointer
    // would.
    script.drag(from, {from + ScreenPoint{0, kDragDown / 2}, from + ScreenPoint{0, kDragDown}});
    desk.run();
    ASSERT_EQ(top().panes().size(), 2u);
    // The first point found is the box's top: the first pane now ends where the box was dragged.
    EXPECT_EQ(top().panes()[0]->rect.bottom, box->y + kDragDown);
    // The second pane gets a vertical bar of its own, found as number 2.
    ASSERT_NE(bars->vertical()->findBar(2), nullptr);
    saveShot("window-split-by-its-box");
}

TEST_F(WindowClassSettings, AMenu107ThatWasThereStaysWhenTheWindowCloses) {
    menus.shown = {107};
    setOptions({false, false, true, false, false, false});
    runMethod("Start", 1);
    // The menu was already there, so the window does not count it as its own, and closing must
    // leave it.
    EXPECT_FALSE(top().installedMenu107());
    runMethod("Start", 2);
    EXPECT_EQ(menus.shown, std::vector<int32_t>{107});
}

TEST_F(WindowClassSettings, AClassThatStaysInDataEntryOpensInEntryModeOnItsFirstField) {
    runMethod("Start", 1);
    EXPECT_EQ(top().entryMode(), 0);
    runMethod("Start", 2);

    ItemList items = formItems();
    ClassFlags flags = items.getClassFlags();
    // Bit 13 of the style makes the class stay in data entry. It is added to the other bits, which
    // stay as they are.
    flags.style |= 1U << 13;
    items.setClassFlags(flags);
    runMethod("Start", 1);
    EXPECT_EQ(top().entryMode(), 1);
    EXPECT_EQ(currentField(), top().findField(1));
    runMethod("Start", 2);

    // With a starting field, entry begins there.
    formItems().setClassColumn(WindowClassOptions::kStartingFieldColumn, 3);
    // The style bit set above is still in the class, so the window opens in entry mode again, now
    // on field 3 instead of field 1.
    runMethod("Start", 1);
    EXPECT_EQ(currentField(), top().findField(3));
}

}  // namespace
}  // namespace pardo
