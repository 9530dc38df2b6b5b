/*
 * Checks the window that shows the program's working message. workingMessage() is shared and
 * opens, counts and closes the message, while the display makes the window follow it; the tests
 * act on the first and look at the second. The last test calls just the static functions that work
 * out places, so it needs neither a display nor a window.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/dialogs/WorkingMessageWindow.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

class WorkingMessageShown : public ::testing::Test {
protected:
    /// Its text is drawn with the desktop's fonts.
    static void SetUpTestSuite() { ASSERT_TRUE(kit::openOffscreenDisplay()); }
    // The message is shared and would stay open into the next test. This body runs before the
    // members are destroyed, so the display and the desk are still there when the window goes.
    ~WorkingMessageShown() override { workingMessage().close(); }

    kit::Desk desk;
    WorkingMessageDisplay display;
};

TEST_F(WorkingMessageShown, ItsWindowComesToTheFrontAndGoesWithTheMessage) {
    workingMessage().open({.compact = true, .atTop = true, .withCancel = false}, 0, "Sorting");
    NativeWindow* window = display.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowId(), kWorkingMessageWindowId);
    EXPECT_TRUE(display.isWorkingMessageInFront());
    EXPECT_FALSE(display.workingMessageCancelButton());  // no cancel button was asked for

    // Opening again replaces the window; closing takes it away.
    workingMessage().open({.compact = false, .withCancel = true}, 0, "Sorting");
    EXPECT_NE(display.window(), nullptr);
    workingMessage().close();
    EXPECT_EQ(display.window(), nullptr);
    EXPECT_FALSE(display.isWorkingMessageInFront());

    // Its window closed with every other one ends the message as well.
    workingMessage().open({}, 0, "Sorting");
    // Works from the other side: the window goes first, and the message must learn of it and count
    // as closed.
    closeAllWindows();
    EXPECT_FALSE(workingMessage().isOpen());
    EXPECT_EQ(display.window(), nullptr);
}

TEST_F(WorkingMessageShown, APressOnItsCancelButtonIsAUserBreak) {
    // Set first, so that the arrow seen further down must come from opening a message with a
    // cancel button.
    setCursorShape(CursorShape::Busy);
    workingMessage().open({.compact = false, .withCancel = true, .withCounter = true}, 0,
                          "Exporting the orders//to orders.txt");
    const std::optional<ScreenRect> cancel = display.workingMessageCancelButton();
    // Without a cancel button the optional is empty, and the lines below read through it.
    ASSERT_TRUE(cancel);
    const ScreenRect main = windowManager().mainClient();
    EXPECT_TRUE(main.contains(cancel->topLeft()));

    EXPECT_EQ(currentCursorShape(), CursorShape::Arrow) << "the cancel button can be pressed";
    workingMessage().setCount(1234, false);
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/working-message.png");

    // No break may be pending before the press, so the true that follows comes from the press
    // alone.
    EXPECT_FALSE(messagePump().checkUserBreak(false));
    // Four pixels inside the corner, clear of the button's edge.
    desk.press({cancel->left + 4, cancel->top + 4});
    EXPECT_TRUE(messagePump().checkUserBreak(false));
}

TEST(WorkingMessageFrame, LiesCentredNearTheTopOrTheBottomAndTheLargerLookIsWiderAndTaller) {
    // The left and top edges are 0, so the expected places are plain sums: a frame 300 wide would
    // start at (800 - 300) / 2 = 250.
    const ScreenRect main{0, 0, 800, 600};
    const WorkingMessageLook compactAtTop{.compact = true, .atTop = true, .withCancel = true};
    const WorkingMessageLook largeBelow{.compact = false, .atTop = false, .withCancel = true, .withCounter = true};
    const ScreenRect top = WorkingMessageWindow::placeFor(compactAtTop, main);
    const ScreenRect bottom = WorkingMessageWindow::placeFor(largeBelow, main);
    EXPECT_EQ(top.left, (800 - top.width()) / 2);
    EXPECT_EQ(top.top, WorkingMessageWindow::kTopDistance);
    EXPECT_EQ(bottom.bottom, 600 - WorkingMessageWindow::kBottomDistance);
    // The larger look is the compact one plus fixed amounts, so a change to the compact size
    // carries over to both.
    EXPECT_EQ(bottom.width(), top.width() + WorkingMessageWindow::kLargeExtraWidth);
    EXPECT_EQ(bottom.height(), top.height() + WorkingMessageWindow::kLargeExtraHeight);

    const auto compact = WorkingMessageWindow::layoutFor(compactAtTop);
    const auto large = WorkingMessageWindow::layoutFor(largeBelow);
    EXPECT_EQ(large.message.width(), compact.message.width() + WorkingMessageWindow::kLargeExtraWidth);
    EXPECT_EQ(large.message.height(), WorkingMessageWindow::kLargeMessageHeight);
    EXPECT_TRUE(compact.counter.isEmpty()) << "no counter was asked for";
    // The compact look has an empty counter, and its rectangle must still count as lying inside
    // the client area.
    for (const auto& layout : {compact, large}) {
        EXPECT_TRUE(layout.client.contains(layout.message));
        EXPECT_TRUE(layout.client.contains(layout.cancel));
        EXPECT_TRUE(layout.client.contains(layout.counter));
        EXPECT_FALSE(layout.message.intersects(layout.cancel));
        EXPECT_GE(layout.message.left, WorkingMessageWindow::kBusySign.right) << "the busy sign lies before the text";
    }
}

}  // namespace
}  // namespace pardo
