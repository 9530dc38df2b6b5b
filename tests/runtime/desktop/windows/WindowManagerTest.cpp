/*
 * Feeds raw input, posted messages and clock steps to the shared window manager and checks the
 * messages, frames and pixels that result. The fixture resets it to a main window of 400 by 300
 * and gives it a manual clock, so positions and due times are exact. Input goes in through feed(),
 * peek() hands out the next message, defaultHandling() acts on it, and updateScreen() composes the
 * window images into the main image. Many tests first empty the queue with a loop of peek(), so
 * that the first paints do not mix with what they check.
 */
#include <gtest/gtest.h>

#include "runtime/desktop/windows/FramePainter.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/WindowManager.h"

namespace pardo {
namespace {

// Masks off the top byte, so that colours compare by their red, green and blue parts alone.
constexpr uint32_t kColourBits = 0x00FFFFFF;

// The window manager is shared and outlives each fixture object, so state must be reset at the
// start and pointers to test objects taken back at the end.
class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        wm.reset(400, 300);
        wm.setClock(&clock);
    }
    // The clock is a member of the fixture and goes with it; the window manager must not keep
    // pointing to it.
    void TearDown() override { wm.setClock(nullptr); }

    WindowId plainWindow(const ScreenRect& frame, uint32_t colour) {
        // The default style puts no frame round the client area, so client and image coordinates
        // agree in these windows, and the screen position is just the frame's corner added.
        const WindowId id = wm.create(WindowStyle{}, frame);
        // The image is filled directly, so the window has its colour without a paint message being
        // handled.
        fillRect(*wm.image(id), boundsOf(*wm.image(id)), colour);
        wm.show(id, true);
        return id;
    }
    uint32_t screenPixel(int x, int y) const { return wm.mainImage().pixel(x, y) & kColourBits; }

    WindowManager& wm = windowManager();
    ManualClock clock;
};

TEST(RectList, KeepsDisjointRectanglesOfTheExactArea) {
    RectList area(ScreenRect{0, 0, 10, 10});
    area.add({5, 5, 15, 15});
    // The squares share the 5 by 5 pixels from 5,5 to 10,10, which count once: 175.
    EXPECT_EQ(area.area(), 100 + 100 - 25);
    area.add({2, 2, 4, 4});  // inside: nothing new
    EXPECT_EQ(area.area(), 175);
    // Takes the first square's top five rows, 10 by 5 pixels. The second square starts at row 5
    // and loses nothing.
    area.subtract({0, 0, 15, 5});
    EXPECT_EQ(area.area(), 175 - 50);
    EXPECT_TRUE(area.contains({12, 12}));
    // The point is inside the bounds of the whole area but in none of its rectangles, so
    // contains() must go by the rectangles.
    EXPECT_FALSE(area.contains({12, 2}));
    for (const ScreenRect& a : area.rects()) {
        for (const ScreenRect& b : area.rects()) {
            // A rectangle is compared with itself once in the inner loop, and the addresses let
            // that pair pass.
            EXPECT_TRUE(&a == &b || !a.intersects(b));
        }
    }
}

TEST_F(WindowManagerTest, ComposesWindowsInZOrder) {
    const WindowId back = plainWindow({10, 10, 110, 110}, 0xFF0000);
    const WindowId front = plainWindow({60, 60, 160, 160}, 0x0000FF);
    wm.updateScreen();
    EXPECT_EQ(screenPixel(20, 20), 0xFF0000u);
    EXPECT_EQ(screenPixel(80, 80), 0x0000FFu);  // the newer window lies on top
    EXPECT_EQ(screenPixel(5, 5), FrameColours::kWorkspace);

    wm.raise(back);
    wm.updateScreen();
    EXPECT_EQ(screenPixel(80, 80), 0xFF0000u);
    EXPECT_EQ(wm.lastComposed().bounds(), (ScreenRect{10, 10, 110, 110}));  // only the raised window changed
    EXPECT_EQ(wm.hitTest({80, 80}).first, back);
    // The raised window ends at 110, so the other one is still found here. Where neither lies, the
    // main window answers.
    EXPECT_EQ(wm.hitTest({150, 150}).first, front);
    EXPECT_EQ(wm.hitTest({300, 250}).first, kMainWindow);
}

