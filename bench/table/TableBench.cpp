// Fills a table of ten columns with short cells and reads it back, against a vector of strings per column.
// A table should take no longer than the vectors, and ten times the rows at most twelve times as long.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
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

/// Small runs would otherwise reuse the pages of the run before, which large runs never can.
void startCold(benchmark::State& state) {
    state.PauseTiming();
    malloc_trim(0);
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
        startCold(state);
        std::vector<std::vector<std::string>> columns(kColumns);
        size_t letters = 0;
        forEachCell(state, [&](size_t column, size_t row) { columns[column].emplace_back(textAt(column, row)); });
        forEachCell(state, [&](size_t column, size_t row) { letters += columns[column][row].size(); });
        benchmark::DoNotOptimize(letters);
    }
}

void tableByColumnViews(benchmark::State& state) {
    for (auto _ : state) {
        startCold(state);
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
        startCold(state);
        CKesMemTable table;
        size_t letters = 0;
        forEachCell(state, [&](size_t column, size_t row) { table.setValue(column, row, textAt(column, row).data()); });
        forEachCell(state,
                    [&](size_t column, size_t row) { letters += table.getKesStringValue(column, row).length(); });
        benchmark::DoNotOptimize(letters);
    }
}

void rowCounts(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100'000)->Arg(1'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK(vectorsOfStrings)->Apply(rowCounts);
BENCHMARK(tableByColumnViews)->Apply(rowCounts);
BENCHMARK(tableCellByCell)->Apply(rowCounts);

}  // namespace
