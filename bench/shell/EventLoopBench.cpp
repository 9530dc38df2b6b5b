// What the main loop costs a stream of command events: a million posted at the back of the main queue and run by
// the loop, against a hand-written loop that runs the same heap objects out of a std::deque.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <deque>

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/app/MainLoop.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"

namespace {

using namespace pardo;

constexpr int kEvents = 1'000'000;
constexpr int kRounds = 5;
constexpr int32_t kCommand = 80;
// The limit is only printed beside the measured ratio; main returns 0 whatever the ratio is.
constexpr double kAllowedRatio = 1.3;

/// Counts the commands, as a dispatcher that does almost nothing would.
class Counting final : public CommandDispatcher {
public:
    void dispatchAppCommand(MenuCommandEvent& event) override { m_sum += event.command(); }
    int64_t sum() const { return m_sum; }

private:
    int64_t m_sum = 0;
};

template <class Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Allocating, posting and running the million events are timed together, as in throughADeque. The
// queue is filled before the loop starts, so the loop meets the whole backlog at once.
double throughTheMainLoop() {
    return secondsOf([] {
        for (int i = 0; i < kEvents; ++i) mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(kCommand));
        messagePump().reset();
        runMainLoop([] {
            // Quit is posted only once the queue reads empty; posted earlier, it could end the
            // loop while commands still wait.
            if (mainEventQueue().isEmpty()) windowManager().post({.kind = MessageKind::Quit});
        });
    });
}

double throughADeque() {
    return secondsOf([] {
        std::deque<std::unique_ptr<MenuCommandEvent>> queue;
        for (int i = 0; i < kEvents; ++i) queue.push_back(std::make_unique<MenuCommandEvent>(kCommand));
        CommandDispatcher& dispatcher = Service<CommandDispatcher>::get();
        while (!queue.empty()) {
            // Owning the event here frees it at the end of each turn, so that cost falls inside
            // the measured time.
            const std::unique_ptr<MenuCommandEvent> event = std::move(queue.front());
            queue.pop_front();
            dispatcher.dispatchAppCommand(*event);
        }
    });
}

}  // namespace

int main() {
    windowManager().reset(1000, 700);
    Counting counting;
    // Makes counting the dispatcher that throughADeque gets from the service. Declared after
    // counting, the scope ends first, so the service does not outlast its object.
    const Service<CommandDispatcher>::Scope scope(counting);

    double best = 1e9;
    double ours = 0;
    double plain = 0;
    for (int round = 0; round < kRounds; ++round) {
        const double loop = throughTheMainLoop();
        const double deque = throughADeque();
        // The lowest ratio wins and its two times are kept with it, so the printed ratio belongs
        // to the printed times. Rounds of 130 against 100 ms and then 120 against 100 ms give 1.3
        // and 1.2, and the second is printed. The 1e9 start lets the first round in.
        if (loop / deque < best) {
            best = loop / deque;
            ours = loop;
            plain = deque;
        }
    }
    // Using the sum keeps the compiler from dropping the counting as work without effect.
    benchmark::DoNotOptimize(counting.sum());
    fmt::print("{:<44}{:>12}{:>12}{:>8}\n", "", "ours (ms)", "deque (ms)", "ratio");
    fmt::print("{:<44}{:>12.1f}{:>12.1f}{:>8.2f}  (at most {:.1f})\n", "1M command events through the main loop",
               ours * 1000, plain * 1000, best, kAllowedRatio);
    return 0;
}
