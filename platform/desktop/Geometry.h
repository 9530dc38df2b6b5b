#pragma once

#include <cstdint>

namespace platform::desktop {

/// A colour as 0x00RRGGBB. Images keep the top byte at 0xFF; the desktop ignores it.
using Rgb = uint32_t;

constexpr Rgb kBlack = 0x000000;
constexpr Rgb kWhite = 0xFFFFFF;

/// A pixel position; y grows downwards.
struct Point {
    int x = 0;
    int y = 0;

    bool operator==(const Point&) const = default;
};

/// A point between pixels, as shapes of finer units land on them.
struct PointF {
    double x = 0;
    double y = 0;
};

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

/// A rectangle of pixels whose right and bottom edges lie outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }
    [[nodiscard]] bool isEmpty() const { return right <= left || bottom <= top; }
    [[nodiscard]] bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    [[nodiscard]] Rect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    /// The common part; an empty result is all zeros.
    [[nodiscard]] Rect intersected(const Rect& other) const;

    bool operator==(const Rect&) const = default;
};

inline Rect Rect::intersected(const Rect& other) const {
    Rect result{left > other.left ? left : other.left, top > other.top ? top : other.top,
                right < other.right ? right : other.right, bottom < other.bottom ? bottom : other.bottom};
    return result.isEmpty() ? Rect{} : result;
}

}  // namespace platform::desktop
