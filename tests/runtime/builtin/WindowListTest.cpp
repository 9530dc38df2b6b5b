/*
 * Checks the list of open titled windows, the menu commands numbered from 8500 that choose from
 * it, and the list window behind command 8509. The fixture opens three windows and runs the desk,
 * so every test starts from the same front-to-back order. Commands and list lines both count from
 * the front window, and the tests read the result from the title of the window in front.
 */
#include <gtest/gtest.h>

#include "runtime/builtin/about/AboutWindow.h"
#include "runtime/builtin/output/ReportWindows.h"
#include "runtime/builtin/windowlist/WindowList.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/windows/ReportOutput.h"
#include "support/BuiltInTesting.h"

namespace pardo {
namespace {

/// Two titled windows and the about window, which has no title and is not listed.
class WindowList : public builtin_test::BuiltInWindowTest {
protected:
    // The order of opening fixes what the tests expect: the page settings open last and so stand
    // in front, with the report destination behind them.
    WindowList() {
        EXPECT_EQ(openAbout(false), 0);
        EXPECT_EQ(openReportDestinationWindow(nullptr), 0);
        EXPECT_EQ(openPageSettings(ReportOutput::kFile), 0);
        desk.run();
    }
    std::string frontTitle() { return frontWindow() ? frontWindow()->getTitle() : std::string(); }

    ReportOutput output;
    Service<ReportOutput>::Scope outputScope{output};
    // Replaces the base fixture's factory before the constructor body opens a window, so that
    // findChild gives real ListField objects to cast to.
    Service<FieldFactory>::Scope frameworkScope{builtin_test::frameworkFactory()};
};

TEST_F(WindowList, ListsTheTitledWindowsInWindowOrder) {
    const std::vector<NativeWindow*> listed = listedWindows();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]->getTitle(), "Page Settings");
    EXPECT_EQ(listed[1]->getTitle(), "Report Destination");
}

TEST_F(WindowList, AWindowMenuCommandBringsItsWindowToTheFront) {
    // Commands count from 0 at 8500, so 8501 is the second listed window.
    EXPECT_EQ(handleWindowMenuCommand(8501, false), 0);
    EXPECT_EQ(frontTitle(), "Report Destination");
    EXPECT_EQ(handleWindowMenuCommand(8505, false), 1) << "no fifth window";
}

TEST_F(WindowList, TheListWindowBringsTheChosenLineToTheFront) {
    ASSERT_EQ(handleWindowMenuCommand(8509, false), 0);
    auto* window = shown<WindowListWindow>(WindowListWindow::kWindowId);
    ASSERT_NE(window, nullptr);
    auto* list = dynamic_cast<ListField*>(window->findChild(WindowListWindow::kList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->lineCount(), 2);
    desk.run();  // the list shows before the user presses a line of it
    pressLine(*list, 2);
    clickOk(*window);
    // OK closes the list window as well as raising the chosen one.
    EXPECT_EQ(shown<WindowListWindow>(WindowListWindow::kWindowId), nullptr);
    EXPECT_EQ(frontTitle(), "Report Destination");
}

TEST_F(WindowList, TheWindowMenuNumbersNineWindowsAndOpensTheListForMore) {
    constexpr uint16_t kDocument = static_cast<uint16_t>(WindowKind::Document) | kSystemMenu;
    for (int n = 1; n <= 10; ++n) {
        NativeWindow& window = desk.open(std::make_unique<kit::KitWindow>("W", 0xFFFFFF, desk.log),
                                         {10 + n, 10 + n, 200 + n, 150 + n}, kDocument);
        window.setTitle("Window " + std::to_string(n));
    }
    desk.run();
    MenuRef menu;
    menu.create(115, "Window");
    fillWindowMenu(menu);
    // The last window opened is in front: item 8500 is Window 10, and item 8508, eight places
    // behind, is Window 2.
    EXPECT_EQ(menu.getItemText(8500), "&1 Window 10");
    EXPECT_TRUE(menu.isItemChecked(8500)) << "the front window";
    EXPECT_FALSE(menu.isItemChecked(8501));
    EXPECT_EQ(menu.getItemText(8508), "&9 Window 2");
    EXPECT_FALSE(menu.getItemText(8509).empty()) << "eleven windows: the list names the rest";
    menu.release();

    // The page settings closed as they lost the front; the eleventh line is a window that the menu does not name.
    ASSERT_EQ(handleWindowMenuCommand(8509, false), 0);
    auto* window = shown<WindowListWindow>(WindowListWindow::kWindowId);
    ASSERT_NE(window, nullptr);
    auto* list = dynamic_cast<ListField*>(window->findChild(WindowListWindow::kList));
    // Ten numbered windows and the report destination make 11; the list window does not count
    // itself.
    ASSERT_EQ(list->lineCount(), 11);
    desk.run();  // the list shows before the user presses a line of it
    pressLine(*list, 11);
    clickOk(*window);
    EXPECT_EQ(frontTitle(), "Report Destination");
}

}  // namespace
}  // namespace pardo
