// What a script engine costs its host: starting, one crossing to its thread, and the calls that a row makes.
// Scripts run on the engine's thread, so the time is that of the whole process.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "kesbase/parse/script/CKesScript.h"

namespace {

constexpr int64_t kRowsPerBlock = 1000;

void evaluateOrSkip(benchmark::State& state, CKesScript& engine, const KesString& text) {
    if (!engine.evaluate("bench", 1, text)) state.SkipWithError(engine.getLastErrorText().c_str());
}

void startEngine(benchmark::State& state) {
    for (auto _ : state) {
        CKesScript engine;
        evaluateOrSkip(state, engine, "1");
    }
}
BENCHMARK(startEngine)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void crossToEngine(benchmark::State& state) {
    CKesScript engine;
    engine.initialize();
    for (auto _ : state) evaluateOrSkip(state, engine, "1");
}
BENCHMARK(crossToEngine)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// `cell` is a native accessor; `plain` is the peer, an ordinary variable with the same text.
void rowsOf(benchmark::State& state, const char* statement) {
    static constexpr std::u16string_view kDate = u"2005-09-14";
    CKesScript engine;
    engine.setGlobal("plain", KesString(kDate));
    engine.defineAccessor(
        "", "cell", [](kes::ScriptCall& call) { call.setResultText(kDate); },
        [](kes::ScriptCall& call) { benchmark::DoNotOptimize(call.units(0)); });
    const KesString loop = kes::format("for (var row = 0; row < {}; row++) {};", kRowsPerBlock, statement);
    for (auto _ : state) evaluateOrSkip(state, engine, loop);
    state.SetItemsProcessed(state.iterations() * kRowsPerBlock);
}
BENCHMARK_CAPTURE(rowsOf, plainVariable, "result = plain.toUpperCase()")->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(rowsOf, nativeAccessor, "cell = cell.toUpperCase()")->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(rowsOf, dateFunction, "uYear(plain)")->MeasureProcessCPUTime();

}  // namespace