TEST_F(WindowManagerTest, UncoveringComposesOnlyWhatWasCovered) {
    const WindowId below = plainWindow({10, 10, 210, 210}, 0x00FF00);
    const WindowId above = plainWindow({50, 50, 100, 100}, 0x0000FF);
    wm.updateScreen();
    // Takes the paints that are due from creation; their damage would otherwise still be pending
    // when the emptiness of the damage is checked.
    while (wm.peek()) {
    }  // the first paints
    wm.destroy(above);
    EXPECT_TRUE(wm.damage(below).isEmpty());  // the window keeps its image: nothing of it is painted again
    wm.updateScreen();
    // Exactly the rectangle of the destroyed window, 50 by 50, is composed again, out of the image
    // the lower window has kept.
    EXPECT_EQ(wm.lastComposed().area(), 50 * 50);
    EXPECT_EQ(screenPixel(60, 60), 0x00FF00u);
}

TEST_F(WindowManagerTest, FramesGiveHitCodesAndClientArea) {
    WindowStyle style;
    style.caption = style.systemMenu = style.sizable = true;
    const WindowId id = wm.create(style, {100, 50, 300, 250});
    wm.show(id, true);
    const ScreenRect client = wm.clientRect(id);
    // The two conversions must undo each other for the same style: frame to client here, and back
    // to the same frame in the next check.
    EXPECT_EQ(client, WindowManager::clientFromFrame(style, {100, 50, 300, 250}));
    EXPECT_EQ(WindowManager::frameFromClient(style, client), (ScreenRect{100, 50, 300, 250}));
    // The layout counts from the window's own corner, which is why the cases add 100 and 50 to its
    // button positions.
    const FrameLayout layout(style, 200, 200);
    // Right and bottom edges are exclusive, so 299 is the last column of a frame that ends at 300.
    // Near a corner both edges are within reach and the corner wins: 101,51 gives TopLeft, not
    // Left or Top.
    const struct {
        ScreenPoint point;
        HitCode hit;
    } cases[] = {
        {{client.left + 5, client.top + 5}, HitCode::Client},
        {{150, 50 + FrameMetrics::kSizingFrame + 3}, HitCode::Caption},
        {{100 + layout.closeButton.left + 2, 50 + layout.closeButton.top + 2}, HitCode::CloseButton},
        {{100, 150}, HitCode::Left},
        {{299, 150}, HitCode::Right},
        {{101, 51}, HitCode::TopLeft},
        {{298, 248}, HitCode::BottomRight},
        {{200, 249}, HitCode::Bottom},
    };
    for (const auto& [point, hit] : cases)
        EXPECT_EQ(wm.hitTest(point), std::pair(id, hit)) << point.x << "," << point.y;
}

TEST_F(WindowManagerTest, AMaximisedWindowKeepsItsCaptionInViewAndLosesItsSizingFrame) {
    WindowStyle style;
    style.caption = style.systemMenu = style.sizable = style.maximiseBox = true;
    const ScreenRect normal{100, 50, 300, 250};
    const WindowId id = wm.create(style, normal);
    wm.show(id, true);
    const ScreenRect area{0, 0, 400, 300};
    wm.setFrameState(id, WindowManager::FrameState::Maximised, area);
    // The frame goes one pixel beyond the area on all four sides, so 0,0,400,300 becomes
    // -1,-1,401,301.
    EXPECT_EQ(wm.frameRect(id), (ScreenRect{-1, -1, 401, 301}));
    EXPECT_FALSE(wm.find(id)->style.sizable);
    EXPECT_EQ(wm.hitTest({200, 5}), std::pair(id, HitCode::Caption));
    // With the sizing frame gone, the left edge is a plain border and no longer gives
    // HitCode::Left.
    EXPECT_EQ(wm.hitTest({0, 150}), std::pair(id, HitCode::Border));

    wm.setFrameState(id, WindowManager::FrameState::Normal, area);
    // The frame from before maximising comes back, although the whole area is passed again.
    EXPECT_EQ(wm.frameRect(id), normal);
    EXPECT_TRUE(wm.find(id)->style.sizable);
}

