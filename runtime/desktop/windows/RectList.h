#pragma once

#include <span>
#include <vector>

#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

/// A set of pixels kept as rectangles that do not overlap: the damage of a window or of the main window's image.
/// Exact, so that what is repainted or composed is never more than what changed.
class RectList {
public:
    RectList() = default;
    explicit RectList(const ScreenRect& rect) { add(rect); }

    bool isEmpty() const { return m_rects.empty(); }
    std::span<const ScreenRect> rects() const { return m_rects; }
    ScreenRect bounds() const;
    /// The number of pixels in the set.
    long long area() const;
    bool contains(ScreenPoint p) const;
    bool intersects(const ScreenRect& rect) const;

    void add(const ScreenRect& rect);
    void add(const RectList& other);
    void subtract(const ScreenRect& rect);
    void intersect(const ScreenRect& rect);
    void translate(int dx, int dy);
    void clear() { m_rects.clear(); }

    /// The part of the set that lies inside `rect`.
    RectList within(const ScreenRect& rect) const;

private:
    std::vector<ScreenRect> m_rects;
};

/// Appends to `out` the parts of `rect` that lie outside `hole` (at most four).
void subtractRect(const ScreenRect& rect, const ScreenRect& hole, std::vector<ScreenRect>& out);

}  // namespace pardo
