/*
 * Does the set arithmetic on pixels behind the damage lists. add, subtract and intersect each keep
 * the stored rectangles free of overlap, which area relies on when it sums them. subtractRect does
 * the splitting, and add uses it through subtract to make room for a new rectangle.
 */
#include "runtime/desktop/windows/RectList.h"

namespace pardo {

void subtractRect(const ScreenRect& rect, const ScreenRect& hole, std::vector<ScreenRect>& out) {
    const ScreenRect cut = rect.intersected(hole);
    if (cut.isEmpty()) {
        out.push_back(rect);
        return;
    }
    // The strips above and below take the full width, those at the sides just the height of the
    // cut, so no pixel appears twice. Cutting {3,3,6,6} from {0,0,10,10} gives {0,0,10,3},
    // {0,6,10,10}, {0,3,3,6} and {6,3,10,6}: 91 pixels of 100.
    if (rect.top < cut.top) out.push_back({rect.left, rect.top, rect.right, cut.top});
    if (cut.bottom < rect.bottom) out.push_back({rect.left, cut.bottom, rect.right, rect.bottom});
    if (rect.left < cut.left) out.push_back({rect.left, cut.top, cut.left, cut.bottom});
    if (cut.right < rect.right) out.push_back({cut.right, cut.top, rect.right, cut.bottom});
}

ScreenRect RectList::bounds() const {
    ScreenRect all;
    for (const ScreenRect& r : m_rects) all = all.united(r);
    return all;
}

long long RectList::area() const {
    long long pixels = 0;
    // Widened before multiplying, so a large rectangle does not overflow int.
    for (const ScreenRect& r : m_rects) pixels += static_cast<long long>(r.width()) * r.height();
    return pixels;
}

bool RectList::contains(ScreenPoint p) const {
    for (const ScreenRect& r : m_rects)
        if (r.contains(p)) return true;
    return false;
}

bool RectList::intersects(const ScreenRect& rect) const {
    for (const ScreenRect& r : m_rects)
        if (r.intersects(rect)) return true;
    return false;
}

void RectList::add(const ScreenRect& rect) {
    if (rect.isEmpty()) return;
    for (const ScreenRect& existing : m_rects)
        if (existing.contains(rect)) return;
    // The new rectangle goes in whole and the old ones give up what it covers, so none overlap.
    subtract(rect);
    m_rects.push_back(rect);
}

void RectList::add(const RectList& other) {
    for (const ScreenRect& r : other.m_rects) add(r);
}

void RectList::subtract(const ScreenRect& rect) {
    if (rect.isEmpty()) return;
    std::vector<ScreenRect> rest;
    for (const ScreenRect& r : m_rects) subtractRect(r, rect, rest);
    m_rects.swap(rest);
}

// An empty `rect` empties the set, whereas subtracting an empty one leaves it unchanged.
void RectList::intersect(const ScreenRect& rect) {
    std::vector<ScreenRect> kept;
    for (const ScreenRect& r : m_rects) {
        const ScreenRect cut = r.intersected(rect);
        if (!cut.isEmpty()) kept.push_back(cut);
    }
    m_rects.swap(kept);
}

void RectList::translate(int dx, int dy) {
    for (ScreenRect& r : m_rects) r = r.translated(dx, dy);
}

RectList RectList::within(const ScreenRect& rect) const {
    RectList part = *this;
    part.intersect(rect);
    return part;
}

}  // namespace pardo
