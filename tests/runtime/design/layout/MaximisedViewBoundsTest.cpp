#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "platform/desktop/Image.h"
#include "runtime/design/layout/WindowLayoutView.h"

namespace pardo {
namespace maximised_view {

using namespace layout_test;

/// A window class designed in real-frame mode, where the view's window is the designed one.
class MaximisedViewBounds : public LayoutFixture {
protected:
    MaximisedViewBounds()
        : LayoutFixture("class 2 Form\n    item 0 10 10 20 100\n", "Form", WindowLayoutView::kOpenCode) {
        view = WindowLayoutView::findFor(library, designed);
    }

    ScreenRect viewClient() { return windowManager().clientRect(view->nativeWindow()->handle()); }
    uint32_t pixelAt(int x, int y) {
        const ScreenPoint at = onDesk(x, y);
        return desk.grab().pixel(at.x, at.y) & 0xFFFFFF;
    }

    WindowLayoutView* view = nullptr;
};

TEST_F(MaximisedViewBounds, AMaximisedViewKeepsTheNormalBoundsWhichItsSizeBoxChangesAndRestoringShows) {
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sizeBoxNeedsZoom());
    view->storeSettings(false);
    const ScreenRect normal = viewClient();
    const ItemList::Bounds before = items().getClassBounds();
    const int wide = before.right - before.left, high = before.bottom - before.top;
    ASSERT_GT(wide, 0);
    ASSERT_GT(high, 0);

    view->nativeWindow()->maximise();
    desk.run();
    ASSERT_TRUE(view->nativeWindow()->isZoomed());
    ASSERT_GT(viewClient().width(), normal.width());
    view->storeSettings(false);
    const ItemList::Bounds zoomed = items().getClassBounds();
    EXPECT_EQ(zoomed.left, before.left);
    EXPECT_EQ(zoomed.top, before.top);
    EXPECT_EQ(zoomed.right, before.right) << "not the maximised width";
    EXPECT_EQ(zoomed.bottom, before.bottom);
    // The designed window's size box shows at its bottom right corner, inside the maximised view.
    EXPECT_EQ(pixelAt(wide + 2, high + 2), 0u);

    // The size box makes the class larger; restored, the view's window is the larger window.
    drag({{wide + 2, high + 2}, {wide + 20, high + 8}, {wide + 32, high + 12}});
    EXPECT_EQ(items().getClassBounds().right, before.right + 30);
    view->storeSettings(false);
    EXPECT_EQ(items().getClassBounds().right, before.right + 30) << "kept while the view stays maximised";
    view->nativeWindow()->restore(true, true);
    desk.run();
    ASSERT_FALSE(view->nativeWindow()->isZoomed());
    EXPECT_EQ(viewClient().width(), normal.width() + 30);
    EXPECT_EQ(viewClient().height(), normal.height() + 10);
    EXPECT_EQ(viewClient().left, normal.left);
    view->storeSettings(false);
    EXPECT_EQ(items().getClassBounds().right, before.right + 30);
    EXPECT_EQ(items().getClassBounds().bottom, before.bottom + 10);
}

}  // namespace maximised_view
}  // namespace pardo
