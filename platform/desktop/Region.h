#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/desktop/Geometry.h"

namespace platform::desktop {

/// A set of pixels made of rectangles, as the display's raster engine keeps it. A cheap value: copies share their
/// data until one of them changes. Usable without an open display.
class Region {
public:
    Region();
    explicit Region(const Rect& rect);
    Region(const Region& other);
    Region(Region&& other) noexcept;
    Region& operator=(const Region& other);
    Region& operator=(Region&& other) noexcept;
    ~Region();

    /// The pixels whose centres lie inside the ellipse inscribed in rect.
    static Region ellipse(const Rect& rect);
    /// A rectangle whose corners are quarter ellipses of the given width and height.
    static Region roundRect(const Rect& rect, int ellipseWidth, int ellipseHeight);
    /// A polygon filled by the even-odd rule; fewer than three corners give an empty region.
    static Region polygon(std::span<const Point> corners);

    [[nodiscard]] bool isEmpty() const;
    /// The smallest rectangle that holds the region; all zeros when it is empty.
    [[nodiscard]] Rect bounds() const;
    [[nodiscard]] std::size_t rectCount() const;
    [[nodiscard]] std::vector<Rect> rects() const;
    [[nodiscard]] bool contains(Point point) const;
    [[nodiscard]] bool intersects(const Rect& rect) const;
    [[nodiscard]] bool intersects(const Region& other) const;

    Region& unite(const Region& other);
    Region& intersect(const Region& other);
    Region& subtract(const Region& other);
    Region& exclusiveOr(const Region& other);
    Region& translate(int dx, int dy);

    bool operator==(const Region& other) const;

private:
    friend struct RegionAccess;
    static constexpr std::size_t kStorage = sizeof(void*);
    alignas(void*) std::byte m_storage[kStorage];
};

}  // namespace platform::desktop
