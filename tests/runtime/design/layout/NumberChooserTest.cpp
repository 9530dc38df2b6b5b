#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LayoutFixture.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/design/layout/NumberChooserWindow.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/design/layout/WindowPropertiesWindow.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/toolbars/IconFile.h"

namespace pardo {
namespace {

using namespace layout_test;

/// A window with a push button, whose icon is chosen in the button pane of its properties.
class IconChooser : public LayoutFixture {
protected:
    // The button is selected and made current, and the desk run, before the properties window is
    // fetched. The row of the kind list is chosen last, so each test starts with the button's
    // controls ready to click.
    IconChooser()
        : LayoutFixture("class 2 Buttons\n    item 3 10 10 20 100\n", "Buttons", WindowLayoutView::kOpenCode) {
        shown->selectSingleItem(1);
        shown->setCurrentItem(1, false);
        desk.run();
        window = dynamic_cast<WindowPropertiesWindow*>(shown->propertiesWindow());
        hand.choose(*window, DesignPropertiesWindow::kKindList, 3);
    }
    // Reads the class's stored item through a new ItemList, not what a window shows; -1 means that
    // item 1 could not be selected.
    int32_t icon() {
        ItemList list = items();
        return list.selectItem(1) ? list.getItemColumn(item_column::kModeNumber) : -1;
    }
    // Finds the chooser by its window id. The tests take null to mean that it has closed, so they
    // call this again instead of keeping the pointer.
    NumberChooserWindow* chooser() { return BuiltInWindow::find<NumberChooserWindow>(NumberChooserWindow::kWindowId); }

    WindowPropertiesWindow* window = nullptr;
};

TEST_F(IconChooser, TheChosenIconBecomesTheButtonsNumberAndACancelKeepsIt) {
    const std::vector<int> icons = icon_file::iconNumbers();
    ASSERT_GE(icons.size(), 2u);
    ASSERT_FALSE(window->findChild(972, true)->isDisabled());
    clickControl(*window, 972);
    ASSERT_NE(chooser(), nullptr);
    auto* list = dynamic_cast<ListField*>(chooser()->findChild(NumberChooserWindow::kIcons, true));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lineCount(), static_cast<int32_t>(icons.size()));
    hand.clickLine(*list, 2);
    // A picture of the open chooser is saved when the environment variable names a folder; the
    // checks do not depend on it.
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/icon-chooser.png");
    hand.accept();
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(icon(), icons[1]);
    // The choice must reach the properties window as well as the class: the number in control 90
    // and the face shown in control 91.
    EXPECT_EQ(window->findChild(90, true)->text(), std::to_string(icons[1]));
    auto* face = dynamic_cast<IconButtonField*>(window->findChild(91, true));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->iconNumber(), icons[1]);

    // Opened again, it shows the button's icon chosen; a cancel changes nothing.
    clickControl(*window, 972);
    list = dynamic_cast<ListField*>(chooser()->findChild(NumberChooserWindow::kIcons, true));
    EXPECT_EQ(list->currentLine(), 2);
    // Another line is picked before the cancel, so an icon taken by mistake would show up as
    // icons[0].
    hand.clickLine(*list, 1);
    hand.cancel();
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(icon(), icons[1]);
}

TEST_F(IconChooser, UndoTakesBackTheChosenIconAndNoMore) {
    const std::vector<int> icons = icon_file::iconNumbers();
    ASSERT_GE(icons.size(), 2u);
    const int32_t before = icon();
    // If the button already had this icon, the undo below could not be told from a choice that did
    // nothing.
    ASSERT_NE(before, icons[1]);
    // The button is locked first: undo takes back the last change only.
    constexpr int32_t kLockCommand = 42;
    const auto locked = [&] {
        ItemList list = items();
        // The options are read once the item is selected; the lock is a bit of their second entry.
        return list.selectItem(1) && (list.getItemOptions()[1] & layout_view::kLockedBit) != 0;
    };
    shown->runCommand(WindowLayoutView::kCommandBase + kLockCommand);
    ASSERT_TRUE(locked());
    clickControl(*window, 972);
    ASSERT_NE(chooser(), nullptr);
    hand.clickLine(*dynamic_cast<ListField*>(chooser()->findChild(NumberChooserWindow::kIcons, true)), 2);
    hand.accept();
    ASSERT_EQ(icon(), icons[1]);
    // Undo goes to the layout view. The icon returns while the lock stays, so the choice was a
    // step of its own.
    editEvent(kUiUndo);
    EXPECT_EQ(icon(), before);
    EXPECT_TRUE(locked());
}

/// The user's own presses: the chooser button opens the window, a press on a line and OK choose, a double click on
/// a line chooses at once, and Cancel keeps the number.
TEST_F(IconChooser, RealPressesChooseALineAndOkOrADoubleClickTakesIt) {
    const std::vector<int> icons = icon_file::iconNumbers();
    ASSERT_GE(icons.size(), 3u);
    clickControl(*window, 972);
    ASSERT_NE(chooser(), nullptr);
    auto* list = dynamic_cast<ListField*>(chooser()->findChild(NumberChooserWindow::kIcons, true));
    ASSERT_NE(list, nullptr);
    // Taken once and used for the later choosers too, so the points below rely on the list
    // standing at the same place in each.
    const ScreenRect lines = list->visibleRect();
    const auto line = [&](int n) {
        const int32_t height = list->lineHeight();
        return chooser()->nativeWindow()->toMainClient(
            {lines.left + 20, lines.top + 1 + (n - 1) * height + height / 2});
    };
    // Time passes first, so this press is not paired with an earlier one as a double click.
    desk.clock.advance(1000);
    desk.click(line(2));
    desk.run();
    EXPECT_EQ(list->currentLine(), 2);
    // The press alone marks the line and leaves the chooser open; the default button takes it.
    clickControl(*chooser(), WindowAction::kDefaultButton);
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(icon(), icons[1]);

    clickControl(*window, 972);
    ASSERT_NE(chooser(), nullptr);
    // The chooser opened again has lists of its own.
    list = dynamic_cast<ListField*>(chooser()->findChild(NumberChooserWindow::kIcons, true));
    ASSERT_NE(list, nullptr);
    desk.clock.advance(1000);
    // The clock stands still between the two presses, which makes them a double click.
    for (int press = 0; press < 2; ++press) {
        desk.press(line(3));
        desk.release(line(3));
    }
    desk.run();
    EXPECT_EQ(chooser(), nullptr) << "a double click takes the line";
    EXPECT_EQ(icon(), icons[2]);

    clickControl(*window, 972);
    ASSERT_NE(chooser(), nullptr);
    list = dynamic_cast<ListField*>(chooser()->findChild(NumberChooserWindow::kIcons, true));
    desk.clock.advance(1000);
    desk.click(line(1));
    desk.run();
    clickControl(*chooser(), WindowAction::kCancelButton);
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(icon(), icons[2]);
}

}  // namespace
}  // namespace pardo
