// Where an item lies in a layout: its rectangle, whether a point hits it, and its selection handles.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemHost.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {
namespace {

/// The text lines of an item whose height counts them are of the system font's height.
constexpr int kTextLineHeight = 15;
// A handle is 4 wide and starts 2 before its point, so one for x = 100 spans 98 to 102.
constexpr int kHandleSize = 4;
constexpr int kHandleGrowth = 2;
constexpr int kMinimumHalfWidth = 3;
constexpr int kThickLine = 5;
constexpr int kLineSlack = 5;
constexpr int kPenAttribute = 4;
constexpr int kFloatAttribute = 10;
/// Repainting takes in the handles, which stand out of the item.
constexpr int kRepaintMargin = 3;
constexpr int kLineRepaintMargin = 5;

/// The edge-float flags of attribute 10.
namespace edge_float {
constexpr uint32_t kStretchRight = 1;
constexpr uint32_t kMoveAcross = 2;
constexpr uint32_t kStretchDown = 4;
constexpr uint32_t kMoveDown = 8;
}  // namespace edge_float

}  // namespace

// Computes the rectangle from the stored columns on each call and keeps nothing. An empty
// rectangle comes back when there is no current item.
Rect16 ItemList::itemRectangle() {
    ListValue* list = loaded(false);
    if (!list) return {};
    using namespace item_column;
    const int left = list->getCellInt(kLeft);
    const int top = list->getCellInt(kTop);
    int width = list->getCellInt(kWidth);
    int height = list->getCellInt(kHeight);
    // A window's line keeps its second end in the width and height columns, and the ends may be
    // stored in either order. Ends (50, 10) and (20, 40) give the rectangle 20, 10, 50, 40.
    if (!m_reportFlag && itemKind() == item_kind::kLine) {
        return Rect16::of(std::min(left, width), std::min(top, height), std::max(left, width), std::max(top, height));
    }
    // A negative height is a count of text lines: -3 becomes 45.
    if (height < 0) height = -height * kTextLineHeight;
    Rect16 rect = Rect16::of(left, top, left + width, top + height);
    // A column of a grid is stored relative to its cell, so it moves by the cell's top left
    // corner. Without a live grid object the stored position stands.
    if (const int32_t grid = itemOrder(); grid != 0)
        if (const auto cell = itemHost().cellRect(*this, grid)) rect.offset(cell->left, cell->top);
    return rect;
}

// The pen's width is the low byte of the attribute's payload, so it ranges from 0 to 255.
int ItemList::linePenWidth() {
    const uint32_t pen = getStyleAttribute(kPenAttribute).payload();
    return static_cast<int>(pen & 0xFF);
}

// For a hit in a rectangular item, `distance` is how far the point lies from the nearest edge.
// Lines and ellipses leave it at 0, as does a miss.
bool ItemList::hitTestItem(Point16 point, int& distance) {
    distance = 0;
    if (m_item == 0) return false;
    const Rect16 rect = itemRectangle();
    const int16_t kind = itemKind();
    if (!m_reportFlag && kind == item_kind::kLine) return hitsLine(point);
    if (kind == item_kind::kEllipse) {
        const double rx = rect.width() / 2.0, ry = rect.height() / 2.0;
        // A flat ellipse cannot be hit; leaving here also keeps the divisions below from dividing
        // by zero.
        if (rx <= 0 || ry <= 0) return false;
        const double dx = (point.x - (rect.left + rx)) / rx, dy = (point.y - (rect.top + ry)) / ry;
        return dx * dx + dy * dy <= 1.0;
    }
    // All four edges count as inside, so a hit on an edge has distance 0.
    if (point.x < rect.left || point.x > rect.right || point.y < rect.top || point.y > rect.bottom) return false;
    distance = std::min({point.x - rect.left, rect.right - point.x, point.y - rect.top, rect.bottom - point.y});
    return true;
}

// The current item must exist and be a line of a window, as hitTestItem() has established: the
// loaded row is used without a test.
bool ItemList::hitsLine(Point16 point) {
    ListValue* list = loaded(false);
    using namespace item_column;
    const double x1 = list->getCellInt(kLeft), y1 = list->getCellInt(kTop);
    const double x2 = list->getCellInt(kWidth), y2 = list->getCellInt(kHeight);
    const int pen = linePenWidth();
    // Pens up to 5 wide are hit within 3 of the line, so that thin lines can still be caught; a
    // pen of 8 is hit within 5.
    const int half = pen > kThickLine ? pen / 2 + 1 : kMinimumHalfWidth;
    // The line's rectangle, grown for the slack around it and for its pen.
    const int grow = std::max(kLineSlack, half);
    // The distance worked out below is to the endless line through both ends. This box is what
    // rejects points that lie in line with the item but well beyond its ends.
    Rect16 around = itemRectangle();
    around.set(around.left - grow, around.top - grow, around.right + grow, around.bottom + grow);
    if (point.x < around.left || point.x > around.right || point.y < around.top || point.y > around.bottom)
        return false;
    const double length = std::hypot(x2 - x1, y2 - y1);
    // The cross product divided by the length is the distance at right angles to the line. When
    // both ends coincide there is no direction, and the distance to that point is used instead.
    const double across = length == 0 ? std::hypot(point.x - x1, point.y - y1)
                                      : std::abs((x2 - x1) * (y1 - point.y) - (x1 - point.x) * (y2 - y1)) / length;
    return across <= half;
}

