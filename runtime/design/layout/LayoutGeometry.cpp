/*
 * Turns drags, snapping, ruler marks, alignment and reading order into plain integer arithmetic on
 * rectangles and offsets. A resize runs through resizedRect, which moves the corner's edges and
 * then either constrains or snaps the result. Snapping steps in pixels for a window; for a report
 * it steps across in thousandths of an inch and down by line tops that it asks of the grid's
 * callables. LineTable can supply those callables and is the one type here with state, so build
 * must run before its lookups mean anything.
 */
#include "runtime/design/layout/LayoutGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace pardo::layout {
namespace {

constexpr int kThousandths = 1000;

// Corner::Whole counts as neither right nor bottom, so snapToGrid works on its left and top edges;
// moveCorner and constrainRect test for Whole themselves.
bool movesRight(Corner corner) {
    return corner == Corner::TopRight || corner == Corner::BottomRight;
}
bool movesBottom(Corner corner) {
    return corner == Corner::BottomLeft || corner == Corner::BottomRight;
}

// A report's step is in thousandths, so x goes there and back: at 96 pixels per inch with a step
// of 125, x 20 becomes 208, snaps to 250 and returns as 24.
int snapAcross(int x, const Grid& grid) {
    if (!grid.report) return snapValue(x, grid.x);
    const int thousandths = snapValue(pixelsToThousandths(x, grid.pixelsPerInch), grid.x);
    return thousandthsToPixels(thousandths, grid.pixelsPerInch);
}

int snapDown(int y, const Grid& grid) {
    if (!grid.report) return snapValue(y, grid.y);
    // Without line callables y stays as it is; calling an empty std::function would throw.
    if (!grid.lines.at || !grid.lines.top) return y;
    const int line = grid.lines.at(y);
    const int top = grid.lines.top(line);
    // The last line has no following line to snap to. A tie stays with the line's own top: between
    // tops 20 and 36, y 28 gives 20 and y 29 gives 36.
    if (line < kLastLine) {
        const int next = grid.lines.top(line + 1);
        if (std::abs(next - y) < std::abs(y - top)) return next;
    }
    return top;
}

/// The extent that a constrained side takes: the other side's length with its own sign, or none for a line that
/// runs nearly along the other axis.
int constrainedExtent(int own, int other, bool isLine) {
    if (isLine && std::abs(own) < std::abs(other) / 2) return 0;
    return own < 0 ? -std::abs(other) : std::abs(other);
}

}  // namespace

int snapValue(int value, int step) {
    // Also keeps a zero step from dividing below. With step 16, 24 leaves a remainder of 8 and
    // gives 16, while 25 gives 32.
    if (step <= 0) return value;
    const int remainder = value % step;
    int snapped = value - remainder;
    if (remainder > step / 2) snapped += step;
    return snapped;
}

Rect16 snapToGrid(Rect16 rect, bool isLine, Corner corner, const Grid& grid) {
    const bool right = movesRight(corner), bottom = movesBottom(corner);
    int x = right ? rect.right : rect.left;
    int y = bottom ? rect.bottom : rect.top;
    x = snapAcross(x - 1, grid) + 1;
    y = snapDown(y - 1, grid) + 1;
    if (right && !isLine) ++x;
    if (bottom && !isLine) ++y;
    // Both far edges shift by the same amount as the top left, so the size is kept; rect must
    // still hold its old left and top here.
    if (corner == Corner::Whole) return Rect16::of(x, y, rect.right + (x - rect.left), rect.bottom + (y - rect.top));
    if (right)
        rect.right = static_cast<int16_t>(x);
    else
        rect.left = static_cast<int16_t>(x);
    if (bottom)
        rect.bottom = static_cast<int16_t>(y);
    else
        rect.top = static_cast<int16_t>(y);
    return rect;
}

// The extents stay signed, so a rectangle dragged past its opposite edge stays flipped. The longer
// side rules and the edges opposite the corner stay put: dragging the bottom right of a 100 by 60
// rectangle moves only its bottom, to 100 below the top.
Rect16 constrainRect(Rect16 rect, bool isLine, Corner corner) {
    int dx = rect.right - rect.left;
    int dy = rect.bottom - rect.top;
    if (std::abs(dy) < std::abs(dx))
        dy = constrainedExtent(dy, dx, isLine);
    else
        dx = constrainedExtent(dx, dy, isLine);
    const bool fromLeft = corner == Corner::TopLeft || corner == Corner::BottomLeft || corner == Corner::Whole;
    const bool fromTop = corner == Corner::TopLeft || corner == Corner::TopRight || corner == Corner::Whole;
    if (fromLeft)
        rect.left = static_cast<int16_t>(rect.right - dx);
    else
        rect.right = static_cast<int16_t>(rect.left + dx);
    if (fromTop)
        rect.top = static_cast<int16_t>(rect.bottom - dy);
    else
        rect.bottom = static_cast<int16_t>(rect.top + dy);
    return rect;
}

