/*
 * Wraps the platform's region, converting 16-bit rectangles and packed points on the way in and
 * the bounding box on the way out.
 */
#include "runtime/desktop/drawing/Region.h"

#include <vector>

namespace pardo {

Region Region::roundRect(const Rect16& rect, PackedPoint ellipse) {
    return Region(platform::desktop::Region::roundRect(toPixels(rect), packedX(ellipse), packedY(ellipse)));
}

Region Region::ellipse(const Rect16& rect) {
    return Region(platform::desktop::Region::ellipse(toPixels(rect)));
}

void Region::setPolygon(const PolyPoints& points) {
    if (points.count < 1) return;
    std::vector<platform::desktop::Point> corners;
    for (int i = 0; i < points.count; ++i) corners.push_back({packedX(points.points[i]), packedY(points.points[i])});
    platform::desktop::Region polygon = platform::desktop::Region::polygon(corners);
    if (!polygon.isEmpty()) m_region = std::move(polygon);
}

Rect16 Region::box() const {
    return fromPixels(m_region.bounds());
}

void Region::offsetClamped(int dx, int dy) {
    const Rect16 bounds = box();
    // The sums are ints, so a result too large for 16 bits still reaches the test intact. Only
    // left and top are tested, and the limit itself is allowed.
    const int left = bounds.left + dx;
    const int top = bounds.top + dy;
    if (left < -kClampLimit || left > kClampLimit || top < -kClampLimit || top > kClampLimit)
        clear();
    else
        offset(dx, dy);
}

void Region::insetToBox(int dx, int dy) {
    // Starts from the bounding box, so an ellipse or polygon becomes a plain rectangle.
    Rect16 bounds = box();
    bounds.inset(dx, dy);
    *this = Region(bounds);
}

bool Region::intersect(const Region& other) {
    // Changes this region even when nothing is left and the result is false.
    m_region.intersect(other.m_region);
    return !m_region.isEmpty();
}

bool ellipseContains(const Rect16& rect, PackedPoint point) {
    return Region::ellipse(rect).containsPoint(point);
}

}  // namespace pardo
