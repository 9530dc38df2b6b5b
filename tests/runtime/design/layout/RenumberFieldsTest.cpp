/*
 * Drives the renumbering window over a five-field layout and checks which field ends up under
 * which number. Each test selects fields, opens the window with a view command, sets the order and
 * the first number, then accepts or cancels. The outcome is read from the library's items as a
 * string of positions, so a field is known by where it stands while its number changes. Selection
 * has to come before opening, because the command refuses to open the window without one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "runtime/design/layout/RenumberFieldsWindow.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

/// Five fields: two on the first row, two whose tops lie 6 pixels apart on the second, one below.
constexpr const char* kFields = R"(library variables
    Library variable customer (Character 30) = "Lund"
class 2 Entry
    item 0 10 10 20 100 data customer
    item 0 10 200 20 100
    item 0 40 10 20 100
    item 0 46 200 20 100
    item 0 80 10 20 100
    method 4 1 Fourth
        Calculate customer as "Visby"
)";

using namespace layout_test;

class RenumberFields : public LayoutFixture {
protected:
    // The fixture opens the layout first; only then can the view be looked up by library and
    // class.
    RenumberFields() : LayoutFixture(kFields, "Entry", WindowLayoutView::kOpenCode) {
        view = WindowLayoutView::findFor(library, designed);
    }
    // Replaces the selection rather than adding to it. Numbers that no item has are skipped.
    void select(std::initializer_list<int> chosen) {
        view->setAllSelected(false);
        ItemList list = items();
        for (const int item : chosen)
            if (list.selectItem(item)) list.setSelected(true);
    }
    // Gives null when the command was refused and no window came up, which a test can check for.
    RenumberFieldsWindow* open() {
        view->runCommand(WindowLayoutView::kCommandBase + 9);
        desk.run();
        return BuiltInWindow::find<RenumberFieldsWindow>(RenumberFieldsWindow::kWindowId);
    }
    /// Each field's left and top, in item order.
    std::string places() {
        // The loop ends at the first number without an item, so it relies on items being numbered
        // from 1 without gaps. Each pair is followed by a space, the last one too, and the
        // expected strings must end the same way.
        std::string text;
        ItemList list = items();
        for (int item = 1; list.selectItem(item); ++item)
            text += std::to_string(list.getItemColumn(item_column::kLeft)) + "," +
                    std::to_string(list.getItemColumn(item_column::kTop)) + " ";
        return text;
    }
    std::string methodOf(int item) {
        ItemList list = items();
        // "none" stands for a missing item, so that it differs from the empty name of an item
        // without a method.
        return list.selectItem(item) ? list.getItemMethodName(false) : "none";
    }

    WindowLayoutView* view = nullptr;
};

TEST_F(RenumberFields, SelectedFieldsTakeTheNumbersInReadingOrderByRows) {
    ASSERT_NE(view, nullptr);
    select({2, 3, 4});
    RenumberFieldsWindow* window = open();
    ASSERT_NE(window, nullptr);
    // Three chosen fields among five can start at 3 at the latest, to take 3, 4 and 5.
    EXPECT_EQ(window->highestStart(), 3);
    EXPECT_EQ(window->findChild(RenumberFieldsWindow::kStart, true)->text(), "2");
    EXPECT_FALSE(view->showsItemTexts()) << "the view shows the numbers";
    hand.typeOver(*window, RenumberFieldsWindow::kStart, "1");
    hand.accept();
    // Fields 2, 3 and 4 take 1, 2 and 3; the unselected 1 and 5 keep their order in the numbers
    // left, 4 and 5.
    EXPECT_EQ(places(), "200,10 10,40 200,46 10,10 10,80 ");
    // The method and the data name go with their fields.
    EXPECT_EQ(methodOf(3), "Fourth");
    EXPECT_EQ(methodOf(4), "");
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(4));
    EXPECT_EQ(list.itemDisplayText(ItemList::DisplayMode::Name).view(), "customer");
    // Undo gives the order before.
    editEvent(kUiUndo);
    EXPECT_EQ(places(), "10,10 200,10 10,40 200,46 10,80 ");
}

TEST_F(RenumberFields, ByColumnsTheLeftEdgesGoFirst) {
    select({2, 3, 4});
    RenumberFieldsWindow* window = open();
    ASSERT_NE(window, nullptr);
    clickControl(*window, RenumberFieldsWindow::kByColumns);
    hand.typeOver(*window, RenumberFieldsWindow::kStart, "3");
    hand.accept();
    // By left edge, then top, the chosen fields go 3, 2, 4 and take the numbers 3 to 5. Fields 1
    // and 5 fill 1 and 2.
    EXPECT_EQ(places(), "10,10 10,80 10,40 200,10 200,46 ");
}

TEST_F(RenumberFields, ABadStartAndAnEmptySelectionAreRefused) {
    view->setAllSelected(false);
    EXPECT_EQ(open(), nullptr);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts.back(), "Select the fields to renumber first.");
    select({5});
    RenumberFieldsWindow* window = open();
    ASSERT_NE(window, nullptr);
    // With a single field there is no order to choose.
    EXPECT_TRUE(window->findChild(RenumberFieldsWindow::kByRows, true)->isDisabled());
    hand.enter(*window, RenumberFieldsWindow::kStart, "9");
    ASSERT_EQ(alerts.texts.size(), 2u);
    EXPECT_EQ(alerts.texts.back(), "The first number is a whole number from 1 to 5.");
    hand.cancel();
    EXPECT_EQ(places(), "10,10 200,10 10,40 200,46 10,80 ");
}

/// The user's own presses and keys: the order by columns, a start typed over the one shown, and OK.
TEST_F(RenumberFields, RealPressesAndKeysChooseTheOrderAndTheStart) {
    select({2, 3, 4});
    RenumberFieldsWindow* window = open();
    ASSERT_NE(window, nullptr);
    clickControl(*window, RenumberFieldsWindow::kByColumns);
    EXPECT_TRUE(fieldCheckState().isChecked(*window->findChild(RenumberFieldsWindow::kByColumns, true)));
    EXPECT_FALSE(fieldCheckState().isChecked(*window->findChild(RenumberFieldsWindow::kByRows, true)));
    clickControl(*window, RenumberFieldsWindow::kStart);
    constexpr int kVirtualEnd = 0x23, kVirtualHome = 0x24;
    tapKey(kVirtualEnd);
    // Shift and Home from the end select the whole number, so the typed 3 replaces it.
    tapKey(kVirtualHome, kVirtualShift);
    desk.type("3");
    desk.run();
    EXPECT_EQ(window->findChild(RenumberFieldsWindow::kStart, true)->text(), "3");
    // OK pressed and let go off it does nothing.
    const ScreenRect ok = window->findChild(WindowAction::kDefaultButton, true)->visibleRect();
    const ScreenPoint onOk = window->nativeWindow()->toMainClient({(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
    desk.clock.advance(1000);
    desk.press(onOk);
    // The release lands 40 pixels below the middle of the button, outside it, so the window must
    // still be open with the order unchanged.
    desk.release({onOk.x, onOk.y + 40});
    desk.run();
    ASSERT_EQ(BuiltInWindow::find<RenumberFieldsWindow>(RenumberFieldsWindow::kWindowId), window);
    EXPECT_EQ(places(), "10,10 200,10 10,40 200,46 10,80 ");
    clickControl(*window, WindowAction::kDefaultButton);
    EXPECT_EQ(BuiltInWindow::find<RenumberFieldsWindow>(RenumberFieldsWindow::kWindowId), nullptr);
    EXPECT_EQ(places(), "10,10 10,80 10,40 200,10 200,46 ");
}

/// A start too high, left with Tab, is refused and keeps the focus; Cancel then changes nothing.
TEST_F(RenumberFields, RealKeysMeetTheStartsCheckAndCancelKeepsTheOrder) {
    select({5});
    RenumberFieldsWindow* window = open();
    ASSERT_NE(window, nullptr);
    clickControl(*window, RenumberFieldsWindow::kStart);
    tapKey(0x23);
    // End only moves the caret, so the 9 is added behind the number shown and the result is above
    // the limit of 5.
    desk.type("9");
    tapKey(kVirtualTab);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts.back(), "The first number is a whole number from 1 to 5.");
    EXPECT_EQ(currentField(), window->findChild(RenumberFieldsWindow::kStart, true));
    clickControl(*window, WindowAction::kCancelButton);
    EXPECT_EQ(BuiltInWindow::find<RenumberFieldsWindow>(RenumberFieldsWindow::kWindowId), nullptr);
    EXPECT_EQ(places(), "10,10 200,10 10,40 200,46 10,80 ");
}

}  // namespace
}  // namespace pardo
