#pragma once

#include <algorithm>
#include <cstdint>

namespace pardo {

/// A pixel position in the window manager's coordinates: the main window's client area, or a window's own image.
struct ScreenPoint {
    int x = 0;
    int y = 0;

    bool operator==(const ScreenPoint&) const = default;
    ScreenPoint operator+(ScreenPoint other) const { return {x + other.x, y + other.y}; }
    ScreenPoint operator-(ScreenPoint other) const { return {x - other.x, y - other.y}; }

    /// The platform's packed form: horizontal in the low half, vertical in the high half, each signed 16-bit.
    uint32_t packed() const {
        return static_cast<uint16_t>(static_cast<int16_t>(x)) |
               (static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(y))) << 16);
    }
    static ScreenPoint unpack(uint32_t packed) {
        return {static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
    }
};

/// A rectangle whose right and bottom edges lie outside it. An empty rectangle has no pixels.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const ScreenRect&) const = default;

    static ScreenRect ofSize(int left, int top, int width, int height) {
        return {left, top, left + width, top + height};
    }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    ScreenPoint topLeft() const { return {left, top}; }

    /// Edges included on the left and top only, as for pixels.
    bool contains(ScreenPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool contains(const ScreenRect& r) const {
        return r.isEmpty() || (r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom);
    }
    bool intersects(const ScreenRect& r) const { return !intersected(r).isEmpty(); }
    ScreenRect intersected(const ScreenRect& r) const {
        return {std::max(left, r.left), std::max(top, r.top), std::min(right, r.right), std::min(bottom, r.bottom)};
    }
    /// The smallest rectangle that holds both; an empty one adds nothing.
    ScreenRect united(const ScreenRect& r) const {
        if (isEmpty()) return r;
        if (r.isEmpty()) return *this;
        return {std::min(left, r.left), std::min(top, r.top), std::max(right, r.right), std::max(bottom, r.bottom)};
    }
    ScreenRect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    ScreenRect translated(ScreenPoint d) const { return translated(d.x, d.y); }
    ScreenRect inset(int dx, int dy) const { return {left + dx, top + dy, right - dx, bottom - dy}; }
};

}  // namespace pardo