Rect16 moveCorner(Rect16 rect, Corner corner, int dx, int dy) {
    const bool whole = corner == Corner::Whole;
    const bool right = movesRight(corner), bottom = movesBottom(corner);
    int left = rect.left, top = rect.top, r = rect.right, b = rect.bottom;
    if (whole || right) r += dx;
    if (whole || !right) left += dx;
    if (whole || bottom) b += dy;
    if (whole || !bottom) top += dy;
    return Rect16::of(left, top, r, b);
}

Rect16 resizedRect(Rect16 rect, Corner corner, int dx, int dy, bool isLine, bool constrain, bool snap,
                   const Grid& grid) {
    rect = moveCorner(rect, corner, dx, dy);
    // Constraining wins over snapping, since snapping afterwards could spoil the equal sides.
    if (constrain) return constrainRect(rect, isLine, corner);
    if (snap) return snapToGrid(rect, isLine, corner, grid);
    return rect;
}

Rect16 normalised(Rect16 rect) {
    if (rect.left > rect.right) std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
    return rect;
}

// Both are normalised first because a band may be dragged up or left and a line may run backwards.
// Touching edges count as inside.
bool bandTakes(const Rect16& band, const Rect16& item) {
    const Rect16 taken = normalised(band);
    const Rect16 r = normalised(item);
    return r.left >= taken.left && r.right <= taken.right && r.top >= taken.top && r.bottom <= taken.bottom;
}

int pixelsToThousandths(int pixels, int pixelsPerInch) {
    return (pixels * kThousandths + pixelsPerInch / 2) / pixelsPerInch;
}

// Passing through whole points makes this coarser than pixelsToThousandths: 10 pixels at 96 per
// inch are 8 points and give 111, not 104.
int pixelsDownToThousandths(int pixels, int pixelsPerInch) {
    constexpr int kPointsPerInch = 72, kMostThousandths = 30000;
    const int points = (pixels * kPointsPerInch + pixelsPerInch / 2) / pixelsPerInch;
    return std::min((points * kThousandths + kPointsPerInch / 2) / kPointsPerInch, kMostThousandths);
}

std::vector<RulerTick> rulerTicks(int first, int last, bool metric, int pixelsPerInch) {
    // Steps per unit, and the lengths of a step's mark by what it divides: units, halves, quarters, the rest.
    constexpr int kEighths = 8, kMillimetres = 10, kTenthMillimetresPerInch = 254;
    constexpr int kUnitLength = 10, kHalfLength = 7, kQuarterLength = 5, kStepLength = 3;
    const int steps = metric ? kMillimetres : kEighths;
    // Step n lies at n pixels-per-unit / steps, rounded; a centimetre is 100 / 254 of an inch.
    const auto offset = [&](int n) {
        return metric ? (n * pixelsPerInch * kMillimetres + kTenthMillimetresPerInch / 2) / kTenthMillimetresPerInch
                      : (n * pixelsPerInch + steps / 2) / steps;
    };
    std::vector<RulerTick> ticks;
    int n = 0;
    while (offset(n) < first) ++n;
    for (; offset(n) <= last; ++n) {
        const int within = n % steps;
        int length = kStepLength;
        if (within == 0)
            length = kUnitLength;
        else if (within * 2 == steps)
            length = kHalfLength;
        else if (!metric && within % 2 == 0)
            length = kQuarterLength;
        // The mark at the origin has a unit's length but number 0, so it carries no number.
        ticks.push_back({offset(n), length, within == 0 ? n / steps : 0});
    }
    return ticks;
}

int thousandthsToPixels(int thousandths, int pixelsPerInch) {
    return (thousandths * pixelsPerInch + kThousandths / 2) / kThousandths;
}

// Running sums of the heights; the last entry is the total. Heights must not be negative, since at
// relies on tops that never decrease.
void LineTable::build(const std::array<int, kLines>& heights) {
    m_tops[0] = 0;
    for (int line = 0; line < kLines; ++line) m_tops[line + 1] = m_tops[line] + heights[line];
}

int LineTable::top(int line) const {
    return m_tops[std::clamp(line, 0, kLines)];
}

int LineTable::at(int y) const {
    for (int line = 1; line < kLines; ++line)
        if (y < m_tops[line]) return line - 1;
    return kLines - 1;
}

