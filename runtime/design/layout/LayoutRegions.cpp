/*
 * Keeps, for window views, a list of grids with their rectangles, line heights and columns, and
 * turns presses, drags and key steps into changes of the stored items. An item belongs to a grid
 * when its item order is the grid's number; 0 means it stands alone. The list is derived from the
 * items and can be marked stale, in which case the lookups rebuild it before they answer. Changes
 * are written to the items first, and the list follows by a rebuild or by updating one column.
 * Reports have no such grids, so the work on them ends at once there.
 */
#include <algorithm>

#include "runtime/design/layout/LayoutView.h"
#include "runtime/design/layout/LayoutViewParts.h"

namespace pardo {

using layout_view::kTextLineHeight;

// The pointer leads into the list of regions and is good only until that list is rebuilt or a
// region is added. An item order of 0 can be passed directly and gives null.
const RegionEditor* LayoutView::regionOf(int grid) {
    if (grid <= 0 || m_report) return nullptr;
    if (m_regionsStale) rebuildRegions();
    const auto found = std::ranges::find(m_regionEditors, grid, &RegionEditor::item);
    return found == m_regionEditors.end() ? nullptr : &*found;
}

void LayoutView::rebuildRegions() {
    m_regionEditors.clear();
    m_regionsStale = false;
    if (m_report) return;
    ItemList list = items();
    while (list.nextItem(false))
        if (list.itemKind() == item_kind::kGrid && list.itemOrder() == 0) addRegion(list.currentItem());
    // A second pass is needed because a column may come before its grid in the items. By now every
    // grid has its region, and a column whose grid has none is skipped.
    ItemList columns = items();
    while (columns.nextItem(false)) {
        const int32_t grid = columns.itemOrder();
        if (grid == 0) continue;
        const auto region = std::ranges::find(m_regionEditors, grid, &RegionEditor::item);
        if (region != m_regionEditors.end()) region->putColumn({columns.currentItem(), columns.itemKind()});
    }
}

// The new region has no columns, even if it replaces one that had some; the caller puts them in. A
// grid that itself lies in a grid gets no region.
void LayoutView::addRegion(int grid) {
    if (m_report) return;
    ItemList list = items();
    if (!list.selectItem(grid) || list.itemKind() != item_kind::kGrid || list.itemOrder() != 0) return;
    std::erase_if(m_regionEditors, [grid](const RegionEditor& region) { return region.item == grid; });
    RegionEditor& region = m_regionEditors.emplace_back();
    region.item = grid;
    region.rect = list.itemRectangle();
    region.heights = regionHeights(list, kTextLineHeight);
}

void LayoutView::updateRegionColumn(int grid, int column) {
    ItemList list = items();
    if (!list.selectItem(column)) return;
    const int16_t kind = list.itemKind();
    // A full rebuild finds the column by its item order, so nothing more has to be put in.
    if (m_regionsStale) return rebuildRegions();
    auto region = std::ranges::find(m_regionEditors, grid, &RegionEditor::item);
    if (region == m_regionEditors.end()) {
        addRegion(grid);
        region = std::ranges::find(m_regionEditors, grid, &RegionEditor::item);
        if (region == m_regionEditors.end()) return;
    }
    region->putColumn({column, kind});
}

// Two opposite corners inside the grid's rectangle mean that the whole item is inside. The first
// grid that fits takes it, and an item that already has a grid is refused.
bool LayoutView::attachToRegion(ItemList& item) {
    if (m_report || item.itemOrder() != 0 || item.itemKind() == item_kind::kGrid) return false;
    const Rect16 place = layout::normalised(itemViewRect(item));
    if (m_regionsStale) rebuildRegions();
    for (RegionEditor& region : m_regionEditors) {
        if (!region.rect.contains(place.topLeft().packed()) || !region.rect.contains(place.bottomRight().packed()))
            continue;
        // The place in the view was read before the order changes and is stored again after it, so
        // the item stays where the user sees it.
        item.setItemOrder(region.item);
        region.putColumn({item.currentItem(), item.itemKind()});
        storeItemRect(item, place);
        return true;
    }
    return false;
}

// Turns the loose foreground items lying wholly inside the new grid into its columns. They move as
// one block to the grid's left edge and under its header: with a grid at left 100, top 50 and a
// header of 16, items at left 120 and 200, top 80, go to left 100 and 180, top 66.
void LayoutView::makeGrid(ItemList& grid) {
    if (m_report || grid.itemKind() != item_kind::kGrid) return;
    const int number = grid.currentItem();
    const Rect16 area = layout::normalised(itemViewRect(grid));
    struct Taken {
        int item;
        Rect16 rect;
    };
    std::vector<Taken> taken;
    ItemList list = items();
    while (list.nextItem(false)) {
        if (!list.isForegroundKind() || list.itemKind() == item_kind::kGrid || list.itemOrder() != 0) continue;
        const Rect16 r = layout::normalised(itemViewRect(list));
        if (r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom)
            taken.push_back({list.currentItem(), r});
    }
    // Done before the return below, so that a grid with nothing in it has its region too.
    addRegion(number);
    if (taken.empty()) return;
    std::ranges::sort(taken, {}, [](const Taken& t) { return t.rect.left; });
    const int left = taken.front().rect.left;
    const int top = std::ranges::min(taken, {}, [](const Taken& t) { return t.rect.top; }).rect.top;
    // The header and the first row are as high as a line of the view's font.
    const int lineHeight = viewLineHeight();
    // Only the header height of this first result is used, to place the columns. The heights are
    // worked out again below, once the lowest column edge is known.
    std::array<int16_t, 3> heights = startingHeights(lineHeight, 0);
    int bottom = 0;
    for (const Taken& column : taken) {
        // The columns stand side by side below the header, as far from one another as they were.
        const Rect16 inGrid = Rect16::of(column.rect.left - left, heights[0] + column.rect.top - top,
                                         column.rect.right - left, heights[0] + column.rect.bottom - top);
        if (!list.selectItem(column.item)) continue;
        // Marks the old place for repainting while the item still reports it.
        invalidateItemOf(list);
        list.setItemOrder(number);
        Rect16 shown = inGrid;
        shown.offset(area.left, area.top);
        storeItemRect(list, shown);
        bottom = std::max<int>(bottom, inGrid.bottom);
    }
    heights = startingHeights(lineHeight, bottom);
    // The headings are made from the region's columns, so the region must know the new ones first.
    // The rebuild further down then takes in the headings and the stored heights.
    rebuildRegions();
    addHeadings(number, heights[0]);
    if (grid.selectItem(number)) storeRegionHeights(grid, heights);
    rebuildRegions();
    invalidate();
}

// Rectangles and texts are copied out before the first label is created, and the region is not
// used after that, since a rebuild would leave its pointer dangling.
void LayoutView::addHeadings(int grid, int headerHeight) {
    const RegionEditor* region = regionOf(grid);
    if (region == nullptr) return;
    const Rect16 area = region->rect;
    std::vector<std::pair<Rect16, std::string>> headed;
    ItemList list = items();
    for (const RegionEditor::Column& column : region->columns) {
        if (!list.selectItem(column.item) || !item_kind::isForeground(column.kind)) continue;
        headed.emplace_back(layout::normalised(itemViewRect(list)),
                            std::string(list.itemDisplayText(ItemList::DisplayMode::Automatic).view()));
    }
    std::ranges::sort(headed, {}, [](const auto& column) { return column.first.left; });
    // Starts one pixel left of the grid so that a column at its very edge still gets a heading.
    // With a grid at 10 and columns 10 to 60, 30 to 50 and 70 to 90, the first and third get one,
    // and the second shares the first's.
    int headedRight = area.left - 1;
    for (const auto& [rect, text] : headed) {
        // A column under one that has its heading shares it.
        if (rect.left <= headedRight) continue;
        headedRight = rect.right;
        const Rect16 header = Rect16::of(rect.left, area.top, rect.right, area.top + headerHeight);
        const int label = createItem(DesignTool::Label, header);
        if (label == 0 || !list.selectItem(label)) continue;
        list.setItemOrder(grid);
        (void)storeLabelText(list, text);
        storeItemRect(list, header);
    }
}

// The lines of a grid's layout.

namespace {

/// How near a grid's line a press must be to take it, as near as to a handle.
constexpr int kLineReach = 2;
/// The lines that a press may drag: under the header and under the first row.
constexpr int kDraggedLines = 2;

}  // namespace

std::optional<LayoutView::RegionLineHit> LayoutView::regionLineAt(Point16 point) {
    if (m_report || m_tool != DesignTool::Pointer) return std::nullopt;
    if (m_regionsStale) rebuildRegions();
    // The nearest line takes the press: two lines a pixel apart can still be told apart.
    std::optional<RegionLineHit> nearest;
    // One more than the reach, as a line must be strictly nearer to be taken. At equal distance
    // the line found first stays, so within a grid the header's line wins.
    int distance = kLineReach + 1;
    for (const RegionEditor& region : m_regionEditors) {
        if (point.x < region.rect.left || point.x >= region.rect.right) continue;
        for (int line = 0; line < kDraggedLines; ++line) {
            const int top = region.rect.top + region.heights[static_cast<size_t>(line)];
            // A line at or below the grid's bottom edge is not drawn, so it can't be taken either.
            if (top >= region.rect.bottom || std::abs(point.y - top) >= distance) continue;
            distance = std::abs(point.y - top);
            nearest = RegionLineHit{.grid = region.item, .line = line};
        }
    }
    return nearest;
}

// Both heights are measured from the grid's top, and each line stays at least one pixel from its
// neighbours. With top 50, heights 20 and 40 and a grid 100 high, dragging the header line to 95
// stops at 89, and dragging the row line to 60 stops at 71. The inner maximum keeps the upper
// limit from falling below the lower one, which std::clamp requires.
int LayoutView::regionLineTop(const RegionEditor& region, int line, int y) const {
    const int above = line == 0 ? 0 : region.heights[0];
    const int below = line == 0 ? region.heights[1] : region.rect.bottom - region.rect.top;
    return region.rect.top + std::clamp(y - region.rect.top, above + 1, std::max(below - 1, above + 1));
}

void LayoutView::finishRegionLine(const Drag& drag) {
    const RegionEditor* region = regionOf(drag.pressedItem);
    if (region == nullptr || drag.dragCurrent.y == drag.dragStart.y) return;
    std::array<int16_t, 3> heights = region->heights;
    const int top = regionLineTop(*region, drag.regionLine, drag.dragCurrent.y);
    const auto moved = static_cast<int16_t>(top - region->rect.top);
    // A drag that the limits bring back to the old height records no change.
    if (moved == heights[static_cast<size_t>(drag.regionLine)]) return;
    heights[static_cast<size_t>(drag.regionLine)] = moved;
    beginChange();
    ItemList grid = items();
    if (!grid.selectItem(drag.pressedItem)) return;
    storeRegionHeights(grid, heights);
    // Copied because the rebuild on the next line makes the region pointer invalid.
    const Rect16 area = region->rect;
    rebuildRegions();
    invalidateLayoutRect(area);
    notifyClassWindows();
}

}  // namespace pardo