TEST_F(WindowManagerTest, TheMaximiseButtonOfAMaximisedWindowRestoresItAndShowsThatItWill) {
    WindowStyle style;
    style.caption = style.systemMenu = style.sizable = style.maximiseBox = true;
    const ScreenRect normal{100, 50, 300, 250};
    const WindowId id = wm.create(style, normal);
    wm.show(id, true);
    // The button's picture, and a click on it, where it lies now.
    const auto button = [&] {
        // Worked out anew on each call: maximising changes both the frame and the style, and the
        // button moves with them.
        const WindowManager::Window& window = *wm.find(id);
        return FrameLayout(window.style, window.frame.width(), window.frame.height()).maximiseButton;
    };
    const auto glyph = [&] {
        // Brings the frame's picture in the window's image up to date before its pixels are read.
        wm.updateScreen();
        const ScreenRect at = button();
        std::vector<uint32_t> pixels;
        for (int y = at.top; y < at.bottom; ++y)
            for (int x = at.left; x < at.right; ++x) pixels.push_back(wm.find(id)->image.pixel(x, y));
        return pixels;
    };
    const auto clickButton = [&] {
        // The layout is relative to the window, whereas raw input is given in the main window's
        // coordinates.
        const ScreenRect at = button().translated(wm.frameRect(id).left, wm.frameRect(id).top);
        const ScreenPoint point{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
        for (const RawInput::Kind kind : {RawInput::Kind::ButtonPress, RawInput::Kind::ButtonRelease}) {
            // The queue is emptied after each half of the click, so the press has been handled
            // before the release is fed.
            wm.feed({.kind = kind, .button = RawInput::Button::Left, .point = point});
            while (const std::optional<Message> message = wm.peek()) wm.defaultHandling(*message);
        }
    };
    const std::vector<uint32_t> maximises = glyph();
    clickButton();
    ASSERT_EQ(wm.frameState(id), WindowManager::FrameState::Maximised);
    EXPECT_NE(glyph(), maximises);
    clickButton();
    EXPECT_EQ(wm.frameState(id), WindowManager::FrameState::Normal);
    EXPECT_EQ(wm.frameRect(id), normal);
    // Back at its normal size the button has its first picture again, pixel for pixel.
    EXPECT_EQ(glyph(), maximises);
}

// A minimised window's minimise button shows that it restores the window, and does; a double-click on the caption
// maximises a window of normal size and gives a maximised or minimised one its size again.
TEST_F(WindowManagerTest, AMinimisedWindowsButtonAndADoubleClickOnTheCaptionGiveTheWindowItsSize) {
    WindowStyle style;
    style.caption = style.systemMenu = style.sizable = style.minimiseBox = style.maximiseBox = true;
    const ScreenRect normal{100, 50, 300, 250};
    const WindowId id = wm.create(style, normal);
    wm.show(id, true);
    const auto layout = [&] {
        const WindowManager::Window& window = *wm.find(id);
        // Style and size are read at the time of the call, because both the minimise button and
        // the caption move when the window changes state.
        return FrameLayout(window.style, window.frame.width(), window.frame.height());
    };
    const auto glyph = [&] {
        wm.updateScreen();
        const ScreenRect at = layout().minimiseButton;
        std::vector<uint32_t> pixels;
        for (int y = at.top; y < at.bottom; ++y)
            for (int x = at.left; x < at.right; ++x) pixels.push_back(wm.find(id)->image.pixel(x, y));
        return pixels;
    };
    const auto centreOnScreen = [&](const ScreenRect& part) {
        const ScreenRect at = part.translated(wm.frameRect(id).left, wm.frameRect(id).top);
        return ScreenPoint{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
    };
    // Two clicks in one call fall on the same point at the same clock time, so the second press
    // makes a double-click.
    const auto click = [&](ScreenPoint point, int times) {
        for (int time = 0; time < times; ++time)
            for (const RawInput::Kind kind : {RawInput::Kind::ButtonPress, RawInput::Kind::ButtonRelease}) {
                wm.feed({.kind = kind, .button = RawInput::Button::Left, .point = point});
                while (const std::optional<Message> message = wm.peek()) wm.defaultHandling(*message);
            }
        // Keeps the next call's first press from pairing with this click: after 1000 a press is
        // too late for a double-click.
        clock.advance(1000);
    };
    const std::vector<uint32_t> minimises = glyph();
    click(centreOnScreen(layout().minimiseButton), 1);
    ASSERT_EQ(wm.frameState(id), WindowManager::FrameState::Minimised);
    EXPECT_NE(glyph(), minimises);
    click(centreOnScreen(layout().minimiseButton), 1);
    EXPECT_EQ(wm.frameState(id), WindowManager::FrameState::Normal);
    EXPECT_EQ(wm.frameRect(id), normal);
    EXPECT_EQ(glyph(), minimises);

    // A function rather than a fixed point, since the caption lies elsewhere once the window is
    // maximised or minimised.
    const auto caption = [&] { return centreOnScreen(layout().caption); };
    click(caption(), 2);
    EXPECT_EQ(wm.frameState(id), WindowManager::FrameState::Maximised);
    click(caption(), 2);
    EXPECT_EQ(wm.frameState(id), WindowManager::FrameState::Normal);
    click(centreOnScreen(layout().minimiseButton), 1);
    click(caption(), 2);
    // From the minimised state the double-click leads to the normal size, not to the maximised
    // one.
    EXPECT_EQ(wm.frameState(id), WindowManager::FrameState::Normal);
    EXPECT_EQ(wm.frameRect(id), normal);
}

TEST_F(WindowManagerTest, DraggedAndMaximisedFramesKeepToTheirLimits) {
    // Toolbars take the top 40 pixels; the window is at least 60 by 50 and at most 250 by 220.
    struct Limits final : FrameLimitsSource {
        // The same answer for any window and main area, so the expected frames below can be worked
        // out by hand.
        FrameLimits limits(WindowId /*id*/, const ScreenRect& /*mainClient*/) const override {
            return {{0, 40, 400, 300}, 60, 50, 250, 220};
        }
    } limits;
    wm.setFrameLimits(&limits);
    WindowStyle style;
    style.caption = style.systemMenu = style.sizable = style.maximiseBox = true;
    const WindowId id = wm.create(style, {100, 100, 300, 250});
    wm.show(id, true);
    const auto drag = [&](ScreenPoint from, ScreenPoint to) {
        // Leftover messages are dropped first, so that the handling loop after the press deals
        // with the press and what follows from it.
        while (wm.peek()) {
        }
        wm.feed({.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = from});
        while (const std::optional<Message> message = wm.peek()) wm.defaultHandling(*message);
        // No message is handled after this: once the press has started the drag, the frame follows
        // the moves as they are fed, and frameRect() is right at once.
        wm.feed({.kind = RawInput::Kind::MouseMove, .point = to});
        wm.feed({.kind = RawInput::Kind::ButtonRelease, .button = RawInput::Button::Left, .point = to});
        return wm.frameRect(id);
    };
    // A row inside the caption. Dragged to row 0, the cursor is held at 42, so the frame moves up
    // by caption - 42 and keeps its height of 150.
    const int caption = 100 + FrameMetrics::kSizingFrame + 3;
    // The cursor stays 2 pixels inside the free area: the caption cannot go under the toolbars.
    EXPECT_EQ(drag({150, caption}, {150, 0}), (ScreenRect{100, 100 - (caption - 42), 300, 250 - (caption - 42)}));
    // Each drag starts from the same frame. In the next one the width stops at 250, giving 350.
    // The press at 249 is one pixel short of the bottom edge at 250, so a cursor at 297 puts the
    // edge at 298. That height of 198 is below the limit of 220, so the cursor's limit decides.
    wm.setFrame(id, {100, 100, 300, 250});
    // As wide as the object's content; the cursor stops 2 pixels above the bottom, at 297.
    EXPECT_EQ(drag({299, 249}, {390, 400}), (ScreenRect{100, 100, 350, 298}));
    wm.setFrame(id, {100, 100, 300, 250});
    // Right and bottom stay put while the corner is dragged: the left edge stops at 300 - 60 = 240
    // and the top edge at 250 - 50 = 200.
    EXPECT_EQ(drag({100, 100}, {290, 290}), (ScreenRect{240, 200, 300, 250}));  // as small as a frame may be

    // The largest size of 250 by 220 does not hold back a maximised window, which becomes 402 by
    // 262.
    wm.setFrameState(id, WindowManager::FrameState::Maximised, wm.frameLimits(id).area);
    EXPECT_EQ(wm.frameRect(id), (ScreenRect{-1, 39, 401, 301}));  // over the free area, a pixel beyond
    // The limits object is local to this test, so the window manager has to let go of it before
    // the test ends.
    wm.setFrameLimits(nullptr);
}

TEST_F(WindowManagerTest, AQuickClickOnACaptionDragsNothingOnceTheButtonIsUp) {
    WindowStyle style;
    style.caption = style.systemMenu = style.sizable = true;
    const WindowId id = wm.create(style, {100, 100, 300, 250});
    wm.show(id, true);
    while (wm.peek()) {
    }
    const ScreenPoint caption{150, 100 + FrameMetrics::kSizingFrame + 3};
    // Both halves of the click arrive before the press is handled.
    wm.feed({.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = caption});
    // The release is already in when the press gets its default handling, so that handling must
    // not start a drag that waits for a release still to come.
    wm.feed({.kind = RawInput::Kind::ButtonRelease, .button = RawInput::Button::Left, .point = caption});
    while (const std::optional<Message> message = wm.peek()) wm.defaultHandling(*message);
    // A drag still in force would carry the frame along with this move.
    wm.feed({.kind = RawInput::Kind::MouseMove, .point = {250, 200}});
    EXPECT_EQ(wm.frameRect(id), (ScreenRect{100, 100, 300, 250})) << "the frame does not follow the mouse";
}

TEST_F(WindowManagerTest, TrackingFollowsTheMovesOfABatchThatEndsInTheRelease) {
    plainWindow({0, 0, 200, 200}, 0xFFFFFF);
    while (wm.peek()) {
    }
    wm.feed({.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = {10, 10}});
    // Takes the press out of the queue without default handling, leaving the button held for the
    // tracking loop.
    ASSERT_TRUE(wm.peek().has_value());  // the press is handled; the rest comes in one batch
    for (const ScreenPoint point : {ScreenPoint{40, 20}, ScreenPoint{80, 60}})
        wm.feed({.kind = RawInput::Kind::MouseMove, .point = point});
    wm.feed({.kind = RawInput::Kind::ButtonRelease, .button = RawInput::Button::Left, .point = {80, 60}});
    std::vector<ScreenPoint> followed;
    ScreenPoint point;
    while (messagePump().trackMouseButton(point, true)) followed.push_back(point);
    // Moves in a row are one in the queue: the last of them is followed before the release ends the tracking.
    EXPECT_EQ(followed, (std::vector{ScreenPoint{80, 60}}));
    // Tracking has taken in the release, so the pump now reports the button as up.
    EXPECT_FALSE(messagePump().isButtonDown(true));
}

TEST_F(WindowManagerTest, TheActiveDebuggerTakesMessagesOrOnlyWatchesThem) {
    struct Debugger final : PumpHooks {
        bool isDebuggerActive() override { return active; }
        void debuggerSees(const Message& message) override { seen.push_back(message.kind); }
        bool debuggerTakes(const Message& message, bool /*wait*/) override {
            // Noted before the decision, so `taken` lists what the debugger was offered and not
            // just what it kept: the key press is in it although it went on to the window.
            taken.push_back(message.kind);
            return message.kind == MessageKind::LeftDown;
        }
        bool active = true;
        std::vector<MessageKind> seen, taken;
    } debugger;
    struct Dispatcher final : MessageDispatcher {
        void dispatch(const Message& message) override { dispatched.push_back(message.kind); }
        std::vector<MessageKind> dispatched;
    } dispatcher;
    // The scopes are declared after the two objects they install, so they are undone first and no
    // service is left pointing to a destroyed object.
    const Service<PumpHooks>::Scope hooks(debugger);
    const Service<MessageDispatcher>::Scope dispatch(dispatcher);
    const WindowId id = plainWindow({0, 0, 50, 50}, 0xFFFFFF);
    // The window's first paint must be out of the queue, as each pump below is meant to handle one
    // of the three posted messages.
    while (wm.peek()) {
    }
    for (MessageKind kind : {MessageKind::LeftDown, MessageKind::KeyDown, MessageKind::LeftDown})
        wm.post({.kind = kind, .window = id});
    EXPECT_TRUE(messagePump().pumpOneMessage(false));        // taken by the debugger
    EXPECT_TRUE(messagePump().pumpOneMessage(false));        // left to the window
    // The second argument makes the debugger a mere onlooker: this LeftDown goes to debuggerSees()
    // and then to the window, though debuggerTakes() would have kept it.
    EXPECT_TRUE(messagePump().pumpOneMessage(false, true));  // only watched
    EXPECT_EQ(debugger.taken, (std::vector{MessageKind::LeftDown, MessageKind::KeyDown}));
    EXPECT_EQ(debugger.seen, std::vector{MessageKind::LeftDown});
    // The first LeftDown is missing because the debugger kept it; the one here is the third
    // message.
    EXPECT_EQ(dispatcher.dispatched, (std::vector{MessageKind::KeyDown, MessageKind::LeftDown}));
}

TEST_F(WindowManagerTest, FramesTooSmallForTheirEdgesAndFarScrollsComposeSafely) {
    WindowStyle style;
    style.caption = style.systemMenu = style.sizable = true;
    const WindowId id = wm.create(style, {100, 50, 300, 250});
    wm.show(id, true);
    // The frames are 4 by 2 pixels, then turned inside out with a width and height of -10, then
    // empty.
    for (const ScreenRect& frame : {ScreenRect{100, 50, 104, 52}, ScreenRect{100, 50, 90, 40}, ScreenRect{}}) {
        wm.setFrame(id, frame, true);
        wm.invalidateAll(id);
        // The area to scroll is far larger than the window, so it has to be cut to what is there.
        wm.scroll(id, {0, 0, 500, 500}, 3, -2);
        wm.updateScreen();
        // A client area may shrink to nothing but must not come out with a negative size.
        EXPECT_TRUE(wm.clientRect(id).width() >= 0 && wm.clientRect(id).height() >= 0);
    }
    wm.setFrame(id, {100, 50, 300, 250}, true);
    // About a million pixels, far more than the 50 of the scrolled area, so no old pixel stays
    // within it and all of it counts as damage.
    const int far = 1 << 20;
    wm.scroll(id, {0, 0, 50, 50}, far, -far);
    EXPECT_TRUE(wm.damage(id).contains({10, 10}));  // all of it came into view
    wm.updateScreen();
}

TEST_F(WindowManagerTest, ScrollingCarriesPendingDamage) {
    const WindowId id = plainWindow({0, 0, 100, 100}, 0xFFFFFF);
    while (wm.peek()) {
    }
    wm.invalidate(id, ScreenRect{10, 10, 20, 20});
    // Moves the content down by 30: damage in rows 10 to 20 goes to rows 40 to 50, and rows 0 to
    // 30 are newly exposed. Together that is 100 + 3000 pixels.
    wm.scroll(id, {0, 0, 100, 100}, 0, 30);
    RectList expected(ScreenRect{10, 40, 20, 50});  // the old damage, moved with its pixels
    expected.add({0, 0, 100, 30});                  // and the strip that came into view
    // A copy, so the subtraction below does not touch the window's own damage.
    RectList damage = wm.damage(id);
    EXPECT_EQ(damage.area(), expected.area());
    // The same area could be split into other rectangles, so the lists are not compared directly.
    // Equal areas with nothing left over after subtracting show that both cover the same pixels.
    for (const ScreenRect& r : expected.rects()) damage.subtract(r);
    EXPECT_TRUE(damage.isEmpty());
}

TEST_F(WindowManagerTest, MakesDoubleClicksAndMessagesInOrder) {
    const WindowId id = plainWindow({0, 0, 100, 100}, 0xFFFFFF);
    while (wm.peek()) {
    }
    auto press = [&](ScreenPoint p, RawInput::Kind kind) {
        wm.feed({.kind = kind, .button = RawInput::Button::Left, .point = p});
    };
    press({10, 10}, RawInput::Kind::ButtonPress);
    press({10, 10}, RawInput::Kind::ButtonRelease);
    clock.advance(100);
    // A press 100 later and a pixel or two away still counts as the second half of a double-click.
    press({12, 11}, RawInput::Kind::ButtonPress);
    press({12, 11}, RawInput::Kind::ButtonRelease);
    clock.advance(1000);
    press({12, 11}, RawInput::Kind::ButtonPress);  // too late for a double-click
    const MessageKind expected[] = {MessageKind::LeftDown, MessageKind::LeftUp, MessageKind::LeftDoubleClick,
                                    MessageKind::LeftUp, MessageKind::LeftDown};
    // The whole input is fed before the first message is taken, so a press has to be judged by the
    // clock at the time it was fed, not when it is read.
    for (MessageKind kind : expected) {
        const std::optional<Message> message = wm.peek();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->kind, kind);
        EXPECT_EQ(message->window, id);
    }
}

/// The main window's sunken client edge lies inside the strips; windows and input are placed inside it.
TEST_F(WindowManagerTest, TheClientEdgeFramesTheWindowsArea) {
    constexpr int kEdge = FrameMetrics::kClientEdge;
    wm.setClientEdge(true);
    // The edge takes its width from both sides, and the client area counts from 0,0 inside it.
    EXPECT_EQ(wm.mainClient(), (ScreenRect{0, 0, 400 - 2 * kEdge, 300 - 2 * kEdge}));
    const WindowId id = plainWindow({0, 0, 50, 50}, 0x00FF00);
    while (wm.peek()) {
    }
    wm.updateScreen();
    EXPECT_EQ(screenPixel(0, 0), FrameColours::kShadow);
    EXPECT_EQ(screenPixel(1, 1), FrameColours::kDarkShadow);
    EXPECT_EQ(screenPixel(399, 299), FrameColours::kHighlight);
    // A window at 0,0 in the client area appears on the screen shifted by the edge.
    EXPECT_EQ(screenPixel(kEdge, kEdge), 0x00FF00u);
    // The window's columns end at 50 + kEdge, so this is the first one beside it, in a row the
    // window does reach.
    EXPECT_EQ(screenPixel(50 + kEdge, 10), FrameColours::kWorkspace);

    wm.feed({.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = {kEdge + 5, kEdge + 7}});
    const std::optional<Message> press = wm.peek();
    ASSERT_TRUE(press);
    EXPECT_EQ(press->window, id);
    // Raw input counts from the main window's outer corner and the message from the client area,
    // so the edge has been taken off again.
    EXPECT_EQ(press->point, (ScreenPoint{5, 7}));

    // A window reaching under the edge is not hit there: the edge belongs to the main window.
    wm.setFrame(id, {-20, 0, 30, 50});
    while (wm.peek()) {
    }
    wm.feed({.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = {0, kEdge + 7}});
    const std::optional<Message> onEdge = wm.peek();
    ASSERT_TRUE(onEdge);
    EXPECT_EQ(onEdge->window, kMainWindow);
    EXPECT_EQ(onEdge->hit, HitCode::Nowhere);

    wm.setClientEdge(false);
    wm.updateScreen();
    EXPECT_EQ(wm.mainClient(), (ScreenRect{0, 0, 400, 300}));
    // The window still starts at -20, so without the edge it covers column 0 and its own colour
    // shows there.
    EXPECT_EQ(screenPixel(0, 0), 0x00FF00u);
}

TEST_F(WindowManagerTest, StripsWaitForTheMainWindowsSize) {
    struct CountingStrips : FrameStripPainter {
        void paintStrips(Image& main, const ScreenRect&, const ScreenRect&) override {
            // A painter called before the main window has a size would be given a null image to
            // draw on.
            EXPECT_FALSE(main.isNull());
            ++paints;
        }
        void stripInput(const Message&) override {}
        int paints = 0;
    } strips;
    // Starts without a size, so that the strips are set up before there is anything to paint them
    // on.
    wm.reset(0, 0);
    wm.setFrameStrips(20, 0, &strips);
    wm.updateScreen();
    // Updating the screen of an empty main window must pass the painter by.
    EXPECT_EQ(strips.paints, 0);
    wm.resizeMain(400, 300);
    wm.updateScreen();
    // Resizing makes up for the paint that was held back, and it comes once.
    EXPECT_EQ(strips.paints, 1);
    // The painter is a local object and must be taken off before it is destroyed.
    wm.setFrameStrips(0, 0, nullptr);
}

TEST_F(WindowManagerTest, TimersFireWhenDueAndPaintsComeLast) {
    const WindowId id = plainWindow({0, 0, 50, 50}, 0xFFFFFF);
    wm.setTimer(id, 7, 100);
    // The window's first paint has been due since it was shown, yet the command posted after it is
    // handed out first.
    wm.post({.kind = MessageKind::Command, .window = id, .value = 1});
    EXPECT_EQ(wm.peek()->kind, MessageKind::Command);
    EXPECT_EQ(wm.peek()->kind, MessageKind::Paint);
    // With the paint gone nothing is left: the timer has 100 to run and the clock has not moved.
    EXPECT_FALSE(wm.peek());
    // A timer is due as soon as its full interval has passed, with nothing beyond it needed.
    clock.advance(100);
    const std::optional<Message> timer = wm.peek();
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->kind, MessageKind::Timer);
    // The message's value carries the id given to setTimer.
    EXPECT_EQ(timer->value, 7u);
    EXPECT_FALSE(wm.peek());  // the next is due an interval later
}

