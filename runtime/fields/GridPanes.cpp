/*
 * Turns a grid item's stored layout into pane heights and split lines, and background items into
 * records that can be painted later. Heights and split lines are read separately, so a layout may
 * supply its heights while the lines stay empty. The functions that take an ItemList read its
 * current item, so the caller must place the list on the right item first. Painting needs no list:
 * it works from the BackgroundItem alone.
 */
#include "runtime/fields/GridPanes.h"

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/attributes/GridRecord.h"
#include "runtime/widgets/fieldpainting/WrappedText.h"

namespace pardo {
namespace {

/// The split-line tables of a stored layout: lines across the grid, and lines down it.
constexpr int kHorizontalTable = 0;
constexpr int kVerticalTable = 1;

std::vector<int16_t> splitLinesOf(const GridLayout& layout, int table) {
    std::vector<int16_t> lines;
    const int count = layout.lineCount(table).value_or(0);
    // Lines are numbered from 1. A position that cannot be read is skipped, so the result may be
    // shorter than the table's count.
    for (int line = 1; line <= count; ++line)
        if (const std::optional<int16_t> position = layout.linePosition(table, line)) lines.push_back(*position);
    return lines;
}

}  // namespace

int GridPanes::rowHeight() const {
    // Boundaries that coincide or run backwards, such as 16 and 16, give 1, so the result is never
    // zero or negative.
    return std::max(heights[1] - heights[0], 1);
}

GridPanes GridPanes::of(ItemList& grid, int lineHeight) {
    GridPanes panes;
    panes.heights = regionHeights(grid, lineHeight);
    if (const std::optional<GridLayout> layout = readGridLayout(grid); layout && layout->isUsable()) {
        panes.horizontalLines = splitLinesOf(*layout, kHorizontalTable);
        panes.verticalLines = splitLinesOf(*layout, kVerticalTable);
    }
    return panes;
}

std::array<int16_t, 3> startingHeights(int lineHeight, int columnsBottom) {
    // A line height of 15 gives a header down to 16 and a first row down to 32, so rows are 16
    // high. The third boundary never lies above the second: a columnsBottom of 0 gives 32, one of
    // 100 gives 100.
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
        // One missing size discards the sums made so far, so stored and default heights never mix.
        if (!size) return defaults;
        // Sizes add up to boundaries measured from the grid's top: 16, 16 and 40 become 16, 32 and
        // 72.
        bottom += *size;
        heights[static_cast<size_t>(pane)] = static_cast<int16_t>(bottom);
    }
    return heights;
}

BackgroundItem BackgroundItem::of(ItemList& items, const ItemDescriptor& d) {
    // A label's negative height is a count of text lines, which the item's rectangle makes a height.
    const int height = d.kind == item_kind::kText && d.height < 0 ? items.itemRectangle().height() : d.height;
    BackgroundItem item{.kind = d.kind,
                        .look = backgroundLook(items),
                        .rect = {d.left, d.top, d.left + d.width, d.top + height},
                        .text = std::string(items.getItemText().view()),
                        .font = itemFont(items),
                        .alignment = itemAlignment(items),
                        .container = items.itemOrder()};
    if (d.kind == background_kind::kPicture) {
        // The bytes are copied, so the item owns its picture and can be drawn after the list has
        // moved on.
        const Bytes picture = items.getItemData().bytes;
        item.picture.assign(picture.begin(), picture.end());
        item.transparent = items.getClassFlag16();
    }
    return item;
}

void paintBackgroundItem(NativeDrawing& record, const BackgroundItem& item, ScreenPoint offset) {
    const Rect16 shown = rect16(item.rect.translated(offset));
    if (item.kind == background_kind::kPicture)
        return drawPictureItem(record, shown, item.picture, item.look.colours, item.transparent);
    if (item.kind != item_kind::kText) return drawBackgroundShape(record, shown, item.look, 1);
    // The fill comes before the words, which it would otherwise cover.
    fillTextObject(record, shown, item.look);
    drawWrappedText(record, shown, item.text, {item.font.spec, item.font.style, item.look.ink, item.alignment});
}

}  // namespace pardo
