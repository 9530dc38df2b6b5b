// A list of five mixed columns against a std::vector of structs doing the same work: building it, reading every cell,
// and sorting on a text and a number. The list is to take at most four times as long, at every size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/lists/RowOrder.h"
#include "runtime/foundation/lists/RowReader.h"

namespace {

using namespace pardo;

// Pairs of benchmarks do the same work on a vector of Invoice and on a ListValue, and further ones
// time the list alone. buildVector() and buildList() each draw from a new Invoices, which restarts
// the same sequence, so both containers hold equal rows. The scans add up the fields in a Totals,
// which gives each read a use. The sorts restore the unsorted rows with the clock paused, since a
// round leaves its rows in order. sizes() gives the benchmarks their row counts.
constexpr int kNameLength = 20;
// These are the list's column numbers, which start at 1. They have to follow the order in which
// buildList() defines the columns.
enum Column { Id = 1, Name, Amount, Day, Paid };

struct Invoice {
    int32_t id;
    std::string name;
    double amount;
    DateTime day;
    bool paid;
};

/// The same rows each time, made as cheaply as they can be so that the making does not hide the work.
class Invoices {
public:
    struct Fields {
        int32_t id;
        // A view into the static table of names, so it stays valid after the Invoices object is
        // gone.
        std::string_view name;
        double amount;
        DateTime day;
        bool paid;
    };

    Fields next() {
        // A linear congruential step that wraps modulo 2^64, which unsigned arithmetic defines.
        m_state = m_state * 6364136223846793005U + 1442695040888963407U;
        // Keeps the upper 31 bits, so the id made from them is never negative.
        const auto bits = static_cast<uint32_t>(m_state >> 33);
        // The remainder is taken before the division: bits of 1234567 give 234567 / 100.0 =
        // 2345.67. Years run from 1990 to 2021, months from 1 to 8 and days from 1 to 16, so each
        // combination is a real date.
        return {static_cast<int32_t>(bits), names()[bits % kNameCount], bits % 1000000 / 100.0,
                DateTime::ofDate(1990 + bits % 32, 1 + bits % 8, 1 + bits % 16), bits % 3 == 0};
    }

private:
    static constexpr size_t kNameCount = 4096;

    static const std::vector<std::string>& names() {
        static const std::vector<std::string> table = [] {
            // The fixed seed gives the same names in each run of the program.
            std::mt19937 random(1);
            std::vector<std::string> made(kNameCount);
            for (std::string& name : made) {
                // The remainder is 0 to 12, so a name has 8 to 20 letters. It is never empty,
                // which Totals::add() relies on, and never longer than its column.
                name.resize(8 + random() % (kNameLength - 7));
                for (char& letter : name) letter = static_cast<char>('a' + random() % 26);
            }
            return made;
        }();
        return table;
    }

    uint64_t m_state = 1;
};

std::vector<Invoice> buildVector(int64_t count) {
    std::vector<Invoice> rows;
    Invoices source;
    for (int64_t i = 0; i < count; ++i) {
        const Invoices::Fields row = source.next();
        rows.push_back({row.id, std::string(row.name), row.amount, row.day, row.paid});
    }
    return rows;
}

std::unique_ptr<ListValue> buildList(int64_t count) {
    auto list = std::make_unique<ListValue>();
    for (const TypeDesc& type :
         {TypeDesc{DataType::Integer}, TypeDesc{DataType::Character, 0, kNameLength}, TypeDesc{DataType::Number, 2},
          TypeDesc{DataType::Date, date_format::kFrom1980}, TypeDesc{DataType::Boolean}})
        list->defineColumn(0, ItemRef(), type);
    Invoices source;
    // Rows are numbered from 1. A failed append ends the loop and leaves a shorter list.
    for (int32_t row = 1; row <= count && list->appendRow() == ErrorCode::None; ++row) {
        const Invoices::Fields fields = source.next();
        list->setCellAt(row, Id, Value::ofInt(fields.id));
        list->setCellAt(row, Name, Value::ofText(fields.name));
        list->setCellAt(row, Amount, Value::ofNumber(fields.amount));
        list->setCellAt(row, Day, Value::ofDate(fields.day));
        list->setCellAt(row, Paid, Value::ofBoolean(fields.paid));
    }
    list->loadRow(ListValue::kNoRow);
    return list;
}

/// What a scan works out from every field of every row.
struct Totals {
    int64_t whole = 0;
    double amount = 0;