TEST_F(WindowManagerTest, CaretIsInvertedAndCutToItsWindow) {
    const WindowId id = plainWindow({20, 20, 60, 60}, 0xFFFFFF);
    wm.createCaret(id, 2, 30);
    // In screen terms the caret starts at 30,45 and would reach down to row 74. The window ends at
    // 60, so rows 45 to 59 remain.
    wm.setCaretPosition({10, 25});  // the lower part lies outside the window
    wm.showCaret(id);
    wm.updateScreen();
    EXPECT_EQ(screenPixel(30, 50), 0x000000u);
    // The caret's last column and the window's last row, the far corner of what may show.
    EXPECT_EQ(screenPixel(31, 59), 0x000000u);
    EXPECT_EQ(screenPixel(30, 61), FrameColours::kWorkspace);
    clock.advance(600);  // it blinks
    // Called for its effect, with the result dropped: looking for a message lets the window
    // manager notice that the blink is due.
    wm.peek();
    wm.updateScreen();
    EXPECT_EQ(screenPixel(30, 50), 0xFFFFFFu);
    clock.advance(600);
    wm.peek();
    wm.updateScreen();
    EXPECT_EQ(screenPixel(30, 50), 0x000000u);
    // Hidden while the blink has it showing, so the inverted pixels must be turned back to white.
    wm.hideCaret(id);
    wm.updateScreen();
    EXPECT_EQ(screenPixel(30, 50), 0xFFFFFFu);
}

}  // namespace
}  // namespace pardo
