#pragma once

#include <array>
#include <cstdint>

namespace pardo {

/// A point packed into 32 bits: x in the low 16, y in the high 16, as stored and exchanged.
using PackedPoint = uint32_t;

constexpr PackedPoint packPoint(int16_t x, int16_t y) {
    return static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}
constexpr int16_t packedX(PackedPoint packed) {
    return static_cast<int16_t>(packed & 0xFFFF);
}
constexpr int16_t packedY(PackedPoint packed) {
    return static_cast<int16_t>(packed >> 16);
}

/// Shifted rectangles and regions stay within these screen coordinates.
constexpr int kClampLimit = 16000;

/// A screen position in the runtime's 16-bit pixel coordinates.
struct Point16 {
    int16_t x = 0;
    int16_t y = 0;

    void set(int newX, int newY) {
        x = static_cast<int16_t>(newX);
        y = static_cast<int16_t>(newY);
    }
    void setPacked(PackedPoint packed) { set(packedX(packed), packedY(packed)); }
    [[nodiscard]] PackedPoint packed() const { return packPoint(x, y); }
    [[nodiscard]] bool equals(PackedPoint packed) const { return this->packed() == packed; }
    [[nodiscard]] bool differs(PackedPoint packed) const { return !equals(packed); }
    void offset(int dx, int dy) { set(x + dx, y + dy); }

    bool operator==(const Point16&) const = default;
};

/// The point that means "no position".
extern const Point16 noPoint;

/// A rectangle in 16-bit pixel coordinates; right and bottom lie outside it for drawing, but count as inside for
/// contains().
struct Rect16 {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;

    static Rect16 of(int left, int top, int right, int bottom) {
        Rect16 rect;
        rect.set(left, top, right, bottom);
        return rect;
    }
    static Rect16 fromCorners(PackedPoint topLeft, PackedPoint bottomRight) {
        return of(packedX(topLeft), packedY(topLeft), packedX(bottomRight), packedY(bottomRight));
    }

    void set(int newLeft, int newTop, int newRight, int newBottom);
    void clear() { *this = {}; }
    [[nodiscard]] Point16 topLeft() const { return {left, top}; }
    [[nodiscard]] Point16 bottomRight() const { return {right, bottom}; }
    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }

    [[nodiscard]] bool isEmpty() const { return right <= left || bottom <= top; }
    [[nodiscard]] bool equals(const Rect16& other) const { return *this == other; }
    [[nodiscard]] bool differs(const Rect16& other) const { return !equals(other); }
    /// Every edge counts as inside.
    [[nodiscard]] bool contains(PackedPoint point) const;
    [[nodiscard]] bool intersects(const Rect16& other) const;
    /// Becomes the common part, all zeros when there is none; true when it is not empty.
    bool intersect(const Rect16& other);
    /// Becomes the bounding rectangle of both; an empty one does not count.
    void unite(const Rect16& other);
    void offset(int dx, int dy) { set(left + dx, top + dy, right + dx, bottom + dy); }
    /// As offset(), but all zeros when the new left or top would lie outside the clamp limits.
    void offsetClamped(int dx, int dy);
    void inset(int dx, int dy) { set(left + dx, top + dy, right - dx, bottom - dy); }
    void normalize();

    bool operator==(const Rect16&) const = default;
};

/// A short list of polygon corners, positions 1 to kCapacity.
struct PolyPoints {
    static constexpr int kCapacity = 19;

    int16_t count = 0;
    std::array<PackedPoint, kCapacity> points{};

    void clear() { count = 0; }
    /// Positions above the capacity, or below 1, are ignored; the count grows to cover the position.
    void put(int position, PackedPoint point);
    void put(int position, int x, int y) { put(position, packPoint(static_cast<int16_t>(x), static_cast<int16_t>(y))); }
    /// The little triangles of the runtime's controls, relative to origin; 0 when one was made, else the kind.
    int makeTriangle(int kind, PackedPoint origin);
};

/// Line styles of a PenSpec.
enum class LineStyle : int16_t {
    LightGrey = 16,
    Solid = 20,
    Dash = 21,
    Dot = 22,
    DashDot = 23,
    DashDotDot = 24,
    NoLine = 25,
    NoLineToo = 26,
};

/// Pen kinds of a PenSpec.
enum class PenKind : int16_t { Ordinary = 0, Hairline = 7, PatternLine = 13, PatternLineToo = 14 };

/// How a line or outline is drawn: widths, style and kind, 16 bits each as stored.
struct PenSpec {
    int16_t horizontalWidth = 1;
    int16_t verticalWidth = 1;
    int16_t style = 0;
    int16_t kind = 0;

    void setWidth(int width) { set(width, width, 0); }
    void set(int horizontal, int vertical, int lineStyle);
    /// Kinds 13 and 14 draw their outlines as polygons filled with a line pattern.
    [[nodiscard]] bool isPatternLine() const;

    bool operator==(const PenSpec&) const = default;
};

}  // namespace pardo
