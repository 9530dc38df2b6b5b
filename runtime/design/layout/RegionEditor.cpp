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

std::array<int16_t, 3> startingHeights(int lineHeight, int columnsBottom) {
    const int header = lineHeight + 1;
    const int row = 2 * lineHeight + 2;
    return {static_cast<int16_t>(header), static_cast<int16_t>(row),
            static_cast<int16_t>(std::max(row, columnsBottom))};
}

std::array<int16_t, 3> regionHeights(ItemList& grid, int lineHeight) {
    const std::array<int16_t, 3> defaults = startingHeights(lineHeight, 0);
    const std::optional<GridLayout> layout = readGridLayout(grid);
    if (!layout) return defaults;
    // The layout keeps its heights as pane sizes one below the other; a record too short for them has none.
    std::array<int16_t, 3> heights{};
    int32_t bottom = 0;
    for (int pane = 0; pane < GridLayout::kPanes; ++pane) {
        const std::optional<int32_t> size = layout->paneSize(pane);
        if (!size) return defaults;
        bottom += *size;
        heights[static_cast<size_t>(pane)] = static_cast<int16_t>(bottom);
    }
    return heights;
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
