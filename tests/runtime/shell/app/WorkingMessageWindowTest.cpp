/*
 * Shows the working message through the shared workingMessage() object and checks the window that
 * WorkingMessageDisplay makes for it. The tests follow the window from opening to closing, turn a
 * press on its cancel button into a user break, and check the frame that is computed for a given
 * main area.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/WorkingMessageWindow.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

class WorkingMessageShown : public ::testing::Test {
protected:
    /// Its text is drawn with the desktop's fonts.
    static void SetUpTestSuite() { ASSERT_TRUE(kit::openOffscreenDisplay()); }
    // The message object outlives the fixture. It is closed here, while the display member still
    // exists, because members are destroyed after this body.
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
    EXPECT_FALSE(display.cancelFieldRect());  // no cancel button was asked for

    // Opening again replaces the window; closing takes it away.
    workingMessage().open({.compact = false, .withCancel = true}, 0, "Sorting");
    EXPECT_NE(display.window(), nullptr);
    workingMessage().close();
    EXPECT_EQ(display.window(), nullptr);
    EXPECT_FALSE(display.isWorkingMessageInFront());
}

TEST_F(WorkingMessageShown, APressOnItsCancelButtonIsAUserBreak) {
    workingMessage().open({.compact = false, .withCancel = true, .withCounter = true}, 0,
                          "Exporting the orders//to orders.txt");
    // Has a value only when the message was opened with a cancel button.
    const std::optional<ScreenRect> cancel = display.cancelFieldRect();
    ASSERT_TRUE(cancel);
    const ScreenRect main = windowManager().mainClient();
    EXPECT_TRUE(main.contains(cancel->topLeft()));

    workingMessage().setCount(1234, false);
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/working-message.png");

    // Asked once before the press, so that the true answer below can only come from the press.
    EXPECT_FALSE(messagePump().checkUserBreak(false));
    // Four pixels inside the corner, so the press lands on the button and not on its edge.
    desk.press({cancel->left + 4, cancel->top + 4});
    EXPECT_TRUE(messagePump().checkUserBreak(false));
}

TEST(WorkingMessageFrame, LiesCentredNearTheTopOrTheBottom) {
    const ScreenRect main{0, 0, 800, 600};
    const ScreenRect top = WorkingMessageWindow::frameFor({.compact = true, .atTop = true}, main);
    const ScreenRect bottom = WorkingMessageWindow::frameFor({.compact = false, .atTop = false}, main);
    // The space left beside the window is halved, which centres it in the 800 pixels.
    EXPECT_EQ(top.left, (800 - WorkingMessageWindow::kWidth) / 2);
    EXPECT_LT(top.top, 100);
    EXPECT_EQ(top.height(), WorkingMessageWindow::kCompactHeight);
    // Together with the next check this keeps the whole window in the lower third of the area
    // without fixing its exact margin.
    EXPECT_GT(bottom.top, 400);
    EXPECT_LE(bottom.bottom, 600);
    EXPECT_EQ(bottom.height(), WorkingMessageWindow::kLargeHeight);
}

}  // namespace
}  // namespace pardo
