/*
 * Runs window timers against a hand-moved clock and counts the timer messages that fall due, so no
 * test waits for real time. One test starts this same program again, because the numbering of
 * timers from one shows only in a fresh process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "runtime/desktop/windows/Message.h"
#include "runtime/shell/objects/WindowTimer.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// Where the child test writes the id of its first timer.
constexpr const char* kIdFileVariable = "QUELVANE_TIMER_ID_FILE";

/// A window of the offscreen desk and a clock that moves only when told to.
class WindowTimers : public testing::Test {
protected:
    WindowTimers() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        windowManager().setClock(&clock);
        window = windowManager().create({}, {10, 10, 110, 110});
    }
    ~WindowTimers() override {
        // The window goes first, then the clock is taken out of the window manager, which must not
        // hold on to a member that is about to be destroyed.
        windowManager().destroy(window);
        windowManager().setClock(nullptr);
    }
    /// The timer messages due now, taken from the queue.
    int firedFor(uint32_t id) {
        // Each call empties the queue of due timer messages. Those of other ids are taken out too
        // and not counted, so they are lost to a later call.
        int fired = 0;
        const MessageFilter timers{.first = MessageKind::Timer, .last = MessageKind::Timer};
        while (const std::optional<Message> due = windowManager().peek(timers))
            if (due->kind == MessageKind::Timer && due->window == window && due->value == id) ++fired;
        return fired;
    }

    kit::Desk desk;
    ManualClock clock;
    WindowId window = 0;
};

TEST_F(WindowTimers, ALongIntervalIsCutToTheLongestOne) {
    WindowTimer timer;
    timer.start(window, 70000);
    EXPECT_TRUE(timer.started());
    EXPECT_EQ(timer.interval(), 65535);
    // One millisecond short of the limit nothing may fire. The next one completes 65535, and
    // another full interval shows that the timer repeats.
    clock.advance(65534);
    EXPECT_EQ(firedFor(timer.id()), 0);
    clock.advance(1);
    EXPECT_EQ(firedFor(timer.id()), 1);
    clock.advance(65535);
    EXPECT_EQ(firedFor(timer.id()), 1);
    timer.stop();
    clock.advance(65535);
    EXPECT_EQ(firedFor(timer.id()), 0);
}

TEST_F(WindowTimers, IdsCountFromOneInEachProcess) {
    const test::TempDir folder;
    const auto file = folder / "id.txt";
    const test::Outcome outcome = test::run(
        {{"/proc/self/exe", "--gtest_filter=WindowTimers.FirstTimerOfAProcess"}, {{kIdFileVariable, file.string()}}});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    // Stays 0 when the child wrote no file, which then fails the comparison with 1.
    int32_t id = 0;
    std::ifstream(file) >> id;
    EXPECT_EQ(id, 1);
    WindowTimer one, two;
    one.start(window, 100);
    two.start(window, 100);
    EXPECT_EQ(two.id(), one.id() + 1);
}

/// The second process of the test above: its first timer's id.
TEST_F(WindowTimers, FirstTimerOfAProcess) {
    const char* file = std::getenv(kIdFileVariable);
    if (!file) GTEST_SKIP() << "runs as the child of IdsCountFromOneInEachProcess";
    WindowTimer timer;
    timer.start(window, 100);
    // The stream is a temporary and closes at the end of the statement, so the id is in the file
    // before the child ends.
    std::ofstream(file) << timer.id();
}

TEST_F(WindowTimers, ATimerOfAWindowThatIsNotThereNeverRuns) {
    WindowTimer timer;
    timer.start(window + 1000, 100);
    EXPECT_FALSE(timer.started());
    clock.advance(100);
    EXPECT_EQ(firedFor(timer.id()), 0);
    // Stopping a timer that never started has to be allowed and leave it stopped.
    timer.stop();
    EXPECT_FALSE(timer.started());
}

}  // namespace
}  // namespace pardo
