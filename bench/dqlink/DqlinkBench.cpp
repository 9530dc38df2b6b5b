// DB Fetch of 1,000,000 rows of five columns from a SQLite file into a list, 10,000 rows a fetch, through the stand-in
// runtime, against the sqlite3 shell writing the same query as CSV into /dev/null. "ratio" is to be at most 2.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "runtime/interop/EngineCallback.h"
#include "runtime/interop/ExternalModule.h"
#include "runtime/interop/standin/StandInRuntime.h"
#include "tests/support/Files.h"

namespace {

using namespace pardo;
using namespace pardo::interop;

// At 10,000 rows a fetch, the million rows take at least 100 fetches.
constexpr int kRows = 1'000'000;
constexpr int kBlock = 10'000;
constexpr const char* kQuery = "SELECT id, name, amount, day, note FROM t";

// The numbers by which runCommand() picks a command of the module, so they have to agree with the
// module's own.
enum Command : int16_t { Connect = 2, Prepare = 11, Bind = 12, Execute = 13, Fetch = 15, GetStatus = 20 };

ValueParameters::Parameter text(std::string_view value) {
    return {Value::ofText(value), std::nullopt};
}

// The text is copied into a string of its own, because the view may point into scratch, which is
// gone on return.
std::string textOf(const Value& value) {
    CountedString scratch;
    return std::string(value.peekText(scratch));
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The SQLite file of the benchmark, made once with the shell.
const std::string& database() {
    // Runs at the first call only. If it throws, the static stays unset and the next call tries
    // again.
    static const std::string file = [] {
        const std::string path = (std::filesystem::temp_directory_path() / "dqlink_bench.db").string();
        // A file left from an earlier run already has table t, and CREATE TABLE would fail on it.
        std::filesystem::remove(path);
        // The recursive query counts i from 1 to kRows. Row 4, for example, is 4, 'name 4', 1.0,
        // '2024-01-05', 'note'.
        const std::string make = "sqlite3 " + path +
                                 " \"CREATE TABLE t AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < " +
                                 std::to_string(kRows) +
                                 ") SELECT i AS id, 'name ' || i AS name, i * 0.25 AS amount, "
                                 "date('2024-01-01', '+' || (i % 365) || ' days') AS day, 'note' AS note FROM n\"";
        if (std::system(make.c_str()) != 0) throw std::runtime_error("sqlite3 could not make the benchmark's file");
        return path;
    }();
    return file;
}

/// Every row of the query through DB Fetch into the list that DB Bind named.
int64_t fetchThroughTheRuntime(StandInRuntime& runtime, ExternalModule& module) {
    runtime.value("handle").setText("");
    runtime.runCommand(
        module, Connect,
        {text("dqsqlite"), text(""), text(database()), text(""), text(""), runtime.passVariable("handle")});
    // Connect leaves the handle in the variable as text, and every later command names its
    // connection by it.
    const std::string handle = textOf(runtime.value("handle"));
    runtime.runCommand(module, Prepare, {text(handle), text(kQuery)});
    runtime.runCommand(module, Execute, {text(handle), text("0"), runtime.passVariable("affected")});
    runtime.list("mapping", {"column"});
    // The five columns stand in the order of the query's.
    runtime.list("block", {"id", "name", "amount", "day", "note"});
    runtime.runCommand(module, Bind, {text(handle), runtime.passVariable("mapping"), runtime.passVariable("block")});
    int64_t rows = 0;
    // The status is read after each fetch, so at least one fetch runs, and the rows of the last
    // block are counted before the loop ends. A row count that is not a number makes stoll()
    // throw.
    do {
        runtime.runCommand(module, Fetch, {text(handle), text(std::to_string(kBlock)), runtime.passVariable("n")});
        rows += std::stoll(textOf(runtime.value("n")));
        runtime.runCommand(module, GetStatus, {text(handle), runtime.passVariable("state")});
    } while (textOf(runtime.value("state")) != "FINISHED");
    return rows;
}

// Loads the module once, then times the full fetch and the shell in turn, three rounds of each.
void FetchIntoAListAgainstTheShell(benchmark::State& state) {
    setRuntimeThread(std::this_thread::get_id());
    std::optional<ExternalModule> module = ExternalModule::describe(test::installedPath("external/dqlink.so"));
    std::string error;
    // With no module the load is not tried, and the message then ends without an error text.
    if (!module || !module->loadDllFunction(error))
        return state.SkipWithError(("dqlink does not load: " + error).c_str());
    // This first call of database() makes the file, so the making is not part of either time.
    const std::string shell = "sqlite3 -csv " + database() + " \"" + kQuery + "\" > /dev/null";
    // The best of three of each, so that a busy machine does not decide the ratio.
    constexpr int kRounds = 3;
    for (auto _ : state) {
        double ours = 1e9;
        double peer = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            // A new runtime for each round, so no variables or lists are carried over from the
            // round before.
            StandInRuntime runtime;
            int64_t rows = 0;
            ours = std::min(ours, seconds([&] { rows = fetchThroughTheRuntime(runtime, *module); }));
            peer = std::min(peer, seconds([&] { benchmark::DoNotOptimize(std::system(shell.c_str())); }));
            // A fetch that missed rows would look fast, so a wrong count ends the benchmark
            // without a ratio.
            if (rows != kRows) return state.SkipWithError(("fetched " + std::to_string(rows) + " rows").c_str());
        }
        // Reports the best fetch time as the iteration's time, in place of the whole loop body,
        // which also contains the shell's runs.
        state.SetIterationTime(ours);
        state.counters["dqlink_s"] = ours;
        state.counters["sqlite3_s"] = peer;
        state.counters["ratio"] = ours / peer;
    }
}
// One iteration is enough, as it already holds the three rounds. Manual time makes the library
// take the value from SetIterationTime().
BENCHMARK(FetchIntoAListAgainstTheShell)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
