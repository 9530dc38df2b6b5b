/*
 * Opens the startup failure box on an offscreen desktop and checks that Return ends its wait and
 * that no window is left. A second fixture test asks the window class directly which messages
 * close it, without running the wait.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/app/StartupFailureBox.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

constexpr int kReturn = 0x0D;

class StartupFailure : public ::testing::Test {
protected:
    /// Its text is drawn with the desktop's fonts.
    static void SetUpTestSuite() { ASSERT_TRUE(kit::openOffscreenDisplay()); }
    kit::Desk desk;
};

TEST_F(StartupFailure, TheBoxWaitsForReturnAndGoes) {
    const WindowId box = openStartupFailureBox("ZARNO 7", "Cannot initialize: the resources are another program's.");
    ASSERT_TRUE(nativeWindowOf(box));
    EXPECT_EQ(frontWindow(), nativeWindowOf(box));
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/startup-failure.png");
    // The key has to be waiting before the next call, which returns only when the box is ended.
    desk.tap(kReturn);
    waitForStartupFailureBox(box);
    // Starting from null walks through the windows that are left; each one found fails the test.
    for (NativeWindow* window = nullptr; nextWindow(window);) ADD_FAILURE() << "a window stayed";
}

TEST_F(StartupFailure, ThePressOnOkEndsIt) {
    StartupFailureWindow box("text");
    const ScreenRect ok = box.okRect();
    Message press{.kind = MessageKind::LeftDown, .window = 7, .point = {ok.left + 2, ok.top + 2}};
    EXPECT_TRUE(box.closesBox(press, 7));
    EXPECT_FALSE(box.closesBox(press, 8));  // another window's press
    // Two pixels left of the button, in the right window, to test its edge.
    press.point = {ok.left - 2, ok.top + 2};
    EXPECT_FALSE(box.closesBox(press, 7));
    EXPECT_TRUE(box.closesBox({.kind = MessageKind::KeyDown, .value = 0x1B}, 7));
    EXPECT_FALSE(box.closesBox({.kind = MessageKind::KeyDown, .value = 'A'}, 7));
}

}  // namespace
}  // namespace pardo
