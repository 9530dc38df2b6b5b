#pragma once

#include <cstdint>
#include <optional>

#include "runtime/widgets/attributes/GridLayout.h"

namespace pardo {

class ItemList;

/// The layout record of the grid on which `items` is positioned. A grid's data parameter holds a 4-byte big-endian
/// length and its text, then the record. Nothing for an item that is no grid or a parameter that cannot be read.
std::optional<GridLayout> readGridLayout(ItemList& items);
/// Stores the record behind the grid's text; the item is marked changed.
void writeGridLayout(ItemList& items, const GridLayout& layout);
/// Moves every item of the grid (foreground and background) whose top lies at or below `from` by `by`, as a moved
/// pane boundary asks. The list is left on the grid.
void moveGridItems(ItemList& items, int32_t from, int32_t by);

}  // namespace pardo