// The columns of a grid.

namespace pardo {
namespace {

/// How near a column's right edge a press must be to take the edge.
constexpr int kEdgeReach = 2;
/// A column keeps at least this width.
constexpr int kNarrowestColumn = 4;

}  // namespace

std::optional<LayoutView::ColumnHit> LayoutView::regionColumnAt(Point16 point) {
    if (m_report || m_tool != DesignTool::Pointer) return std::nullopt;
    if (m_regionsStale) rebuildRegions();
    ItemList list = items();
    for (const RegionEditor& region : m_regionEditors) {
        if (!region.rect.contains(point.packed())) continue;
        // The last column drawn lies on top; an edge is taken before the column under it.
        std::optional<ColumnHit> inside;
        // An edge returns at once while a hit inside is only remembered, so the edge of a column
        // further down still wins over the body of the one on top. With a right edge at 120,
        // presses from 118 to 122 take it.
        for (auto column = region.columns.rbegin(); column != region.columns.rend(); ++column) {
            if (!list.selectItem(column->item) || !item_kind::isForeground(column->kind) || isLocked(list)) continue;
            const Rect16 r = layout::normalised(itemViewRect(list));
            if (point.y < r.top || point.y > r.bottom) continue;
            if (std::abs(point.x - r.right) <= kEdgeReach) return ColumnHit{region.item, column->item, true};
            if (!inside && point.x >= r.left && point.x < r.right) inside = ColumnHit{region.item, column->item, false};
        }
        if (inside) return inside;
    }
    return std::nullopt;
}

// Sets only the mode and the item; the start point, which draggedColumnRect reads too, is not
// filled in here. If the column is already the only selected item, the selection stays and no
// change is announced.
void LayoutView::pressOnColumn(const ColumnHit& hit) {
    m_drag.mode = hit.edge ? DragMode::ColumnEdge : DragMode::RegionColumn;
    m_drag.pressedItem = hit.column;
    ItemList list = items();
    if (!list.selectItem(hit.column)) return;
    if (!list.isSelected() || selectedCount() != 1) {
        setAllSelected(false);
        if (list.selectItem(hit.column)) (void)setItemSelected(list, true, true);
        m_currentItem = hit.column;
        selectionChanged();
    }
}

std::optional<Rect16> LayoutView::draggedColumnRect(const Drag& drag, Point16 point) {
    ItemList list = items();
    if (!list.selectItem(drag.pressedItem)) return std::nullopt;
    const RegionEditor* region = regionOf(list.itemOrder());
    if (region == nullptr) return std::nullopt;
    const Rect16 column = layout::normalised(itemViewRect(list));
    const Rect16 area = region->rect;
    if (drag.mode == DragMode::ColumnEdge) {
        // A column from 10 to 60 in a grid ending at 200 can have its edge between 14 and 200. One
        // that already reaches past the grid may keep its width.
        const int right =
            std::clamp<int>(point.x, column.left + kNarrowestColumn, std::max<int>(area.right, column.right));
        return Rect16::of(column.left, column.top, right, column.bottom);
    }
    // Sideways only, and no further than the grid's edges.
    const int dx = std::clamp<int>(point.x - drag.dragStart.x, std::min(0, area.left - column.left),
                                   std::max(0, area.right - column.right));
    // For a column from 10 to 60 in a grid from 0 to 100 the shift lies between -10 and 40. Zero
    // is always allowed, so a column that hangs over an edge is not pulled in by a mere press.
    return layout::moveCorner(column, layout::Corner::Whole, dx, 0);
}

// False tells the caller that the selection is not a single unlocked column of a grid. True means
// the step was handled, even if the limits left the column where it was.
bool LayoutView::nudgeColumn(bool resize, int dx) {
    const int column = selectedItemNumber();
    ItemList list = items();
    if (column <= 0 || !list.selectItem(column) || isLocked(list) || regionOf(list.itemOrder()) == nullptr)
        return false;
    // The column's own press, moved by the step: the drag's rules keep it in its grid and its heading with it.
    const Rect16 r = layout::normalised(itemViewRect(list));
    // Resizing must start from the right edge itself, because the drag takes the pointer's
    // position as the new edge. For a move only the difference between the two points counts.
    const Point16 from = resize ? Point16{r.right, r.top} : Point16{r.left, r.top};
    const Drag step{.mode = resize ? DragMode::ColumnEdge : DragMode::RegionColumn,
                    .dragStart = from,
                    .dragCurrent = {static_cast<int16_t>(from.x + dx), from.y},
                    .pressedItem = column};
    finishRegionColumn(step);
    return true;
}

void LayoutView::finishRegionColumn(const Drag& drag) {
    const std::optional<Rect16> wanted = draggedColumnRect(drag, drag.dragCurrent);
    ItemList list = items();
    if (!wanted || !list.selectItem(drag.pressedItem)) return;
    const int grid = list.itemOrder();
    const RegionEditor* region = regionOf(grid);
    const Rect16 before = layout::normalised(itemViewRect(list));
    // No change is begun unless the column really gets another rectangle.
    if (region == nullptr || *wanted == before) return;
    const int headerBottom = region->rect.top + region->heights[0];
    beginChange();
    // The headings over the column, which start where it starts, go with it.
    std::vector<int> moved{drag.pressedItem};
    ItemList headings = items();
    while (headings.nextItem(false)) {
        if (headings.itemOrder() != grid || !headings.isKind16()) continue;
        const Rect16 r = layout::normalised(itemViewRect(headings));
        // A heading is known by its place alone: the same left edge as the column had before the
        // drag, and a bottom no lower than the header line.
        if (r.left == before.left && r.bottom <= headerBottom) moved.push_back(headings.currentItem());
    }
    for (const int item : moved) {
        if (!list.selectItem(item)) continue;
        const Rect16 r = layout::normalised(itemViewRect(list));
        const bool sameWidth = r.right == before.right;
        // Each item keeps its own width and height when the column moves. In an edge drag the left
        // side is unchanged, so this leaves the item as it is unless the next test applies.
        Rect16 placed = Rect16::of(wanted->left, r.top, wanted->left + r.width(), r.bottom);
        // A heading follows the edge only if it ended where the column did. With a column from 10
        // to 60 dragged to 80, a heading from 10 to 60 grows to 80, while one from 10 to 120 that
        // spans more columns stays.
        if (drag.mode == DragMode::ColumnEdge && (item == drag.pressedItem || sameWidth))
            placed = Rect16::of(r.left, r.top, wanted->right, r.bottom);
        (void)setItemRect(list, placed);
    }
    itemsChanged();
    invalidateLayoutRect(region->rect);
    notifyClassWindows();
}

}  // namespace pardo
