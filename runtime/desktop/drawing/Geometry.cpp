/*
 * Does the arithmetic on 16-bit screen rectangles, polygon corner lists and pens. Sums run in int
 * and Rect16::set() then narrows every edge to 16 bits, so 40000 would be stored as -25536. An
 * intersection that comes out empty collapses to all zeros, and unite() ignores empty rectangles,
 * so a cleared one can start a growing bounding box.
 */
#include "runtime/desktop/drawing/Geometry.h"

#include <algorithm>
#include <utility>

namespace pardo {

const Point16 noPoint{-32767, -32767};

void Rect16::set(int newLeft, int newTop, int newRight, int newBottom) {
    left = static_cast<int16_t>(newLeft);
    top = static_cast<int16_t>(newTop);
    right = static_cast<int16_t>(newRight);
    bottom = static_cast<int16_t>(newBottom);
}

bool Rect16::contains(PackedPoint point) const {
    const int x = packedX(point);
    const int y = packedY(point);
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool Rect16::intersects(const Rect16& other) const {
    Rect16 common = *this;
    return common.intersect(other);
}

// Rectangles that only touch share nothing: {0,0,10,10} with {10,0,20,10} gives left 10 and right
// 10, so the result is cleared.
bool Rect16::intersect(const Rect16& other) {
    set(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
        std::min(bottom, other.bottom));
    if (!isEmpty()) return true;
    clear();
    return false;
}

void Rect16::unite(const Rect16& other) {
    if (other.isEmpty()) return;
    if (isEmpty()) {
        *this = other;
        return;
    }
    set(std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
        std::max(bottom, other.bottom));
}

void Rect16::offsetClamped(int dx, int dy) {
    const int newLeft = left + dx;
    const int newTop = top + dy;
    // Tested on the int sums, before narrowing: a left of 15990 moved by 10 stays, moved by 11 it
    // clears the rectangle.
    if (newLeft < -kClampLimit || newLeft > kClampLimit || newTop < -kClampLimit || newTop > kClampLimit) {
        clear();
        return;
    }
    offset(dx, dy);
}

void Rect16::normalize() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

void PolyPoints::put(int position, PackedPoint point) {
    if (position < 1 || position > kCapacity) return;
    points[static_cast<std::size_t>(position - 1)] = point;
    // The count is the highest position put; skipped positions keep old array contents, as clear()
    // resets only the count.
    count = static_cast<int16_t>(std::max<int>(count, position));
}

int PolyPoints::makeTriangle(int kind, PackedPoint origin) {
    struct Corner {
        int dx, dy;
    };
    using Triangle = std::array<Corner, 3>;
    static constexpr std::array<Triangle, 3> kTriangles{{
        {{{3, 5}, {13, 5}, {8, 10}}},  // pointing down
        {{{3, 9}, {11, 9}, {11, 1}}},  // a right-angled corner
        {{{7, 2}, {7, 12}, {12, 7}}},  // pointing right
    }};
    clear();
    if (kind < 1 || kind > static_cast<int>(kTriangles.size())) return kind;
    // Kind 1 at origin (100, 50) gives (103, 55), (113, 55) and (108, 60).
    int position = 1;
    for (const Corner& corner : kTriangles[static_cast<std::size_t>(kind - 1)])
        put(position++, packedX(origin) + corner.dx, packedY(origin) + corner.dy);
    return 0;
}

void PenSpec::set(int horizontal, int vertical, int lineStyle) {
    horizontalWidth = static_cast<int16_t>(horizontal);
    verticalWidth = static_cast<int16_t>(vertical);
    style = static_cast<int16_t>(lineStyle);
    // Makes the pen ordinary again, so another kind must be assigned after this call.
    kind = static_cast<int16_t>(PenKind::Ordinary);
}

bool PenSpec::isPatternLine() const {
    return kind == static_cast<int16_t>(PenKind::PatternLine) || kind == static_cast<int16_t>(PenKind::PatternLineToo);
}

}  // namespace pardo
