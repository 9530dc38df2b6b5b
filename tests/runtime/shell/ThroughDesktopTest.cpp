#include <gtest/gtest.h>

#include "platform/desktop/Display.h"
#include "platform/desktop/Input.h"
#include "platform/desktop/MainWindow.h"
#include "runtime/desktop/drawing/CaptionText.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/PlatformScreen.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

namespace pd = platform::desktop;

constexpr uint16_t kCaptionedDocument = static_cast<uint16_t>(WindowKind::Document) | kSystemMenu | kMaximiseBox;

TEST(ThroughDesktop, TheKitsClicksAndKeysTakeThePlatformsRoadAndTheScreenShowsTheComposedImage) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk(640, 480, kit::Desk::Road::Desktop);
    pd::MainWindow& main = *pd::MainWindow::current();
    ASSERT_EQ(windowManager().mainClient(), (ScreenRect{0, 0, 640, 480}));

    auto object = std::make_unique<kit::KitWindow>("Orders", 0xFFFFFF, desk.log);
    object->addField("first", 1, {10, 10, 110, 30}, 0xC0C0FF);
    object->addField("second", 2, {10, 40, 110, 60}, 0xC0FFC0);
    NativeWindow& window = desk.open(std::move(object), {40, 30, 400, 300}, kCaptionedDocument);
    desk.run();
    desk.log.clear();

    const ScreenRect client = windowManager().clientRect(window.handle());
    // The kit's own press and keys, played to the main window through the desktop's events.
    desk.click({client.left + 20, client.top + 50});
    desk.type("x");
    desk.run();
    EXPECT_FALSE(desk.log.starting("second 3/0").empty());
    EXPECT_FALSE(desk.log.starting("second typed x").empty());

    const Image& composed = windowManager().mainImage();
    EXPECT_EQ(main.frame(), composed);
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) composed.savePng(std::string(folder) + "/kit.png");
}

// Long work leaves a release queued until it ends; a break typed meanwhile must still come through from the desktop,
// ahead of the keys typed before it.
TEST(ThroughDesktop, LongWorkCollectsABreakTypedWhileAReleaseAndOtherKeysWait) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk(640, 480, kit::Desk::Road::Desktop);
    auto object = std::make_unique<kit::KitWindow>("Orders", 0xFFFFFF, desk.log);
    object->addField("first", 1, {10, 10, 110, 30}, 0xC0C0FF);
    NativeWindow& window = desk.open(std::move(object), {40, 30, 400, 300}, kCaptionedDocument);
    desk.run();
    const ScreenRect client = windowManager().clientRect(window.handle());
    const ScreenPoint inside{client.left + 20, client.top + 20};
    desk.press(inside);
    desk.run();

    constexpr int kControlKey = 0x11, kCancelKey = 0x03;
    constexpr uint64_t kBetweenChecks = 20;  // milliseconds, longer than the pump waits between looks for input
    constexpr int kChecks = 10;
    MessagePump& pump = messagePump();
    const auto checkAWhile = [&] {
        for (int call = 0; call < kChecks; ++call) {
            desk.clock.advance(kBetweenChecks);
            if (pump.checkUserBreak(true)) return true;
        }
        return false;
    };
    desk.release(inside);
    EXPECT_FALSE(checkAWhile());
    ASSERT_TRUE(windowManager().hasQueuedButton()) << "the release waits for the work to end";
    desk.type("ab");
    desk.key(kControlKey);
    desk.tap(kCancelKey);
    desk.clock.advance(kBetweenChecks);
    EXPECT_TRUE(pump.checkUserBreak(true)) << "the first check after the break was typed";
    desk.key(kControlKey, 0, false);
    pump.holdTypeAhead(false);
    desk.run();
    EXPECT_FALSE(desk.log.starting("first typed b").empty()) << "what was typed before the break is kept";
}

// The captions' titles are the desktop layer's to draw, in the fonts of the look, while the screen lives and after.
TEST(ThroughDesktop, TheScreenLeavesTheCaptionsToTheDesktopLayer) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    WindowManager& wm = windowManager();
    installCaptionText(wm);
    const CaptionTextPainter* installed = wm.captionTextPainter();
    {
        pd::MainWindow main;
        const PlatformScreen screen;
        EXPECT_EQ(wm.captionTextPainter(), installed);
    }
    EXPECT_EQ(wm.captionTextPainter(), installed);
    wm.setCaptionTextPainter(nullptr);
}

}  // namespace
}  // namespace pardo
