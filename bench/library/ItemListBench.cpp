// describeItem() over every item of 1,000 window classes of 500 fields, against a loop that reads the same cells
// from the class data. The descriptors are to take at most 1.5 times as long.

#include <benchmark/benchmark.h>

#include <memory>

#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/views/ItemList.h"

namespace {

using namespace pardo;

constexpr int kClasses = 1000;
constexpr int16_t kFieldKinds[] = {item_kind::kEntry,   item_kind::kButton1,  item_kind::kList,
                                   item_kind::kPicture, item_kind::kComboBox, item_kind::kGrid};

/// One window class of 500 fields of mixed kinds, which every round of both loops walks.
std::unique_ptr<ItemList> fullWindow() {
    auto items = std::make_unique<ItemList>(Bytes(), false);
    for (int n = 0; n < ItemList::kMaxFields; ++n) {
        (void)items->addItem(kFieldKinds[n % std::size(kFieldKinds)], true, static_cast<int16_t>(n), 10, 20, 80, true);
        items->setItemOptions({static_cast<uint32_t>(n * 2654435761U), static_cast<uint32_t>(n)});
    }
    return items;
}

void DescribeItems(benchmark::State& state) {
    const auto items = fullWindow();
    ItemDescriptor descriptor;
    for (auto _ : state) {
        for (int round = 0; round < kClasses; ++round) {
            for (int n = 1; n <= ItemList::kMaxFields; ++n) {
                items->selectItem(n);
                items->describeItem(descriptor, true);
                benchmark::DoNotOptimize(descriptor.options);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kClasses * ItemList::kMaxFields);
}

/// The cells that a descriptor is made of, read straight from the list of fields.
void ReadCells(benchmark::State& state) {
    const auto items = fullWindow();
    ListValue& fields = *items->row()->cellValue(root_column::kForegroundItems)->heldList();
    const ItemScope scope;
    for (auto _ : state) {
        for (int round = 0; round < kClasses; ++round) {
            for (int n = 1; n <= ItemList::kMaxFields; ++n) {
                fields.loadRow(n);
                int32_t sum = 0;
                for (const int column : {item_column::kKind, item_column::kOptions1, item_column::kOptions2,
                                         item_column::kLeft, item_column::kTop, item_column::kWidth,
                                         item_column::kHeight, item_column::kNumber, item_column::kModeNumber})
                    sum += fields.getCellInt(column);
                ItemRef name = fields.getCellItemRef(item_column::kDataName, scope);
                benchmark::DoNotOptimize(sum);
                benchmark::DoNotOptimize(name);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kClasses * ItemList::kMaxFields);
}

BENCHMARK(DescribeItems)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCells)->Unit(benchmark::kMillisecond);

}  // namespace
