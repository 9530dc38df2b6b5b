// A list of 100,000 lines and ten columns copied into a table through the externals' callback, against a copy of the
// same cells' texts straight from the list: the callback's copy is to take at most five times as long. Beside it, a
// call that a worker thread hands to the entering one, against the same call made directly.

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

#include "kesbase/bridge/ExternalCall.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/table/CKesMemTable.h"
#include "runtime/interop/EngineCallback.h"
#include "runtime/interop/standin/StandInRuntime.h"

namespace {

using namespace pardo;
using namespace pardo::interop;

constexpr int kLines = 100'000;
constexpr int kColumns = 10;

/// The stand-in runtime with the list, inside an entry call for as long as it lives.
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
        frame.parameters = &parameters;
        (void)callFrames().pushFrame(&frame);
    }
    ~Fixture() { callFrames().popFrame(); }

    StandInRuntime runtime;
    ValueParameters parameters{{}};
    CallFrame frame;
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

void ListToTableThroughTheCallback(benchmark::State& state) {
    Fixture& shared = fixture();
    (void)shared;
    for (auto _ : state) {
        KesCBList view("rows", engineCallback);
        CKesMemTable table;
        view.getTable(&table);
        benchmark::DoNotOptimize(table.getRowCount());
    }
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
}
BENCHMARK(ListToTableThroughTheCallback)->Unit(benchmark::kMillisecond);

void ListToTableByHand(benchmark::State& state) {
    ListValue& list = fixture().runtime.list("rows");
    for (auto _ : state) {
        CKesMemTable table;
        table.setBlockSize(kLines);
        table.resizeTable(kColumns, kLines);
        for (int line = 1; line <= kLines; ++line) {
            for (int column = 1; column <= kColumns; ++column) {
                Value cell;
                list.getCellValue(line, column, DataType::AsStored, kNoSubtype, cell);
                CountedString scratch;
                const std::string_view text = cell.peekText(scratch);
                table.setValue(static_cast<size_t>(column - 1), static_cast<size_t>(line - 1), KesString(text));
            }
        }
        benchmark::DoNotOptimize(table.getRowCount());
    }
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
}
BENCHMARK(ListToTableByHand)->Unit(benchmark::kMillisecond);

int16_t testFlag() {
    return engineCallback(static_cast<int32_t>(external::Op::TestFlag), 0, 0, 0, 0, 0);
}

void DirectCall(benchmark::State& state) {
    fixture();
    for (auto _ : state) benchmark::DoNotOptimize(kes::ExternalCall::invoke(engineCallback, external::Op::TestFlag));
}
BENCHMARK(DirectCall);

/// A worker hands its calls to this thread, which serves them while it waits.
void HandedOverCall(benchmark::State& state) {
    fixture();
    const kes::ExternalCall scope;
    for (auto _ : state) {
        constexpr int kCalls = 1000;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            for (int call = 0; call < kCalls; ++call)
                benchmark::DoNotOptimize(kes::ExternalCall::invoke(engineCallback, external::Op::TestFlag));
            done = true;
            kes::ExternalCall::wake();
        });
        kes::ExternalCall::waitServing([&] { return done.load(); });
        worker.join();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    benchmark::DoNotOptimize(testFlag());
}
BENCHMARK(HandedOverCall)->Unit(benchmark::kMicrosecond);

}  // namespace
