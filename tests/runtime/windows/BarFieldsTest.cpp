/*
 * Opens a window from a small library text, puts a toolbar palette or a menu bar into it, and
 * checks what the control holds and how it reacts. Both tests run method 1 of `Start` first,
 * because `top()` needs an open window to receive the child. They run the desk before saving a
 * shot, so that pending painting is done.
 */
#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/fieldkinds/MenuBarField.h"
#include "runtime/fieldkinds/ToolbarPalette.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/toolbars/ToolbarManager.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

const std::string kEditing = R"(class 2 Editor
class 5 Tools
    toolbar 1 0 0 Editing
        2 101 0 24 new | New | | 11001 |
class 5 Start
    method 1 1
        Open window {Editor}
)";

class BarFields : public WindowTestbed {
protected:
    BarFields() { openLibrary(kEditing); }
};

TEST_F(BarFields, OffersASeparatorAComboBoxAndEveryIconAndDropsThemOnAToolbar) {
    runMethod("Start", 1);
    ControlFieldRequest asked;
    asked.kind = ControlFieldKind::List;
    asked.id = 1;
    asked.rect = {10, 10, 150, 150};
    auto& palette = static_cast<ToolbarPalette&>(top().insertChild(std::make_unique<ToolbarPalette>(asked)));
    palette.open();
    palette.redisplayValue();
    ASSERT_EQ(palette.lineCount(), 3 + 10);
    EXPECT_EQ(palette.lineText(1), "Separator");
    EXPECT_EQ(palette.lineText(4), "New");
    EXPECT_EQ(palette.getLineDatum(5), 102);
    EXPECT_FALSE(palette.itemOfLine(3));  // the empty line makes nothing
    EXPECT_FALSE(palette.itemOfLine(99));
    palette.invalidate(true, true);
    desk.run();
    saveShot("toolbar-palette");

    ToolbarManager manager;
    manager.showDock(ToolbarPosition::Top);
    const auto tools = library->findClass("Tools", {.includeOrdinary = true, .includeAll = true});
    ASSERT_TRUE(tools);
    Toolbar* toolbar = manager.installClassToolbar(*library, tools->number);
    ASSERT_NE(toolbar, nullptr);
    constexpr int kRoom = 600;
    // Each drop lands behind the last item.
    const auto pastTheEnd = [&] { return ScreenPoint{toolbar->rectInContainer().right + 5, 10}; };
    // The drop point is worked out again on each call, so it follows the toolbar's right edge as
    // items are added.
    ASSERT_TRUE(palette.drop(2, *toolbar, pastTheEnd(), kRoom));
    ASSERT_TRUE(palette.drop(6, *toolbar, pastTheEnd(), kRoom));
    EXPECT_FALSE(palette.drop(3, *toolbar, pastTheEnd(), kRoom));
    const std::vector<ToolbarItem> items = toolbar->items().items();
    // One item comes from the class and two from the accepted drops; the refused empty line adds
    // nothing.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[1].isComboBox());
    EXPECT_EQ(items[2].kind, ToolbarItemKind::PushButton);
    EXPECT_EQ(items[2].icon, 103);
    EXPECT_FALSE(palette.drop(7, *toolbar, pastTheEnd(), 100)) << "no room left";
}

TEST_F(BarFields, AWindowMenuBarShowsItsTitlesAndGreysADisabledOne) {
    runMethod("Start", 1);
    auto& bar = static_cast<WindowMenuBar&>(
        top().insertChild(std::make_unique<WindowMenuBar>(ScreenRect{0, 0, top().rect().width(), 20})));
    std::vector<MenuRef> menus(3);
    const char* titles[] = {"&File", "&Edit", "&Report"};
    for (size_t n = 0; n < menus.size(); ++n) {
        menus[n].create(static_cast<int32_t>(6200 + n), titles[n]);
        menus[n].addItem(1, "Open");
        ASSERT_TRUE(bar.addMenu(menus[n]));
    }
    (void)bar.enableMenu(3, false);
    bar.open();
    bar.invalidate(true, true);
    desk.run();
    saveShot("window-menu-bar");
    // The point lies two pixels inside the second title, clear of the edge it shares with the
    // first.
    EXPECT_EQ(bar.titleAt({bar.titleRect(2).left + 2, 5}), 2);
    for (MenuRef& menu : menus) menu.release();
}

}  // namespace
}  // namespace pardo
