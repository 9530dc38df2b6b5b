// The debugger's test before each method line: a loop of 10,000,000 assignment lines run from its loaded lines with
// the debugger off, against the same loop built without the test; and with the debugger on, 2000 break points in
// another method and nothing to stop, against the debugger off.

#include <fmt/format.h>

#include <memory>
#include <string>

#include "bench/windows/BenchLibrary.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace {

using namespace pardo;

constexpr int kTurns = 4;
constexpr int kBreakPoints = 2000;
constexpr int kBreakPointAction = 3101;
constexpr int kDeskWidth = 640;
constexpr int kDeskHeight = 480;
constexpr double kAllowedOffRatio = 1.02;
constexpr double kAllowedOnRatio = 1.5;

/// Two assignments a pass, 5,000,000 passes; method 2 is where the break points lie.
constexpr const char* kLibrary = R"(class 5 Loop
    variables
        Class variable a (Number) = 0
        Class variable i (Long integer) = 0
    method 1 1 Run
        Calculate a as 0
        For i from 1 to 5000000 step 1
            Calculate a as a+1
            Calculate a as a-1
        End for
    method 2 2 Elsewhere
        Calculate a as 1
)";

[[gnu::noinline]] double runLoop(Library& library, ClassNumber number, bool withTest) {
    auto instance = std::make_unique<MethodInstance>(&library, number, 1);
    const auto start = std::chrono::steady_clock::now();
    const int16_t result = withTest ? instance->execute() : instance->executeWithoutDebugger();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != result_code::kMethodEnded) fmt::print("the loop ended with {}\n", result);
    return seconds;
}

/// The debugger on, with break points on lines that the loop never runs.
void startDebugger(Library& library, ClassNumber number) {
    MethodDebugger& debugger = methodDebugger();
    debugger.start(library);
    for (int n = 1; n <= kBreakPoints; ++n) {
        debugger.setSelection({libraryIds().idOf(library), number, 2, n, false});
        (void)debugger.performAction(kBreakPointAction);
    }
}

}  // namespace

int main() {
    if (!openBenchDesk("line-hook-bench", kDeskWidth, kDeskHeight)) return 1;
    BenchLibrary made("line-hook-bench.lbs", kLibrary);
    if (!made.ready()) return 1;
    MethodExecutionServices execution;
    Service<DebuggerLink>::Scope link(methodDebugger());
    LibraryFile& library = made.library();
    const ClassNumber loop = library.findClass("Loop", {})->number;
    double without = 1e9, off = 1e9, on = 1e9;
    for (int turn = 0; turn < kTurns; ++turn) {
        // Each goes first in turn, so that neither gains by the other's warming.
        if (turn % 2 == 0) without = std::min(without, runLoop(library, loop, false));
        off = std::min(off, runLoop(library, loop, true));
        if (turn % 2 == 1) without = std::min(without, runLoop(library, loop, false));
    }
    startDebugger(library, loop);
    for (int turn = 0; turn < kTurns; ++turn) on = std::min(on, runLoop(library, loop, true));
    methodDebugger().stop();
    fmt::print("{:<72}{:>10}{:>10}{:>8}\n", "", "ours (ms)", "base (ms)", "ratio");
    fmt::print("{:<72}{:>10.1f}{:>10.1f}{:>8.3f}  (at most {:.2f})\n",
               "line hook off: 10,000,000 lines, against the loop built without it", off * 1000, without * 1000,
               off / without, kAllowedOffRatio);
    fmt::print("{:<72}{:>10.1f}{:>10.1f}{:>8.3f}  (at most {:.2f})\n",
               "line hook on: 2000 break points elsewhere, against the debugger off", on * 1000, off * 1000, on / off,
               kAllowedOnRatio);
    return 0;
}
