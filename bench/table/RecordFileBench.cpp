// Reads and writes quoted UTF-8 CSV in blocks of 1000 rows on one thread, against Miller reading the same file.
// Either should take at most 0.4 of Miller's time.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kesbase/parse/split/CKesFileSplitter.h"
#include "tests/support/Subprocess.h"

namespace {

// The reading and writing benchmarks share one generated orders file and the same splitter
// settings. The file is made on first use, before a timing loop starts. Reading walks it to the
// end and checks the row count, while writing cycles through blocks loaded beforehand, so that no
// parsing is timed.
constexpr size_t kRows = 2'000'000;
constexpr size_t kBlockRows = 1000;

const test::TempDir& folder() {
    static const test::TempDir instance;
    return instance;
}

const std::filesystem::path& ordersFile() {
    // The lambda runs once, on the first call, so later benchmarks reuse the file.
    static const std::filesystem::path path = [] {
        const std::string maker = test::sourcePath("bench/make-orders");
        test::writeFile(folder() / "orders.csv", test::run({{maker, std::to_string(kRows)}, {}, {}}).output);
        return folder() / "orders.csv";
    }();
    return path;
}

void configure(CKesFileSplitter& splitter, const std::filesystem::path& file) {
    splitter.setFile(KesString::fromUtf8(file.string()));
    splitter.setOption("coldelim", ",");
    for (const char* option : {"header", "usecolquote", "UNICODE"}) splitter.setOption(option, "1");
}

void millerReads(benchmark::State& state) {
    // Miller's `nothing` verb drops every record, so parsing is timed without the cost of output.
    const test::Command command{{"mlr", "--csv", "nothing", ordersFile()}, {}, {}};
    for (auto _ : state) {
        if (test::run(command).exitCode != 0) state.SkipWithError("mlr failed");
    }
}

void readBlocks(benchmark::State& state) {
    CKesFileSplitter reader;
    configure(reader, ordersFile());
    CKesMemTable block;
    for (auto _ : state) {
        size_t rows = 0;
        while (reader.read(block, kBlockRows)) rows += block.getRowCount();
        // The next iteration expects kRows again without another setFile, so a read after close
        // has to start from the top.
        reader.close();
        if (rows != kRows) state.SkipWithError("rows are missing");
    }
}

void writeBlocks(benchmark::State& state) {
    constexpr size_t kDistinctBlocks = 20;
    CKesFileSplitter reader;
    configure(reader, ordersFile());
    std::vector<CKesMemTable> blocks(kDistinctBlocks);
    for (CKesMemTable& block : blocks) reader.read(block, kBlockRows);

    CKesFileSplitter writer;
    configure(writer, folder() / "written.csv");
    for (auto _ : state) {
        // 2,000,000 / 1000 gives 2000 writes, so each of the 20 blocks is written 100 times.
        for (size_t i = 0; i < kRows / kBlockRows; ++i) writer.write(blocks[i % blocks.size()], 0);
        writer.close();
        state.PauseTiming();
        // Removed off the clock, so that each iteration begins without the file.
        std::filesystem::remove(folder() / "written.csv");
        state.ResumeTiming();
    }
}

void timing(benchmark::internal::Benchmark* benchmark) {
    // Miller runs as a child process, whose work this process's CPU time would miss; hence wall
    // time.
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

BENCHMARK(millerReads)->Apply(timing);
BENCHMARK(readBlocks)->Apply(timing);
BENCHMARK(writeBlocks)->Apply(timing);

}  // namespace