// The callables hold this table's address, so it must outlive them and stay in place; a later
// build shows through them.
ReportLines LineTable::lines() const {
    return {.top = [this](int line) { return top(line); }, .at = [this](int y) { return at(y); }};
}

int lineHeightForPoints(int points, int pixelsPerInch) {
    constexpr int kPointsPerInch = 72;
    return (points * pixelsPerInch + kPointsPerInch / 2) / kPointsPerInch;
}

int alignDelta(Align align, int itemFrom, int itemTo, int boundsFrom, int boundsTo) {
    switch (align) {
        case Align::Start: return boundsFrom - itemFrom;
        case Align::End: return boundsTo - itemTo;
        case Align::Centre: {
            const int centre = boundsFrom + (boundsTo - boundsFrom) / 2;
            // Half the item's length is taken off the centre: an item from 10 to 30 in bounds 0 to
            // 100 moves by 30, to 40 to 60.
            return (itemFrom - itemTo) / 2 + centre - itemFrom;
        }
        case Align::None: break;
    }
    return 0;
}

Rect16 floatedRect(Rect16 rect, uint8_t flags, int dx, int dy) {
    using namespace float_flag;
    // Stretching takes precedence when both flags are set. The larger x is the one that moves, so
    // a line drawn leftwards stretches at its right end.
    if (dx != 0 && (flags & kStretchRight) != 0) {
        int16_t& larger = rect.right >= rect.left ? rect.right : rect.left;
        const int16_t other = &larger == &rect.right ? rect.left : rect.right;
        larger = static_cast<int16_t>(std::max<int>(larger + dx, other));
    } else if (dx != 0 && (flags & kMoveRight) != 0) {
        rect = moveCorner(rect, Corner::Whole, dx, 0);
    }
    if (dy != 0 && (flags & kStretchDown) != 0)
        rect.bottom = static_cast<int16_t>(std::max<int>(rect.bottom + dy, rect.top));
    else if (dy != 0 && (flags & kMoveDown) != 0)
        rect = moveCorner(rect, Corner::Whole, 0, dy);
    return rect;
}

ClassFrame classFrameRects(int width, int height) {
    constexpr int kSizeBox = 4;
    return {.frame = Rect16::of(-1, -1, width + 1, height + 1),
            .sizeBox = Rect16::of(width, height, width + kSizeBox, height + kSizeBox)};
}

std::vector<int> readingOrder(std::vector<PlacedItem> items, bool byRows) {
    constexpr int kSameRow = 8;
    constexpr int kSameColumn = 32;
    // Down the page for rows, across it for columns; the line is the first coordinate, the place in it the second.
    const auto line = [byRows](const PlacedItem& p) { return byRows ? p.top : p.left; };
    const auto along = [byRows](const PlacedItem& p) { return byRows ? p.left : p.top; };
    const int reach = byRows ? kSameRow : kSameColumn;
    std::ranges::stable_sort(items, [&](const PlacedItem& a, const PlacedItem& b) { return line(a) < line(b); });
    std::vector<std::pair<int, PlacedItem>> numbered;
    int lineNumber = 0;
    for (size_t n = 0; n < items.size(); ++n) {
        // Each item is compared with the one before it, not with the first of its row, so tops 10,
        // 18 and 26 form one row.
        if (n > 0 && line(items[n]) - line(items[n - 1]) > reach) ++lineNumber;
        numbered.emplace_back(lineNumber, items[n]);
    }
    std::ranges::stable_sort(numbered, [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : along(a.second) < along(b.second);
    });
    std::vector<int> order;
    for (const auto& [number, item] : numbered) order.push_back(item.item);
    return order;
}

// Entry i names the old number of the field that becomes i + 1. With count 5, chosen 4 and 2, and
// start 2, the result is 1, 4, 2, 3, 5. A start past the end puts the block last. The chosen
// numbers are inserted unchecked, so they must be distinct and within 1 to count.
std::vector<int> renumberedOrder(int count, const std::vector<int>& chosen, int start) {
    std::vector<int> others;
    for (int item = 1; item <= count; ++item)
        if (std::ranges::find(chosen, item) == chosen.end()) others.push_back(item);
    const auto before =
        static_cast<ptrdiff_t>(std::clamp<size_t>(static_cast<size_t>(std::max(start - 1, 0)), 0, others.size()));
    std::vector<int> order(others.begin(), others.begin() + before);
    order.insert(order.end(), chosen.begin(), chosen.end());
    order.insert(order.end(), others.begin() + before, others.end());
    return order;
}

}  // namespace pardo::layout
