// How soon a project stops: after one of its components fails, and after a cancel from outside. Three components
// pass blocks on for ever until then; the time ends when execute() has joined every thread.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <future>

#include "tests/tessnode/support/TestProject.h"

namespace {

using QRNClasses::CComponent;
using Clock = std::chrono::steady_clock;

/// Enough for every thread to be busy passing blocks on.
constexpr int kStepsBeforeStopping = 1000;

void failIn(benchmark::State& state, const char* culprit) {
    for (auto _ : state) {
        std::atomic<int> steps = 0;
        std::atomic<Clock::time_point> failedAt;
        test::TestProject project;
        test::addEndlessChain(project, [&](CComponent& self) {
            if (self.getName() != culprit || ++steps != kStepsBeforeStopping) return;
            failedAt = Clock::now();
            self.fail("it broke");
        });
        QRNClasses::CProject& loaded = project.load();
        if (!loaded.bind() || !loaded.prepare()) state.SkipWithError("the project did not start");

        if (loaded.execute()) state.SkipWithError("the failure went unnoticed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - failedAt.load()).count());
    }
}
BENCHMARK_CAPTURE(failIn, first, "first")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(failIn, middle, "middle")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(failIn, last, "last")->UseManualTime()->Unit(benchmark::kMicrosecond);

void cancelFromOutside(benchmark::State& state) {
    for (auto _ : state) {
        std::atomic<int> steps = 0;
        std::promise<void> busy;
        test::TestProject project;
        test::addEndlessChain(project, [&](CComponent&) {
            if (++steps == kStepsBeforeStopping) busy.set_value();
        });
        QRNClasses::CProject& loaded = project.load();
        if (!loaded.bind() || !loaded.prepare()) state.SkipWithError("the project did not start");
        auto run = std::async(std::launch::async, [&] { return loaded.execute(); });
        busy.get_future().wait();

        const Clock::time_point cancelledAt = Clock::now();
        loaded.cancel();
        if (run.get()) state.SkipWithError("the cancel went unnoticed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - cancelledAt).count());
    }
}
BENCHMARK(cancelFromOutside)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