// The order is top left, top right, bottom left, bottom right. A line of a window fills the first
// two, one for each stored end, and the other two stay empty.
std::array<Rect16, 4> ItemList::getItemHandles() {
    std::array<Rect16, 4> handles{};
    if (m_item == 0 || isKind32() || isKind33()) return handles;
    const auto handleAt = [](int x, int y) { return Rect16::of(x, y, x + kHandleSize, y + kHandleSize); };
    if (!m_reportFlag && isKind22()) {
        ListValue* list = loaded(false);
        using namespace item_column;
        const int x1 = list->getCellInt(kLeft), y1 = list->getCellInt(kTop);
        const int x2 = list->getCellInt(kWidth), y2 = list->getCellInt(kHeight);
        handles[0] = handleAt(x1 - kHandleGrowth, y1 - kHandleGrowth);
        handles[1] = handleAt(x2 - kHandleGrowth, y2 - kHandleGrowth);
        return handles;
    }
    const Rect16 rect = itemRectangle();
    const int left = rect.left - kHandleGrowth, top = rect.top - kHandleGrowth;
    // Stepping back by the handle's size puts it across the far edge: a right edge at 100 gives a
    // handle from 98 to 102.
    const int right = rect.right + kHandleGrowth - kHandleSize, bottom = rect.bottom + kHandleGrowth - kHandleSize;
    handles = {handleAt(left, top), handleAt(right, top), handleAt(left, bottom), handleAt(right, bottom)};
    if (const int32_t grid = itemOrder(); grid != 0) {
        if (const auto cell = itemHost().cellRect(*this, grid)) {
            // Handles of a grid column are cut to its cell, and one that lies wholly outside is
            // emptied.
            Rect16 clip = Rect16::of(cell->left, cell->top, cell->right, cell->bottom);
            for (Rect16& handle : handles)
                if (!handle.intersect(clip)) handle.clear();
        }
    }
    return handles;
}

void ItemWindow::invalidateLayoutRect(const Rect16& rect) {
    if (NativeDrawing* drawing = layoutDrawing()) drawing->invalidateRect(rect);
}

void ItemList::invalidateItem() {
    if (m_item == 0 || m_window == nullptr) return;
    const int32_t grid = itemOrder();
    // In a running window the grid may mark its own column for drawing; when it reports that it
    // did not, the rectangle is marked below.
    if (m_window->isInstanceWindow() && grid != 0 && m_window->invalidateGridMember(grid, m_item)) return;
    Rect16 rect = itemRectangle();
    if (m_window->isInstanceWindow()) {
        // The stored rectangle belongs to the window's original size, so the change of size since
        // then is applied before marking.
        const Point16 change = m_window->sizeChange();
        applyFieldFloat(rect, change.x, change.y);
    }
    // A line's pen can reach further than the fixed margin, so the wider of the two is taken: a
    // pen of 8 gives a margin of 8, a pen of 2 gives 5.
    const int margin = !m_reportFlag && isKind22() ? std::max(linePenWidth(), kLineRepaintMargin) : kRepaintMargin;
    rect.set(rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin);
    m_window->invalidateLayoutRect(rect);
}

// Moving takes precedence over stretching in each direction, and the two directions are settled
// separately. Stretching leaves at least one unit: left 10, right 60 and a change of -70 give a
// right edge of 11, not -10.
void ItemList::applyFieldFloat(Rect16& rect, int dx, int dy) {
    if (m_reportFlag || m_item == 0) return;
    using namespace edge_float;
    const uint32_t flags = getStyleAttribute(kFloatAttribute).payload();
    int left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    if (flags & kMoveAcross) {
        left += dx;
        right += dx;
    } else if (flags & kStretchRight) {
        right = std::max(right + dx, left + 1);
    }
    if (flags & kMoveDown) {
        top += dy;
        bottom += dy;
    } else if (flags & kStretchDown) {
        bottom = std::max(bottom + dy, top + 1);
    }
    rect.set(left, top, right, bottom);
}

}  // namespace pardo
