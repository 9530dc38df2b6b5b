// What logging costs its callers. A disabled trace is set against a bare test of a flag.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "kesbase/foundation/log/Log.h"
#include "tests/support/Files.h"

namespace {

// Measures a test of a flag, two disabled trace macros and the writing of entries to the log file.
// bareBranch is the baseline for the two traces. The main function points the log's home at a
// temporary folder before any benchmark runs.
constexpr int64_t kEntriesPerFlush = 10'000;

void bareBranch(benchmark::State& state) {
    static std::atomic<bool> enabled = false;
    // Letting the address escape makes the compiler assume the flag may change, so the load and
    // test stay in the loop.
    benchmark::DoNotOptimize(&enabled);
    for (auto _ : state) {
        if (enabled.load(std::memory_order_relaxed)) std::abort();
    }
}
BENCHMARK(bareBranch);

void disabledTrace(benchmark::State& state) {
    for (auto _ : state) KES_TRACE(1, "Row %s", std::to_string(state.iterations()));
}
BENCHMARK(disabledTrace);

void disabledCallTrace(benchmark::State& state) {
    for (auto _ : state) {
        KES_TRACE_CALL("%s", std::to_string(state.iterations()));
    }
}
BENCHMARK(disabledCallTrace);

void entriesToFile(benchmark::State& state) {
    for (auto _ : state) {
        for (int64_t row = 0; row < kEntriesPerFlush; ++row) KES_LOG_INFO("Row %d of table '%s'", row, "orders");
        globalLog().queue_flush();
        globalLog().truncate();
    }
    // Counts entries rather than iterations: 3 iterations make 30,000 items.
    state.SetItemsProcessed(state.iterations() * kEntriesPerFlush);
}
BENCHMARK(entriesToFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    static const test::TempDir home;  // Static, so that it outlives the log's last flush.
    ::setenv("QUELVANE_HOME", home.path().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
