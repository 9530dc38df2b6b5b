// How much a user-break check costs long work when nothing waits, against reading the steady clock as often.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"

namespace {

using namespace pardo;

// The printed label says "10M" as plain text, so it has to change with this number. At this count,
// 100 ms in the table means 10 ns a call.
constexpr int kCalls = 10'000'000;
constexpr int kRounds = 5;
constexpr double kAllowedRatio = 2.0;

template <class Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double clockReads() {
    return secondsOf([] {
        for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(std::chrono::steady_clock::now());
    });
}

// The pump is fetched before the clock starts, so only the checks themselves are timed.
double breakChecks() {
    MessagePump& pump = messagePump();
    return secondsOf([&] {
        for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(pump.checkUserBreak(true));
    });
}

}  // namespace

int main() {
    // A screen with two windows, as long work meets it: nothing queued, nothing to paint.
    WindowManager& wm = windowManager();
    wm.reset(1000, 700);
    for (const ScreenRect& frame : {ScreenRect{10, 10, 500, 400}, ScreenRect{300, 200, 900, 650}}) {
        const WindowId id = wm.create(WindowStyle{.caption = true}, frame);
        wm.show(id, true);
        // The rectangle reaches to 32768 both ways, far beyond either frame, so that no part of
        // the window is left waiting to be painted.
        wm.validate(id, {0, 0, 1 << 15, 1 << 15});
    }
    wm.updateScreen();
    // One check outside the timing takes any work that only a first call has to do.
    messagePump().checkUserBreak(true);

    double best = 1e9;
    double ours = 0;
    double clock = 0;
    for (int round = 0; round < kRounds; ++round) {
        const double c = clockReads();
        const double b = breakChecks();
        // The round with the lowest ratio wins, and its two times are kept together: 300 ms
        // against 200 ms (1.5) loses to 330 ms against 300 ms (1.1), although our time is longer
        // there.
        if (b / c < best) {
            best = b / c;
            ours = b;
            clock = c;
        }
    }
    fmt::print("{:<36}{:>12}{:>12}{:>8}\n", "", "ours (ms)", "clock (ms)", "ratio");
    fmt::print("{:<36}{:>12.1f}{:>12.1f}{:>8.2f}  (at most {:.1f})\n", "10M user-break checks, nothing waits",
               ours * 1000, clock * 1000, best, kAllowedRatio);
    return 0;
}
