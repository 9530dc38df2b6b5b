#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/library/views/ItemLooks.h"

namespace pardo {

class ItemList;
class NativeDrawing;
struct ItemDescriptor;

/// The panes of a grid as its stored layout places them, from the grid's top: the header down to the first
/// boundary, the first row down to the second, and what the columns need down to the third. Each row of a running
/// grid repeats the first row's pane. The split lines stand where the layout's tables put them: those of table 0
/// across the grid at their distance from its top, those of table 1 down it at their distance from its left.
struct GridPanes {
    std::array<int16_t, 3> heights{};
    std::vector<int16_t> horizontalLines;
    std::vector<int16_t> verticalLines;

    int16_t headerBottom() const { return heights[0]; }
    /// How high each row is: the first row's pane, at least a pixel.
    int rowHeight() const;
    /// Whether the layout gives the first row's pane a height.
    bool hasRowPane() const { return heights[1] > heights[0]; }
    /// Whether an item whose top lies `top` below the grid's top is in the header.
    bool inHeader(int top) const { return top < heights[0]; }

    /// The panes of the current grid item; a layout that its data does not hold, or none, gives the defaults for a
    /// text line `lineHeight` pixels high.
    static GridPanes of(ItemList& grid, int lineHeight);
};

/// How high a text line of a grid is where the stored layout gives no heights.
constexpr int kGridTextLineHeight = 15;

/// The heights of the current grid item's stored layout, or the defaults, as `GridPanes::of` gives them.
std::array<int16_t, 3> regionHeights(ItemList& grid, int lineHeight);

/// The heights that a grid made from a text line `lineHeight` pixels high starts with: a header one line high, a row
/// below it, and `columnsBottom` for what its columns need.
std::array<int16_t, 3> startingHeights(int lineHeight, int columnsBottom);

/// A background item as a window, or the grid whose pane holds it, draws it. A grid's item keeps its place from
/// the grid's top left corner. Its look, and a text object's font and alignment, are those that its layout view draws
/// it with, read once when the window is laid out.
struct BackgroundItem {
    int16_t kind = 0;
    BackgroundLook look;
    ScreenRect rect;
    std::string text;
    ItemFont font;
    int alignment = 0;
    bool floats = false;
    int32_t container = 0;  ///< the number of the grid whose pane holds the item; 0 for none
    /// A picture item's picture block, and whether its class draws pictures transparent.
    std::vector<uint8_t> picture;
    bool transparent = false;

    static BackgroundItem of(ItemList& items, const ItemDescriptor& described);
};

/// Draws the item with its place moved by `offset`.
void paintBackgroundItem(NativeDrawing& record, const BackgroundItem& item, ScreenPoint offset);

}  // namespace pardo
