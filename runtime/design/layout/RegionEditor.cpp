#include "runtime/design/layout/RegionEditor.h"

#include <algorithm>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/widgets/attributes/GridRecord.h"

namespace pardo {
namespace {

/// A stored layout with no split lines: the appearance codes and heights, then two empty tables.
constexpr size_t kEmptyLayoutSize = 40;
/// Where the layout keeps its three heights, 16-bit big-endian values.
constexpr size_t kHeightsOffset = 30;

}  // namespace

void RegionEditor::putColumn(const Column& column) {
    const auto known = std::ranges::find(columns, column.item, &Column::item);
    if (known != columns.end())
        known->kind = column.kind;
    else
        columns.push_back(column);
}

bool RegionEditor::holds(int column) const {
    return std::ranges::find(columns, column, &Column::item) != columns.end();
}

void storeRegionHeights(ItemList& grid, const std::array<int16_t, 3>& heights) {
    const std::optional<GridLayout> layout = readGridLayout(grid);
    if (!layout) return;
    std::vector<uint8_t> record = layout->isUsable() ? layout->record() : std::vector<uint8_t>(kEmptyLayoutSize, 0);
    int16_t above = 0;
    for (size_t pane = 0; pane < heights.size(); ++pane) {
        above = std::max(heights[pane], above);
        storeBig<uint16_t>(MutableBytes(record), kHeightsOffset + 2 * pane, static_cast<uint16_t>(above));
    }
    writeGridLayout(grid, GridLayout(std::move(record)));
}

}  // namespace pardo
