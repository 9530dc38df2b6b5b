#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/fields/GridPanes.h"

namespace pardo {

class ItemList;

/// What a window layout view knows of one grid item of its class: the grid's place, the three heights of its stored
/// layout and the items that the grid holds as its columns. The columns keep their places relative to the grid's top
/// left corner; the view shows them offset by the grid's place.
struct RegionEditor {
    /// A column: an item whose order number names the grid.
    struct Column {
        int item = 0;
        int16_t kind = 0;
    };

    int item = 0;
    /// The grid's rectangle in view pixels.
    Rect16 rect;
    /// The bottoms of the header, of the first row and of what the columns need below the header, from the grid's
    /// top.
    std::array<int16_t, 3> heights{};
    std::vector<Column> columns;

    /// Adds the column, or gives the one there its new kind.
    void putColumn(const Column& column);
    bool holds(int column) const;
};

/// Writes the heights into the current grid item's stored layout, starting a layout where it has none.
void storeRegionHeights(ItemList& grid, const std::array<int16_t, 3>& heights);

}  // namespace pardo
