// Fills a table of ten columns with short cells and reads it back, against a vector of strings per column.
// A table should take no longer than the vectors, and ten times the rows at most twelve times as long, up to ten
// million rows.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/ColumnWriter.h"

namespace {

constexpr size_t kColumns = 10;
constexpr std::array<std::string_view, 7> kTexts = {"DE", "1042", "bolt", "19.25", "washer", "2024-02", "x"};

std::string_view textAt(size_t column, size_t row) {
    return kTexts[(column + row) % kTexts.size()];
}

/// Left alone, the allocator gives small runs the pages of the run before and large runs fresh ones, and page faults
/// would decide the comparison. So both sizes are measured both ways: all pages fresh, and all pages used before.
void prepareHeap(benchmark::State& state) {
    constexpr size_t kPagesUsedBefore = size_t{1} << 30;
    state.PauseTiming();
    if (state.range(1) == 0) {
        malloc_trim(0);
    } else {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        benchmark::DoNotOptimize(std::vector<char>(kPagesUsedBefore, 1).data());
    }
    state.ResumeTiming();
}

template <typename Visit>
void forEachCell(const benchmark::State& state, Visit visit) {
    const auto rows = static_cast<size_t>(state.range(0));
    for (size_t row = 0; row < rows; ++row) {
        for (size_t column = 0; column < kColumns; ++column) visit(column, row);
    }
}

void vectorsOfStrings(benchmark::State& state) {
    for (auto _ : state) {
        prepareHeap(state);
        std::vector<std::vector<std::string>> columns(kColumns);
        size_t letters = 0;
        forEachCell(state, [&](size_t column, size_t row) { columns[column].emplace_back(textAt(column, row)); });
        forEachCell(state, [&](size_t column, size_t row) { letters += columns[column][row].size(); });
        benchmark::DoNotOptimize(letters);
    }
}

void tableByColumnViews(benchmark::State& state) {
    for (auto _ : state) {
        prepareHeap(state);
        CKesMemTable table(kColumns);
        auto writers = kes::writersOf(table);
        auto readers = kes::readersOf(table);
        size_t letters = 0;
        forEachCell(state, [&](size_t column, size_t row) { writers[column].setText(row, textAt(column, row)); });
        table.setRowCount(static_cast<size_t>(state.range(0)));
        forEachCell(state, [&](size_t column, size_t row) { letters += readers[column].utf8(row).size(); });
        benchmark::DoNotOptimize(letters);
    }
}

void tableCellByCell(benchmark::State& state) {
    for (auto _ : state) {
        prepareHeap(state);
        CKesMemTable table;
        size_t letters = 0;
        forEachCell(state, [&](size_t column, size_t row) { table.setValue(column, row, textAt(column, row).data()); });
        forEachCell(state,
                    [&](size_t column, size_t row) { letters += table.getKesStringValue(column, row).length(); });
        benchmark::DoNotOptimize(letters);
    }
}

/// The strings of ten million rows would take some gigabytes, and their tables more than the pages used before, so
/// only tables on fresh pages are measured that far.
template <int kWarm, int64_t kMostRows>
void rowCounts(benchmark::internal::Benchmark* benchmark) {
    std::vector<int64_t> rows = {100'000, 1'000'000};
    if (kMostRows > rows.back()) rows.push_back(kMostRows);
    benchmark->ArgNames({"rows", "warm"})->ArgsProduct({rows, {kWarm}});
    benchmark->Iterations(3)->Unit(benchmark::kMillisecond);
}

constexpr int64_t kStringRows = 1'000'000;
constexpr int64_t kTableRows = 10'000'000;

BENCHMARK(vectorsOfStrings)->Apply(rowCounts<0, kStringRows>);
BENCHMARK(tableByColumnViews)->Apply(rowCounts<0, kTableRows>);
BENCHMARK(tableCellByCell)->Apply(rowCounts<0, kTableRows>);
// Last, since the allocator keeps the settings that these give it.
BENCHMARK(vectorsOfStrings)->Apply(rowCounts<1, kStringRows>);
BENCHMARK(tableByColumnViews)->Apply(rowCounts<1, kStringRows>);
BENCHMARK(tableCellByCell)->Apply(rowCounts<1, kStringRows>);

}  // namespace
