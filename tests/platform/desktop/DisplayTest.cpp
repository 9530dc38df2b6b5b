/*
 * Sends input, wakes and clipboard data through the offscreen desktop and checks what comes out.
 * Injected and scripted events both end in the one InputQueue, from which the tests take them in
 * order. Most of this work happens on a turn of the Pump, which also calls the watches on
 * descriptors. Tests that count injected events first show a window, let the pump settle and clear
 * the queue, so that events from showing the window are not counted.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <thread>
#include <vector>

#include "DesktopTesting.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/Input.h"
#include "platform/desktop/MainWindow.h"

namespace platform::desktop {
namespace {

using namespace std::chrono_literals;

class DisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::openOffscreenDisplay(); }
    // The queue outlives the single test, so what an earlier one left there would upset the order
    // and the counts.
    void SetUp() override { InputQueue::instance().clear(); }
};

/// A descriptor whose data waits unread tells a plain watch on every turn of the pump, and a watch once on the first
/// only, until it is rearmed.
TEST_F(DisplayTest, AWatchOnceTellsOfDataThatWaitsOnceUntilItIsRearmed) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const char byte = 'x';
    // The byte is not read in this test, so the descriptor stays readable through both rounds of
    // the loop.
    ASSERT_EQ(::write(ends[1], &byte, 1), 1);
    constexpr int kTurns = 3;
    for (const bool once : {false, true}) {
        int told = 0;
        once ? Pump::watchOnce(ends[0], [&] { ++told; }) : Pump::watch(ends[0], [&] { ++told; });
        for (int turn = 0; turn < kTurns; ++turn) Pump::processPending();
        EXPECT_EQ(told, once ? 1 : kTurns) << (once ? "once" : "plain");
        // Rearming gives the watch once exactly one more call, 2 in all. For the plain watch it
        // adds nothing: 3 turns and the one below make 4.
        Pump::rearm(ends[0]);
        Pump::processPending();
        EXPECT_EQ(told, once ? 2 : kTurns + 1) << (once ? "once" : "plain");
        // The callback refers to told, which ends with this round, so the watch must be taken off
        // before that.
        Pump::unwatch(ends[0]);
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST_F(DisplayTest, InputThroughTheDesktopArrivesInOrder) {
    MainWindow window;
    window.setGeometry({0, 0, 200, 100});
    window.setState(WindowState::Normal);
    Pump::processPending();
    InputQueue::instance().clear();

    InputEvent press{InputKind::MouseDown, {20, 30}};
    // button is the one this event is about, while buttons tells which are held down at that
    // moment.
    press.button = MouseButton::Left;
    press.buttons = static_cast<uint8_t>(MouseButton::Left);
    injectThroughDesktop(press);
    InputEvent key{InputKind::KeyDown};
    key.key = 'A';
    key.character = U'a';
    injectThroughDesktop(key);
    InputEvent breakKey{InputKind::KeyDown};
    breakKey.key = static_cast<uint16_t>(KeyCode::Pause);
    breakKey.modifiers = kControl;
    injectThroughDesktop(breakKey);
    injectThroughDesktop(InputEvent{InputKind::Close});

    InputQueue& queue = InputQueue::instance();
    // Four events went in and five come out, because the letter gives a key and then a character.
    // The count is asserted first, as the lines below dereference what pop returns, which is empty
    // once the queue is.
    ASSERT_EQ(queue.size(), 5u);
    EXPECT_EQ(queue.pop()->point, (Point{20, 30}));
    EXPECT_EQ(queue.pop()->key, 'A');
    const InputEvent typed = *queue.pop();
    EXPECT_EQ(typed.kind, InputKind::Character);
    EXPECT_EQ(typed.character, U'a');
    // Control with Pause arrives as Cancel, and no character follows it.
    EXPECT_EQ(queue.pop()->key, static_cast<uint16_t>(KeyCode::Cancel));
    EXPECT_EQ(queue.pop()->kind, InputKind::Close);
    // The offscreen display has no X window to embed into, so the call reports failure.
    EXPECT_FALSE(window.embedInto(1));               // only on X
    EXPECT_EQ(window.state(), WindowState::Normal);  // closing is the runtime's decision
}

TEST_F(DisplayTest, TabWithShiftTypesATabAsTabDoes) {
    MainWindow window;
    window.setGeometry({0, 0, 200, 100});
    window.setState(WindowState::Normal);
    Pump::processPending();
    InputQueue::instance().clear();

    // The display gives Tab with Shift a key of its own, with no text.
    InputEvent backTab{InputKind::KeyDown};
    backTab.key = static_cast<uint16_t>(KeyCode::Tab);
    backTab.modifiers = kShift;
    injectThroughDesktop(backTab);

    InputQueue& queue = InputQueue::instance();
    // The key is reported as the plain Tab and is followed by a tab character, which still carries
    // the Shift modifier.
    ASSERT_EQ(queue.size(), 2u);
    const InputEvent down = *queue.pop();
    EXPECT_EQ(down.kind, InputKind::KeyDown);
    EXPECT_EQ(down.key, static_cast<uint16_t>(KeyCode::Tab));
    const InputEvent typed = *queue.pop();
    EXPECT_EQ(typed.kind, InputKind::Character);
    EXPECT_EQ(typed.character, U'\t');
    EXPECT_EQ(typed.modifiers, kShift);
}

TEST_F(DisplayTest, PlayedInputLetsKeysThroughAndAButtonWaitUntilTheOneBeforeIsTaken) {
    MainWindow window;
    window.setGeometry({0, 0, 200, 100});
    window.setState(WindowState::Normal);
    Pump::processPending();
    InputQueue& queue = InputQueue::instance();
    queue.clear();
    const auto mouse = [](InputKind kind) {
        // For a release, button still names the left one, but none is held any longer.
        const auto held = static_cast<uint8_t>(kind == InputKind::MouseDown ? MouseButton::Left : MouseButton::None);
        return InputEvent{.kind = kind, .point = {20, 30}, .button = MouseButton::Left, .buttons = held};
    };
    ScriptedInput::play(mouse(InputKind::MouseDown));
    ScriptedInput::play(mouse(InputKind::MouseUp));
    ScriptedInput::play({.kind = InputKind::KeyDown, .key = 'A', .character = U'a'});
    // Empties the queue, so each call shows only what arrived since the one before.
    const auto kinds = [&] {
        std::vector<InputKind> taken;
        while (const std::optional<InputEvent> event = queue.pop()) taken.push_back(event->kind);
        return taken;
    };

    // The argument says whether the button event before has been taken. With false nothing is
    // delivered, and the press stays pending for the next call.
    EXPECT_FALSE(ScriptedInput::deliver(false));  // a press waits while one is not taken
    EXPECT_TRUE(ScriptedInput::deliver(true));
    EXPECT_EQ(kinds(), std::vector<InputKind>{InputKind::MouseDown});  // the release waits for it
    // Now the release may go, and the key behind it needs no wait of its own, so both arrive in
    // one call. The key again gives two events.
    EXPECT_TRUE(ScriptedInput::deliver(true));
    EXPECT_EQ(kinds(), (std::vector<InputKind>{InputKind::MouseUp, InputKind::KeyDown, InputKind::Character}));
    EXPECT_FALSE(ScriptedInput::pending());
}

TEST_F(DisplayTest, FrameFollowsTheClientSize) {
    MainWindow window;
    window.setGeometry({0, 0, 120, 80});
    window.setState(WindowState::Normal);
    Pump::processPending();
    EXPECT_EQ(window.frame().width(), 120);
    window.setGeometry({0, 0, 150, 90});
    Pump::processPending();
    EXPECT_EQ(window.frame().height(), 90);
    // Other events may lie in the queue too, so it is emptied completely and one resize among them
    // is enough.
    bool resized = false;
    while (auto event = InputQueue::instance().pop()) resized |= event->kind == InputKind::Resize;
    EXPECT_TRUE(resized);
}

TEST_F(DisplayTest, WaitEndsOnWakeOrTimeout) {
    EXPECT_FALSE(Pump::waitForInput(20ms));
    // The pause makes it likely that the wait has already begun when the wake comes from the other
    // thread.
    std::thread waker([] {
        std::this_thread::sleep_for(20ms);
        Pump::wake();
    });
    // A negative time sets no limit. The result is false because a wake is not input.
    EXPECT_FALSE(Pump::waitForInput(-1ms));  // returns only because of the wake
    // A thread that is still joinable when it is destroyed ends the program, so it has to be
    // joined here.
    waker.join();
}

TEST_F(DisplayTest, ClipboardKeepsEveryForm) {
    // The forms are set together in one call and stored as bytes, so the line break and the zero
    // byte must come back unchanged.
    Clipboard::set({{"text/plain", {'a', '\n', 'b'}}, {"application/x-test", {0, 1, 2}}});
    EXPECT_EQ(Clipboard::get("text/plain"), (std::vector<uint8_t>{'a', '\n', 'b'}));
    EXPECT_EQ(Clipboard::get("application/x-test"), (std::vector<uint8_t>{0, 1, 2}));
    // A form that was not set gives nothing; none is made from the others.
    EXPECT_FALSE(Clipboard::get("image/png").has_value());
    Clipboard::clear();
    EXPECT_FALSE(Clipboard::has("application/x-test"));
}

}  // namespace
}  // namespace platform::desktop
