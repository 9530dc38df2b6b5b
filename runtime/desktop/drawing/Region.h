#pragma once

#include "platform/desktop/Region.h"
#include "runtime/desktop/drawing/Geometry.h"

namespace pardo {

/// A region of pixels in 16-bit coordinates. A value: copies are separate regions.
class Region {
public:
    Region() = default;
    explicit Region(const Rect16& rect) : m_region(toPixels(rect)) {}
    explicit Region(platform::desktop::Region pixels) : m_region(std::move(pixels)) {}

    static Region fromCorners(PackedPoint topLeft, PackedPoint bottomRight) {
        return Region(Rect16::fromCorners(topLeft, bottomRight));
    }
    /// The corner ellipse's width and height come packed as a point.
    static Region roundRect(const Rect16& rect, PackedPoint ellipse);
    static Region ellipse(const Rect16& rect);

    void clear() { m_region = {}; }
    void setCorners(PackedPoint topLeft, PackedPoint bottomRight) { *this = fromCorners(topLeft, bottomRight); }
    void copyFrom(const Region& other) { m_region = other.m_region; }
    /// The polygon of the points by the even-odd rule; a list without points, or one that gives no region, keeps the
    /// old shape.
    void setPolygon(const PolyPoints& points);

    [[nodiscard]] Rect16 box() const;
    [[nodiscard]] bool isEmpty() const { return m_region.isEmpty(); }
    [[nodiscard]] bool isSimpleRect() const { return m_region.rectCount() == 1; }
    [[nodiscard]] bool equals(const Region& other) const { return m_region == other.m_region; }
    [[nodiscard]] bool differs(const Region& other) const { return !equals(other); }
    [[nodiscard]] bool containsPoint(PackedPoint point) const {
        return m_region.contains({packedX(point), packedY(point)});
    }
    [[nodiscard]] bool meetsRect(const Rect16& rect) const { return m_region.intersects(toPixels(rect)); }
    [[nodiscard]] bool meets(const Region& other) const { return m_region.intersects(other.m_region); }

    void offset(int dx, int dy) { m_region.translate(dx, dy); }
    /// As offset(), but the region becomes empty when its box's new left or top would lie outside the clamp limits.
    void offsetClamped(int dx, int dy);
    void insetToBox(int dx, int dy);
    /// True when something is left.
    bool intersect(const Region& other);
    void subtract(const Region& other) { m_region.subtract(other.m_region); }
    void exclusiveOr(const Region& other) { m_region.exclusiveOr(other.m_region); }
    void unite(const Region& other) { m_region.unite(other.m_region); }

    [[nodiscard]] const platform::desktop::Region& pixels() const { return m_region; }
    [[nodiscard]] platform::desktop::Region& pixels() { return m_region; }

    static platform::desktop::Rect toPixels(const Rect16& rect) {
        return {rect.left, rect.top, rect.right, rect.bottom};
    }
    static Rect16 fromPixels(const platform::desktop::Rect& rect) {
        return Rect16::of(rect.left, rect.top, rect.right, rect.bottom);
    }

private:
    platform::desktop::Region m_region;
};

/// Whether the point lies in the ellipse inscribed in the rectangle.
bool ellipseContains(const Rect16& rect, PackedPoint point);

}  // namespace pardo
