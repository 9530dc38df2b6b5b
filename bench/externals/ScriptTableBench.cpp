// A script in a session reads every cell of a list of 10,000 lines and ten columns through a table object, against a
// command that reads the same cells through the list view on the runtime's thread: the script is to take at most
// four times as long. The ratio is printed at the end.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <thread>

#include "bench/externals/RatioReporter.h"
#include "kesbase/bridge/KesCBList.h"
#include "runtime/interop/CallFrame.h"
#include "runtime/interop/EngineCallback.h"
#include "runtime/interop/ExternalModule.h"
#include "runtime/interop/standin/StandInRuntime.h"
#include "tests/support/Files.h"

namespace {

using namespace pardo;
using namespace pardo::interop;

// Two benchmarks read the same cells, one with a script run by the loaded module and one with a
// KesCBList in C++. Both use a single Fixture, built on first use and kept until the program ends.
// Its constructor fills the list, loads the module, opens a session and then creates the table
// object, which is passed both the session and the list. main() runs the benchmarks under a
// RatioReporter and divides the two times that it kept.
constexpr int kLines = 10'000;
constexpr int kColumns = 10;
constexpr double kLimit = 4.0;

enum Command : int16_t { ScriptNew = 36, ScriptEvaluate = 39, ScriptCreateTableObject = 59 };

// The bounds 10000 and 10 are written out here and have to agree with kLines and kColumns, or the
// two loops read different numbers of cells.
constexpr const char* kReadAll =
    "var n = 0; for (var r = 0; r < 10000; ++r) for (var c = 0; c < 10; ++c) n += table.getValue(c, r).length; n";

ValueParameters::Parameter text(std::string_view value) {
    return {Value::ofText(value), std::nullopt};
}

/// The stand-in runtime with the list and corecmd, and a session in which "table" is the list.
class Fixture {
public:
    Fixture() {
        setRuntimeThread(std::this_thread::get_id());
        std::vector<std::string> names;
        for (int column = 1; column <= kColumns; ++column) names.push_back("c" + std::to_string(column));
        ListValue& list = runtime.list("rows", names);
        for (int line = 1; line <= kLines; ++line) {
            (void)list.appendRow();
            for (int column = 1; column <= kColumns; ++column)
                list.setCellAt(line, column, Value::ofText("cell " + std::to_string(line * kColumns + column)));
        }
        module.emplace(*ExternalModule::describe(test::installedPath("external/corecmd.so")));
        std::string error;
        if (!module->loadDllFunction(error)) throw std::runtime_error(error);
        runtime.variable("session");
        // The command leaves the session's id in the variable passed to it. The id is read back as
        // text, because later commands take it as their first parameter.
        runtime.runCommand(*module, ScriptNew, {runtime.passVariable("session")});
        session = textOf(runtime.value("session"));
        runtime.runCommand(*module, ScriptCreateTableObject,
                           {text(session), text("table"), runtime.passVariable("rows")});
    }

    static std::string textOf(const Value& value) {
        CountedString scratch;
        // Copied into a string of its own, since the view may point into scratch, which ends with
        // this call.
        return std::string(value.peekText(scratch));
    }

    StandInRuntime runtime;
    std::optional<ExternalModule> module;
    std::string session;
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

void ScriptReadsEveryCell(benchmark::State& state) {
    Fixture& shared = fixture();
    for (auto _ : state) {
        shared.runtime.runCommand(
            *shared.module, ScriptEvaluate,
            {text(shared.session), text("read"), text("1"), text(kReadAll), shared.runtime.passVariable("result")});
    }
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
}
BENCHMARK(ScriptReadsEveryCell)->Unit(benchmark::kMillisecond);

void HandlerReadsEveryCell(benchmark::State& state) {
    Fixture& shared = fixture();
    ValueParameters parameters{{}};
    CallFrame frame;
    // The frame refers to a local object and is itself local, so it has to be popped before this
    // function returns.
    frame.parameters = &parameters;
    (void)callFrames().pushFrame(&frame);
    for (auto _ : state) {
        KesCBList view("rows", engineCallback);
        size_t characters = 0;
        for (unsigned row = 0; row < kLines; ++row)
            for (unsigned column = 0; column < kColumns; ++column)
                characters += view.getStringValue(row, column).length();
        benchmark::DoNotOptimize(characters);
    }
    callFrames().popFrame();
    (void)shared;
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
}
BENCHMARK(HandlerReadsEveryCell)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names have to match the reported ones exactly. If a filter leaves one benchmark out, the
    // ratio is 0 and nothing is printed.
    if (const double ratio = reporter.ratio("ScriptReadsEveryCell", "HandlerReadsEveryCell"); ratio > 0)
        std::printf("script / handler: %.2f (at most %.1f)\n", ratio, kLimit);
    benchmark::Shutdown();
    return 0;
}
