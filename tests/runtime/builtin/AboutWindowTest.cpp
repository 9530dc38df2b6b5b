/*
 * Opens the About window on a simulated desk and checks where it stands, what it shows and what
 * closes it. The argument of openAbout() decides between a plain window, which one click closes,
 * and a timed one, which goes when its time is up. Input and clock steps take effect when an event
 * loop runs, through desk.run() or the loop of an alert. Since that can destroy the window, the
 * tests look it up again instead of keeping a pointer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "runtime/builtin/about/AboutWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/system/KeyCode.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/dialogs/AlertDialog.h"
#include "runtime/shell/events/AppEvent.h"
#include "support/BuiltInTesting.h"

namespace pardo {
namespace {

class About : public builtin_test::BuiltInWindowTest {
protected:
    // Gives null once the window is gone, which is how the tests see that it closed.
    AboutWindow* window() {
        NativeWindow* native = findWindowById(AboutWindow::kWindowId);
        return native ? dynamic_cast<AboutWindow*>(native->windowObject()) : nullptr;
    }
    // Needs an open window, as it uses window() unchecked. The point counts from the window's own
    // corner and is converted to the main window's client area, where the desk clicks.
    void clickInside() {
        desk.click(window()->nativeWindow()->toMainClient({20, 20}));
        desk.run();
    }
};

TEST_F(About, OpensCentredWithTheVersionAndClosesOnAClick) {
    ASSERT_EQ(openAbout(false), 0);
    ASSERT_NE(window(), nullptr);
    const ScreenRect client = window()->nativeWindow()->getRect();
    const ScreenRect main = windowManager().mainClient();
    EXPECT_EQ(client.width(), AboutWindow::kWidth);
    // Equal margins mean centred: in a main area from 0 to 800, a window from 200 to 600 leaves
    // 200 on both sides.
    EXPECT_EQ(client.left - main.left, main.right - client.right);
    EXPECT_EQ(window()->findChild(103)->text(), aboutVersionText());
    EXPECT_EQ(aboutVersionText().rfind("Version ", 0), 0u);
    // A second opening succeeds too, and a single click must then leave no window with this id.
    ASSERT_EQ(openAbout(false), 0);
    clickInside();
    EXPECT_EQ(window(), nullptr);
}

TEST_F(About, OpenedBeforeTheMainWindowHasASizeItIsCentredOnceItHasOne) {
    // The size is noted first, because resizeMain(0, 0) gives it up and the later call has to
    // restore it.
    const int width = windowManager().mainImage().width();
    const int height = windowManager().mainImage().height();
    windowManager().resizeMain(0, 0);
    ASSERT_EQ(openAbout(true), 0);
    windowManager().resizeMain(width, height);
    ASSERT_FALSE(windowManager().mainClient().isEmpty());
    centreAboutWindow();
    const ScreenRect client = window()->nativeWindow()->getRect();
    const ScreenRect main = windowManager().mainClient();
    EXPECT_EQ(client.width(), AboutWindow::kWidth);
    EXPECT_EQ(client.left - main.left, main.right - client.right);
    EXPECT_EQ(client.top - main.top, main.bottom - client.bottom);
    window()->nativeWindow()->closeWindow(true);
}

TEST_F(About, ATimedWindowStaysOnAClickAndClosesWhenItsTimeIsUp) {
    ASSERT_EQ(openAbout(true), 0);
    // The first click only ends the timing; the window is then a plain one, and the next click
    // closes it.
    clickInside();
    ASSERT_NE(window(), nullptr);
    EXPECT_FALSE(window()->isTimed());
    clickInside();
    EXPECT_EQ(window(), nullptr);

    ASSERT_EQ(openAbout(true), 0);
    desk.clock.advance(AboutWindow::kTimerMilliseconds + 1);
    desk.run();
    EXPECT_EQ(window(), nullptr);
}

TEST_F(About, ATimedWindowGoesWhenItsTimeIsUpWhileAnAlertWaits) {
    ASSERT_EQ(openAbout(true), 0);
    // The handle is kept because it can still be looked up after the window object is destroyed.
    const WindowId shown = window()->nativeWindow()->handle();
    // No desk.run() follows, so the timer is due but not yet handled when the alert starts its
    // loop.
    desk.clock.advance(AboutWindow::kTimerMilliseconds + 1);
    // Its timer arrives while the alert waits for an answer; nothing after the alert destroys windows, so the start-up
    // screen is gone only when the alert's own loop took it away.
    TemplateAlerts alerts;
    (void)showAlert({.buttons = AlertButtons::Ok}, 0, "The order is locked.");
    EXPECT_EQ(nativeWindowOf(shown), nullptr);
    EXPECT_FALSE(windowManager().exists(shown));
}

/// The machine's memory in kilobytes as the system counts its pages.
int64_t physicalKilobytes() {
    // The product is formed in 64 bits before the division: 4,194,304 pages of 4,096 bytes give
    // 16,777,216 KB.
    return static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) / 1024;
}

TEST_F(About, AltWithAKeyShowsTheMachinesMemoryInsteadOfClosing) {
    ASSERT_EQ(openAbout(false), 0);
    // The key that reaches the window: the window procedures hand a key on without a window.
    AppEvent key(AppEventCode::Key, nullptr, {}, makeCharKeyCode('m', {.alt = true}));
    EventSlot slot;
    window()->processEvent(key, slot);
    EXPECT_TRUE(slot.holdsNull());
    ASSERT_NE(window(), nullptr);
    const std::string shown(window()->findChild(100)->text());
    EXPECT_EQ(shown, "Memory: " + std::to_string(aboutSystemValue() / 1024) + " KB");
    // The whole memory, also beyond the 2 GB that an integer of calculations holds.
    EXPECT_NEAR(static_cast<double>(aboutSystemValue() / 1024), static_cast<double>(physicalKilobytes()),
                physicalKilobytes() * 0.05);
    EXPECT_FALSE(window()->findChild(102)->text().empty());
}

}  // namespace
}  // namespace pardo
