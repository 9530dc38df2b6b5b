/*
 * Implements a pixel region as a value that holds a QRegion inside its own raw bytes, which keeps
 * Qt out of the header. Constructors build the QRegion in place, the destructor ends it by hand,
 * and the methods in between reach it through RegionAccess. The shape factories build a QRegion
 * and wrap it, while the combining methods change the region they are called on and return it for
 * chaining.
 */
#include "platform/desktop/Region.h"

#include <QPainterPath>
#include <QPolygon>

#include "platform/desktop/QtAccess.h"

namespace platform::desktop {

// The header reserves the room of one pointer without seeing QRegion; should a QRegion outgrow
// that, the build stops here instead of overwriting memory.
static_assert(sizeof(QRegion) <= sizeof(void*) && alignof(QRegion) <= alignof(void*));

Region::Region() {
    new (m_storage) QRegion();
}
Region::Region(const Rect& rect) {
    new (m_storage) QRegion(rect.isEmpty() ? QRect() : toQt(rect));
}
Region::Region(const Region& other) {
    new (m_storage) QRegion(RegionAccess::qt(other));
}
Region::Region(Region&& other) noexcept {
    // The source keeps a constructed QRegion, which its own destructor will still destroy.
    new (m_storage) QRegion(std::move(RegionAccess::qt(other)));
}
Region& Region::operator=(const Region& other) {
    RegionAccess::qt(*this) = RegionAccess::qt(other);
    return *this;
}
Region& Region::operator=(Region&& other) noexcept {
    // Swapping leaves the old contents with the other region, which releases them when it is
    // destroyed or assigned again.
    RegionAccess::qt(*this).swap(RegionAccess::qt(other));
    return *this;
}
Region::~Region() {
    // The storage is plain bytes, so no destructor would run for the QRegion without this call.
    RegionAccess::qt(*this).~QRegion();
}

Region Region::ellipse(const Rect& rect) {
    if (rect.isEmpty()) return {};
    return RegionAccess::from(QRegion(toQt(rect), QRegion::Ellipse));
}

Region Region::roundRect(const Rect& rect, int ellipseWidth, int ellipseHeight) {
    if (rect.isEmpty()) return {};
    QPainterPath path;
    // Qt expects radii, so an ellipse 16 wide gives corners of radius 8.
    path.addRoundedRect(QRectF(toQt(rect)), ellipseWidth / 2.0, ellipseHeight / 2.0);
    // The curve is flattened to a polygon and its corners rounded to whole pixels, since a QRegion
    // takes integer points only.
    return RegionAccess::from(QRegion(path.toFillPolygon().toPolygon(), Qt::OddEvenFill));
}

Region Region::polygon(std::span<const Point> corners) {
    constexpr std::size_t kFewestCorners = 3;
    if (corners.size() < kFewestCorners) return {};
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(corners.size()));
    for (const Point& corner : corners) polygon.append(QPoint(corner.x, corner.y));
    return RegionAccess::from(QRegion(polygon, Qt::OddEvenFill));
}

bool Region::isEmpty() const {
    return RegionAccess::qt(*this).isEmpty();
}
Rect Region::bounds() const {
    return fromQt(RegionAccess::qt(*this).boundingRect());
}
std::size_t Region::rectCount() const {
    return static_cast<std::size_t>(RegionAccess::qt(*this).rectCount());
}

std::vector<Rect> Region::rects() const {
    std::vector<Rect> result;
    for (const QRect& rect : RegionAccess::qt(*this)) result.push_back(fromQt(rect));
    return result;
}

bool Region::contains(Point point) const {
    return RegionAccess::qt(*this).contains(QPoint(point.x, point.y));
}
bool Region::intersects(const Rect& rect) const {
    // An empty rectangle is turned away first and meets no region.
    return !rect.isEmpty() && RegionAccess::qt(*this).intersects(toQt(rect));
}
bool Region::intersects(const Region& other) const {
    return RegionAccess::qt(*this).intersects(RegionAccess::qt(other));
}

Region& Region::unite(const Region& other) {
    RegionAccess::qt(*this) += RegionAccess::qt(other);
    return *this;
}
Region& Region::intersect(const Region& other) {
    RegionAccess::qt(*this) &= RegionAccess::qt(other);
    return *this;
}
Region& Region::subtract(const Region& other) {
    RegionAccess::qt(*this) -= RegionAccess::qt(other);
    return *this;
}
Region& Region::exclusiveOr(const Region& other) {
    RegionAccess::qt(*this) ^= RegionAccess::qt(other);
    return *this;
}
Region& Region::translate(int dx, int dy) {
    RegionAccess::qt(*this).translate(dx, dy);
    return *this;
}

bool Region::operator==(const Region& other) const {
    return RegionAccess::qt(*this) == RegionAccess::qt(other);
}

}  // namespace platform::desktop
