/*
 * Designs a window class while a toolbar dock takes the top of the main window, then opens that
 * class as a running window. The fixture shows the dock before it opens the design view, so the
 * view is placed with the dock there. The test compares the stored bounds and the opened window
 * with the client rectangle the design window had at first.
 */
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarManager.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

using namespace layout_test;

/// A window class designed while the main window shows a toolbar dock along its top.
class DockedBounds : public LayoutFixture {
protected:
    DockedBounds() {
        toolbarManager().showDock(ToolbarPosition::Top);
        open("class 2 Docked\n    item 0 10 10 20 100\n", "Docked", WindowLayoutView::kOpenCode);
    }

    // As a member it is built before the constructor's body, so it exists when the dock is shown.
    RuntimeToolbars toolbars;
};

TEST_F(DockedBounds, TheBoundsCountFromBelowTheDockAndTheOpenWindowStandsWhereItWasDesigned) {
    ASSERT_GT(toolbarManager().topDockHeight(), 0);
    const ScreenRect work = windowSystemHooks().freeClientArea(windowManager().mainClient());
    // Without a gap here, bounds counted from the main window's top would pass too.
    ASSERT_GT(work.top, windowManager().mainClient().top);
    auto* view = WindowLayoutView::findFor(library, designed);
    ASSERT_NE(view, nullptr);
    // A class without bounds is designed in a window of the default size, below the dock.
    const ScreenRect designedClient = windowManager().clientRect(view->nativeWindow()->handle());
    EXPECT_GT(designedClient.top, work.top);
    view->runCommand(WindowLayoutView::kCommandBase + 15);
    view->runCommand(WindowLayoutView::kCommandBase + 15);
    desk.run();
    const ItemList::Bounds bounds = items().getClassBounds();
    // With free space from 30 and the client's top at 55, the stored top is 25.
    EXPECT_EQ(bounds.top, designedClient.top - work.top);
    EXPECT_EQ(windowManager().clientRect(view->nativeWindow()->handle()), designedClient);

    WindowInstance& window = WindowInstance::openInstance(library, designed, false, false);
    desk.run();
    const ScreenRect opened = windowManager().clientRect(window.nativeWindow()->handle());
    EXPECT_EQ(opened.top, designedClient.top);
    EXPECT_EQ(opened.left, designedClient.left);
    EXPECT_EQ(opened.height(), designedClient.height());
}

}  // namespace
}  // namespace pardo