    void add(int32_t id, std::string_view name, double rowAmount, const DateTime& day, bool paid) {
        // back() needs a name of at least one letter. Taking the length and the last letter makes
        // a scan reach the text itself.
        whole += id + std::ssize(name) + name.back() + day.year + day.month + day.day + paid;
        amount += rowAmount;
    }
};

class ByNameAndId : public RowOrder {
public:
    // 20 bytes for the name and 4 for the id, 24 in all.
    size_t keyLength() const override { return kNameLength + sizeof(int32_t); }
    void writeSortKey(ListValue& list, int32_t row, MutableBytes key) override {
        list.getCellValue(row, Id, DataType::AsStored, kNoSubtype, m_cell);
        // The id goes behind the name, so it decides only between equal names. With the high byte
        // first, ids that are not negative compare as bytes in the same order as they do as
        // numbers. It is stored before m_cell is reused for the name.
        storeBig<int32_t>(key, kNameLength, m_cell.getInt());
        list.getCellValue(row, Name, DataType::AsStored, kNoSubtype, m_cell);
        copyBytes(m_cell.bytes(), key.first(kNameLength));
    }

private:
    Value m_cell;
};

void vectorBuild(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(buildVector(state.range(0)));
}

void listBuild(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(buildList(state.range(0)));
}

void vectorScan(benchmark::State& state) {
    const std::vector<Invoice> rows = buildVector(state.range(0));
    for (auto _ : state) {
        Totals totals;
        for (const Invoice& row : rows) totals.add(row.id, row.name, row.amount, row.day, row.paid);
        benchmark::DoNotOptimize(totals);
    }
}

void listScan(benchmark::State& state) {
    const auto list = buildList(state.range(0));
    Value scratch;
    for (auto _ : state) {
        Totals totals;
        for (int32_t row = 1; row <= list->rowCount(); ++row) {
            // The reader moves on by one column with each call, so the calls have to follow the
            // column order. The first four results go into locals because C++ leaves the order in
            // which arguments are evaluated open.
            RowReader cells(*list, row);
            const int32_t id = cells.nextInt();
            // The view may point into scratch, which is declared outside the loop and so outlives
            // its use in add().
            const std::string_view name = cells.nextText(scratch);
            const double amount = cells.nextNumber();
            const DateTime day = cells.nextDate();
            totals.add(id, name, amount, day, cells.nextBoolean() == BooleanState::True);
        }
        benchmark::DoNotOptimize(totals);
    }
}

/// The same through the general call, which makes a Value of every cell.
void listScanByCell(benchmark::State& state) {
    const auto list = buildList(state.range(0));
    // Indexed by column number, so there are six elements and element 0 stays unused. The values
    // are reused from row to row.
    std::array<Value, Paid + 1> cells;
    for (auto _ : state) {
        Totals totals;
        for (int32_t row = 1; row <= list->rowCount(); ++row) {
            for (int column = Id; column <= Paid; ++column)
                list->getCellValue(row, column, DataType::AsStored, kNoSubtype, cells[column]);
            totals.add(cells[Id].getInt(), asText(cells[Name].bytes()), cells[Amount].getNumber(), cells[Day].getDate(),
                       cells[Paid].getBoolean() == BooleanState::True);
        }
        benchmark::DoNotOptimize(totals);
    }
}

void vectorSort(benchmark::State& state) {
    const std::vector<Invoice> unsorted = buildVector(state.range(0));
    std::vector<Invoice> rows;
    for (auto _ : state) {
        state.PauseTiming();
        rows = unsorted;
        state.ResumeTiming();
        // Compares names first and ids on a tie, the same order that ByNameAndId writes into its
        // keys.
        std::ranges::sort(
            rows, [](const Invoice& a, const Invoice& b) { return std::tie(a.name, a.id) < std::tie(b.name, b.id); });
    }
}

void listSort(benchmark::State& state) {
    const auto unsorted = buildList(state.range(0));
    ListValue list;
    ByNameAndId order;
    for (auto _ : state) {
        state.PauseTiming();
        // Sorting changes the list in place, so each round needs a fresh copy. The copying is kept
        // off the clock.
        list.copyFrom(*unsorted);
        state.ResumeTiming();
        if (list.sortRows(order, false) != ErrorCode::None) state.SkipWithError("The sort failed.");
    }
}

/// Lengthens the first row and deletes it until none is left, which is quadratic if later rows have to move.
void listEditAndDeleteFromFront(benchmark::State& state) {
    const auto full = buildList(state.range(0));
    const Value longest = Value::ofText(std::string(kNameLength, 'x'));
    ListValue list;
    for (auto _ : state) {
        state.PauseTiming();
        list.copyFrom(*full);
        state.ResumeTiming();
        while (list.rowCount() > 0) {
            // The text has the column's full 20 characters, so it is at least as long as the name
            // it replaces.
            list.setCellAt(1, Name, longest);
            list.deleteRow(1);
        }
    }
}

/// Uses the list as a queue, which is quadratic if either end disturbs the other.
void listAppendAndDeleteFromFront(benchmark::State& state) {
    const auto list = buildList(state.range(0));
    for (auto _ : state) {
        // One row goes in at the end for each that leaves at the front, so the list keeps its size
        // between rounds and needs no rebuilding. With 100,000 rows, one round replaces them all
        // once.
        for (int64_t i = 0; i < state.range(0) && list->appendRow() == ErrorCode::None; ++i) list->deleteRow(1);
    }
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(vectorBuild)->Apply(sizes);
BENCHMARK(listBuild)->Apply(sizes);
BENCHMARK(vectorScan)->Apply(sizes);
BENCHMARK(listScan)->Apply(sizes);
BENCHMARK(listScanByCell)->Apply(sizes);
BENCHMARK(vectorSort)->Apply(sizes);
BENCHMARK(listSort)->Apply(sizes);
BENCHMARK(listEditAndDeleteFromFront)->Apply(sizes);
BENCHMARK(listAppendAndDeleteFromFront)->Apply(sizes);

}  // namespace
