/*
 * Carries out a metafile's drawing calls on a canvas, keeping the state those calls build up:
 * mapping, tools, clip, saved states, object table and path. Points pass through the world, page
 * and outer transforms in that order and are held to a limit before rounding to pixels. Lines and
 * shapes either join an open path, as figures already in canvas coordinates, or are drawn at once
 * after prepareShape has loaded clip, pen, brush and raster mode. The clip is loaded lazily, so
 * whatever changes it must clear m_clipApplied. Filling, stroking or clipping with a path also
 * ends it.
 */
#include "runtime/desktop/metafiles/PlaybackDevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/desktop/Display.h"

namespace pardo::metafile {
namespace {

using platform::desktop::Brush;
using platform::desktop::Font;
using platform::desktop::FontRequest;
using platform::desktop::LineStyle;
using platform::desktop::Pen;
using platform::desktop::RasterMode;

/// No picture reaches this far from the canvas' origin; coordinates beyond are held here.
constexpr double kCoordinateLimit = 1 << 16;
/// Pens and fonts above these sizes are drawn at them.
constexpr int kLargestPen = 1024;
constexpr int kLargestFont = 1024;
/// The height of a font that asks for none.
constexpr int kDefaultFontPixels = 12;
// Fonts are only bold or not here, so a weight of 600 or more counts as bold and 599 as regular.
constexpr int32_t kBoldWeight = 600;
// Bounds the indices putObject accepts: 65535 is the last one stored, and higher ones are dropped.
constexpr size_t kObjectLimit = 65536;
// A save made when this many states are already held is dropped, which bounds the memory nested
// saves can take.
constexpr size_t kSavedStateLimit = 1024;
/// Segments that a curve is drawn with: a Bezier piece, and a whole ellipse.
constexpr int kBezierSegments = 16;
constexpr int kEllipseSegments = 96;

constexpr double kMillimetresPerInch = 25.4;
constexpr double kTwipsPerInch = 1440;

namespace text_align {
constexpr uint32_t kUpdatePosition = 1;
// Right (2) is one of the bits of centre (6), so the masked value must be compared as a whole;
// testing the bit for right would also catch centred text. Bottom (8) and baseline (24) overlap in
// the same way under the vertical mask.
constexpr uint32_t kHorizontalMask = 6;
constexpr uint32_t kRight = 2;
constexpr uint32_t kCentre = 6;
constexpr uint32_t kVerticalMask = 24;
constexpr uint32_t kBottom = 8;
constexpr uint32_t kBaseline = 24;
}  // namespace text_align

namespace text_options {
constexpr uint32_t kOpaque = 2;
constexpr uint32_t kClipped = 4;
}  // namespace text_options

namespace clip_mode {
constexpr uint32_t kAnd = 1, kOr = 2, kXor = 3, kDiff = 4, kCopy = 5;
}

namespace stock {
constexpr uint32_t kWhiteBrush = 0, kLightGreyBrush = 1, kGreyBrush = 2, kDarkGreyBrush = 3, kBlackBrush = 4,
                   kNullBrush = 5, kWhitePen = 6, kBlackPen = 7, kNullPen = 8, kFirstFont = 10, kLastFont = 17,
                   kDcBrush = 18, kDcPen = 19;
}

/// The raster modes of lines and fills, by their numbers in the records.
RasterMode rasterModeOf(uint32_t rop2) {
    // Indexed by the number less one, so 1 gives Black and 16 gives White. The entry for 11, no
    // operation, only fills its place: prepareShape returns before it would be looked up.
    static constexpr RasterMode kModes[] = {
        RasterMode::Black,      RasterMode::NotMerge,    RasterMode::MaskNotPen, RasterMode::NotCopy,
        RasterMode::MaskPenNot, RasterMode::Invert,      RasterMode::Xor,        RasterMode::NotMask,
        RasterMode::Mask,       RasterMode::NotXor,      RasterMode::Copy,       RasterMode::MergeNotPen,
        RasterMode::Copy,       RasterMode::MergePenNot, RasterMode::Merge,      RasterMode::White,
    };
    // Numbers outside 1 to 16 draw as plain Copy, which also keeps 0 from wrapping round to a huge
    // index.
    return rop2 >= 1 && rop2 <= std::size(kModes) ? kModes[rop2 - 1] : RasterMode::Copy;
}
constexpr uint32_t kNoOperation = 11;

LineStyle lineStyleOf(uint32_t style) {
    // The style word can carry other bits beside the dash style, so they are masked off before the
    // comparison.
    switch (style & LogicalPen::kStyleMask) {
        case 1: return LineStyle::Dash;
        case 2: return LineStyle::Dot;
        case 3: return LineStyle::DashDot;
        case 4: return LineStyle::DashDotDot;
        case LogicalPen::kNull: return LineStyle::None;
        case 8: return LineStyle::Dot;  // alternate pixels
        default: return LineStyle::Solid;
    }
}

/// The hatch patterns: horizontal, vertical, forward and backward diagonals, cross and diagonal cross.
platform::desktop::Pattern hatchPattern(uint32_t hatch) {
    static constexpr platform::desktop::Pattern kHatches[] = {
        {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
        {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    };
    // An unknown hatch number falls back to the horizontal lines instead of reading past the
    // table.
    return kHatches[hatch < std::size(kHatches) ? hatch : 0];
}

// NaN is tested first because clamp would hand it through unchanged, and rounding it to an integer
// has no defined result. Infinities are held to the limit like any large number.
double held(double value) {
    if (std::isnan(value)) return 0;
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

// Rounds to the nearest pixel with halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
// Holding the value first makes the cast to int fit.
int pixel(double value) {
    return static_cast<int>(std::lround(held(value)));
}

// Keeps a zero window extent from becoming a division by zero in pageTransform.
double extentOrOne(double extent) {
    return extent == 0 ? 1 : extent;
}

/// Regions are united in pairs, then pairs of pairs, so that many rectangles cost little.
Region uniteAll(std::vector<Region> parts) {
    if (parts.empty()) return Region();
    while (parts.size() > 1) {
        std::vector<Region> next;
        next.reserve((parts.size() + 1) / 2);
        // A pair is united into its first member, which then moves on to the next round. Five
        // parts become three, then two, then one.
        for (size_t i = 0; i + 1 < parts.size(); i += 2) next.push_back(std::move(parts[i].unite(parts[i + 1])));
        // With an odd count the last part has no partner and goes on to the next round unchanged.
        if (parts.size() % 2 != 0) next.push_back(std::move(parts.back()));
        parts = std::move(next);
    }
    return std::move(parts.front());
}

}  // namespace

// Gives the transform that applies first and then this one, with points as row vectors. If first
// shifts x by 3 and this one doubles and shifts by 5, the combined dx is 3 * 2 + 5 = 11. Swapping
// the two would give 5 + 3 = 8.
Affine Affine::after(const Affine& first) const {
    return {first.m11 * m11 + first.m12 * m21,    first.m11 * m12 + first.m12 * m22,
            first.m21 * m11 + first.m22 * m21,    first.m21 * m12 + first.m22 * m22,
            first.dx * m11 + first.dy * m21 + dx, first.dx * m12 + first.dy * m22 + dy};
}

// Only bits 16 to 23 tell the operations apart; the low word is ignored. The usual source copy,
// 0x00CC0020, has 0xCC there and reaches Copy through the default, as does any combination not
// listed.
BlitOperation blitOperationOf(uint32_t rasterOperation) {
    switch ((rasterOperation >> 16) & 0xFF) {
        case 0xEE: return BlitOperation::Or;
        case 0x88: return BlitOperation::And;
        case 0x66: return BlitOperation::Xor;
        case 0x55: return BlitOperation::Invert;
        case 0x00: return BlitOperation::Black;
        case 0xFF: return BlitOperation::White;
        case 0xF0: return BlitOperation::Pattern;
        case 0x5A: return BlitOperation::PatternXor;
        case 0xAA: return BlitOperation::Nothing;
        default: return BlitOperation::Copy;
    }
}

// The clip the canvas has at this moment is kept as the outer bound: applyClip intersects every
// later clip with it. The first pen is black and the first brush solid white, so a metafile that
// selects nothing still draws.
PlaybackDevice::PlaybackDevice(Canvas& canvas, const Affine& outer, double deviceUnitsPerMillimetre)
    : m_canvas(canvas), m_outer(outer), m_unitsPerMillimetre(deviceUnitsPerMillimetre), m_canvasClip(canvas.clip()) {
    m_state.pen.colour = platform::desktop::kBlack;
    m_state.brush = LogicalBrush{LogicalBrush::Style::Solid, platform::desktop::kWhite};
}

// Mapping.

Affine PlaybackDevice::pageTransform() const {
    const State& s = m_state;
    double sx = 1;
    double sy = 1;
    // The fixed-scale modes have y pointing up while the canvas has it pointing down, hence the
    // negative sy. In LowMetric with 4 device units to the millimetre, one unit is 0.1 * 4 = 0.4
    // across and -0.4 down.
    const auto metric = [&](double millimetresPerUnit) {
        sx = millimetresPerUnit * m_unitsPerMillimetre;
        sy = -sx;
    };
    switch (s.mapMode) {
        case MapMode::Text: break;
        case MapMode::LowMetric: metric(0.1); break;
        case MapMode::HighMetric: metric(0.01); break;
        case MapMode::LowEnglish: metric(kMillimetresPerInch / 100); break;
        case MapMode::HighEnglish: metric(kMillimetresPerInch / 1000); break;
        case MapMode::Twips: metric(kMillimetresPerInch / kTwipsPerInch); break;
        case MapMode::Anisotropic:
            sx = s.viewportExt.x / extentOrOne(s.windowExt.x);
            sy = s.viewportExt.y / extentOrOne(s.windowExt.y);
            break;
        case MapMode::Isotropic: {
            const double ax = s.viewportExt.x / extentOrOne(s.windowExt.x);
            const double ay = s.viewportExt.y / extentOrOne(s.windowExt.y);
            // Both axes take the smaller scale so that shapes keep their proportions, while
            // copysign keeps each axis' own direction. Scales of 0.5 and -0.2 become 0.2 and -0.2.
            const double scale = std::min(std::abs(ax), std::abs(ay));
            sx = std::copysign(scale, ax);
            sy = std::copysign(scale, ay);
            break;
        }
    }
    // The offsets make the window origin land on the viewport origin. With a window extent of
    // 1000, a viewport extent of 200, a window origin of 100 and a viewport origin of 10, sx is
    // 0.2 and dx is 10 - 20 = -10, so logical 100 maps to 20 - 10 = 10.
    return {sx, 0, 0, sy, s.viewportOrg.x - s.windowOrg.x * sx, s.viewportOrg.y - s.windowOrg.y * sy};
}

// Stays in fractions of a pixel. Paths, ellipses, arcs and text offsets build on this, so that
// rounding happens once at the end and does not add up.
LogicalPoint PlaybackDevice::toCanvasExact(LogicalPoint point) const {
    const LogicalPoint p = m_outer.apply(pageTransform().apply(m_state.world.apply(point)));
    return {held(p.x), held(p.y)};
}

Point PlaybackDevice::toCanvas(LogicalPoint point) const {
    const LogicalPoint p = toCanvasExact(point);
    return {pixel(p.x), pixel(p.y)};
}

// The length on the canvas of one logical unit along x. Mapping two points and taking their
// distance cancels the origins and gives a positive scale even when the axis is flipped or turned.
double PlaybackDevice::scaleX() const {
    const LogicalPoint o = toCanvasExact({0, 0});
    const LogicalPoint p = toCanvasExact({1, 0});
    return std::hypot(p.x - o.x, p.y - o.y);
}

double PlaybackDevice::scaleY() const {
    const LogicalPoint o = toCanvasExact({0, 0});
    const LogicalPoint p = toCanvasExact({0, 1});
    return std::hypot(p.x - o.x, p.y - o.y);
}

// True for shear as well as rotation. The page transform has zeros in these two places, so of the
// metafile's own mappings only the world transform can tilt a rectangle.
bool PlaybackDevice::isRotated() const {
    return m_state.world.m12 != 0 || m_state.world.m21 != 0;
}

// The corners are sorted because a mapping with a flipped axis swaps top with bottom or left with
// right. Two corners describe the result only when the rectangle is not tilted, so callers that
// must handle that case test isRotated first.
Rect PlaybackDevice::canvasRect(const LogicalRect& rect) const {
    const Point a = toCanvas({rect.left, rect.top});
    const Point b = toCanvas({rect.right, rect.bottom});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

std::vector<Point> PlaybackDevice::canvasPoints(std::span<const LogicalPoint> points) const {
    std::vector<Point> result;
    result.reserve(points.size());
    for (const LogicalPoint& point : points) result.push_back(toCanvas(point));
    return result;
}

std::vector<Point> PlaybackDevice::rounded(const Figure& figure) {
    std::vector<Point> result;
    result.reserve(figure.points.size());
    for (const LogicalPoint& point : figure.points) result.push_back({pixel(point.x), pixel(point.y)});
    return result;
}

void PlaybackDevice::setMapMode(int32_t mode) {
    // A number outside the known modes leaves the mode as it was, and the cast below therefore
    // yields only real enumerators.
    if (mode < static_cast<int32_t>(MapMode::Text) || mode > static_cast<int32_t>(MapMode::Anisotropic)) return;
    m_state.mapMode = static_cast<MapMode>(mode);
}

void PlaybackDevice::setWindowOrg(LogicalPoint origin) {
    m_state.windowOrg = origin;
}

void PlaybackDevice::setWindowExt(double x, double y) {
    // Both extents change or neither does. A zero would collapse the mapping or stand as a divisor
    // in pageTransform.
    if (x != 0 && y != 0) m_state.windowExt = {x, y};
}

void PlaybackDevice::setViewportOrg(LogicalPoint origin) {
    m_state.viewportOrg = origin;
}

void PlaybackDevice::setViewportExt(double x, double y) {
    if (x != 0 && y != 0) m_state.viewportExt = {x, y};
}

void PlaybackDevice::offsetWindowOrg(double dx, double dy) {
    m_state.windowOrg.x += dx;
    m_state.windowOrg.y += dy;
}

void PlaybackDevice::offsetViewportOrg(double dx, double dy) {
    m_state.viewportOrg.x += dx;
    m_state.viewportOrg.y += dy;
}

void PlaybackDevice::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    // If either denominator is zero the whole call is ignored. A numerator of zero gives a zero
    // extent, which setWindowExt then refuses.
    if (xDenom == 0 || yDenom == 0) return;
    setWindowExt(m_state.windowExt.x * xNum / xDenom, m_state.windowExt.y * yNum / yDenom);
}

void PlaybackDevice::scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom == 0 || yDenom == 0) return;
    setViewportExt(m_state.viewportExt.x * xNum / xDenom, m_state.viewportExt.y * yNum / yDenom);
}

void PlaybackDevice::setWorldTransform(const Affine& transform) {
    m_state.world = transform;
}

void PlaybackDevice::modifyWorldTransform(const Affine& transform, uint32_t mode) {
    constexpr uint32_t kIdentity = 1, kLeftMultiply = 2, kRightMultiply = 3, kSet = 4;
    switch (mode) {
        case kIdentity: m_state.world = Affine{}; break;
        // Left multiplication applies the new transform before the world transform already set,
        // right multiplication applies it afterwards. The order matters as soon as one of them
        // scales or rotates and the other shifts.
        case kLeftMultiply: m_state.world = m_state.world.after(transform); break;
        case kRightMultiply: m_state.world = transform.after(m_state.world); break;
        case kSet: m_state.world = transform; break;
        default: break;
    }
}

// State.

void PlaybackDevice::save() {
    if (m_saved.size() < kSavedStateLimit) m_saved.push_back(m_state);
}

// A negative number counts back from the newest save and a positive one counts from the oldest.
// With three saves, -1 gives depth 3 and -3 gives depth 1; 0 and -4 fall outside the range and
// change nothing.
void PlaybackDevice::restore(int32_t which) {
    const auto count = static_cast<int64_t>(m_saved.size());
    const int64_t depth = which < 0 ? count + which + 1 : which;
    if (depth < 1 || depth > count) return;
    m_state = std::move(m_saved[static_cast<size_t>(depth - 1)]);
    // The restored state and every save above it are gone afterwards, so one restore can undo
    // several nested saves.
    m_saved.resize(static_cast<size_t>(depth - 1));
    // The canvas still carries the clip of the state just left, so the restored one has to be
    // loaded before the next drawing.
    m_clipApplied = false;
}

// Objects.

void PlaybackDevice::createObject(PlaybackObject object) {
    uint32_t free = 0;
    for (const auto& [index, entry] : m_objects) {
        if (index != free) break;
        ++free;
    }
    putObject(free, std::move(object));
}

void PlaybackDevice::putObject(uint32_t index, PlaybackObject object) {
    // A free object or an index past the limit is dropped, so the table never holds a Free entry.
    // An index already in use is overwritten.
    if (index < kObjectLimit && object.kind != PlaybackObject::Kind::Free) m_objects[index] = std::move(object);
}

const PlaybackObject* PlaybackDevice::object(uint32_t index) const {
    const auto found = m_objects.find(index);
    return found == m_objects.end() ? nullptr : &found->second;
}

void PlaybackDevice::selectObject(uint32_t index) {
    const PlaybackObject* chosen = object(index);
    // Selecting an empty slot keeps the current tool.
    if (chosen == nullptr) return;
    switch (chosen->kind) {
        case PlaybackObject::Kind::Pen: m_state.pen = chosen->pen; break;
        case PlaybackObject::Kind::Brush: m_state.brush = chosen->brush; break;
        case PlaybackObject::Kind::Font: m_state.font = chosen->font; break;
        // A region is not a tool but a clip: selecting it replaces the current clip.
        case PlaybackObject::Kind::Region: combineClip(chosen->region, clip_mode::kCopy); break;
        default: break;
    }
}

void PlaybackDevice::selectStockObject(uint32_t stock) {
    const auto brush = [this](LogicalBrush::Style style, Rgb colour) { m_state.brush = LogicalBrush{style, colour}; };
    const auto pen = [this](uint32_t style, Rgb colour) { m_state.pen = LogicalPen{style, 0, colour}; };
    switch (stock) {
        case stock::kWhiteBrush:
        case stock::kDcBrush: brush(LogicalBrush::Style::Solid, platform::desktop::kWhite); break;
        case stock::kLightGreyBrush: brush(LogicalBrush::Style::Solid, 0xC0C0C0); break;
        case stock::kGreyBrush: brush(LogicalBrush::Style::Solid, 0x808080); break;
        case stock::kDarkGreyBrush: brush(LogicalBrush::Style::Solid, 0x404040); break;
        case stock::kBlackBrush: brush(LogicalBrush::Style::Solid, platform::desktop::kBlack); break;
        case stock::kNullBrush: brush(LogicalBrush::Style::Hollow, platform::desktop::kBlack); break;
        case stock::kWhitePen: pen(0, platform::desktop::kWhite); break;
        case stock::kBlackPen:
        case stock::kDcPen: pen(0, platform::desktop::kBlack); break;
        case stock::kNullPen: pen(LogicalPen::kNull, platform::desktop::kBlack); break;
        default:
            // Every stock font number selects the default LogicalFont, so they all look alike.
            // Other unknown numbers change nothing.
            if (stock >= stock::kFirstFont && stock <= stock::kLastFont) m_state.font = LogicalFont{};
            break;
    }
}

void PlaybackDevice::deleteObject(uint32_t index) {
    // Tools are copied into the state when selected, so a deleted pen, brush or font stays in use
    // until another is chosen.
    m_objects.erase(index);
}

// Clip.

void PlaybackDevice::setClipRegion(Region clip) {
    // The clip is held in canvas pixels, so later changes to the mapping do not move it. Loading
    // it is left to applyClip, which saves work when several clip changes come in a row.
    m_state.clip = std::move(clip);
    m_clipApplied = false;
}

Region PlaybackDevice::logicalRectRegion(const LogicalRect& rect) const {
    // A tilted rectangle has to go through all four corners as a polygon; its two opposite corners
    // would give the upright box instead.
    if (!isRotated()) return Region(canvasRect(rect));
    const LogicalPoint corners[] = {
        {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    return Region::polygon(canvasPoints(corners));
}

void PlaybackDevice::intersectClip(const LogicalRect& rect) {
    // No clip of its own means the canvas' original clip, so that is what the first intersection
    // starts from.
    Region clip = m_state.clip.value_or(m_canvasClip);
    setClipRegion(clip.intersect(logicalRectRegion(rect)));
}

void PlaybackDevice::excludeClip(const LogicalRect& rect) {
    Region clip = m_state.clip.value_or(m_canvasClip);
    setClipRegion(clip.subtract(logicalRectRegion(rect)));
}

Region PlaybackDevice::logicalRegion(std::span<const LogicalRect> rects) const {
    std::vector<Region> parts;
    for (const LogicalRect& rect : rects) parts.push_back(logicalRectRegion(rect));
    return uniteAll(std::move(parts));
}

// These rectangles are already in device units, so only the outer transform applies; the world and
// page transforms are skipped. The corners are sorted in case the outer transform flips an axis.
Region PlaybackDevice::deviceRegion(std::span<const Rect> rects) const {
    std::vector<Region> parts;
    for (const Rect& rect : rects) {
        const LogicalPoint a = m_outer.apply({static_cast<double>(rect.left), static_cast<double>(rect.top)});
        const LogicalPoint b = m_outer.apply({static_cast<double>(rect.right), static_cast<double>(rect.bottom)});
        parts.emplace_back(Rect{pixel(std::min(a.x, b.x)), pixel(std::min(a.y, b.y)), pixel(std::max(a.x, b.x)),
                                pixel(std::max(a.y, b.y))});
    }
    return uniteAll(std::move(parts));
}

void PlaybackDevice::combineClip(const std::optional<Region>& region, uint32_t mode) {
    // No region is different from an empty one: with Copy it removes the clip, with any other mode
    // it changes nothing, whereas an empty region copied in would hide all drawing.
    if (!region) {
        if (mode == clip_mode::kCopy) {
            m_state.clip.reset();
            m_clipApplied = false;
        }
        return;
    }
    Region clip = m_state.clip.value_or(m_canvasClip);
    switch (mode) {
        case clip_mode::kAnd: clip.intersect(*region); break;
        case clip_mode::kOr: clip.unite(*region); break;
        case clip_mode::kXor: clip.exclusiveOr(*region); break;
        case clip_mode::kDiff: clip.subtract(*region); break;
        case clip_mode::kCopy: clip = *region; break;
        // An unknown mode leaves the clip untouched, as the changes so far were made to a copy.
        default: return;
    }
    setClipRegion(std::move(clip));
}

void PlaybackDevice::offsetClip(double dx, double dy) {
    if (!m_state.clip) return;
    // A shift has no position, so it is measured as the difference between two mapped points,
    // which cancels the origins. Without a clip of its own there is nothing to move, and the
    // canvas' original clip stays put.
    const LogicalPoint o = toCanvasExact({0, 0});
    const LogicalPoint p = toCanvasExact({dx, dy});
    Region moved = *m_state.clip;
    setClipRegion(moved.translate(pixel(p.x - o.x), pixel(p.y - o.y)));
}

void PlaybackDevice::applyClip() {
    if (m_clipApplied) return;
    if (m_state.clip)
        m_canvas.setClip(Region(*m_state.clip).intersect(m_canvasClip));
    else
        m_canvas.setClip(m_canvasClip);
    m_clipApplied = true;
}

// Drawing tools.

void PlaybackDevice::applyPen() {
    const LogicalPen& pen = m_state.pen;
    // Widths are logical and scale with x, but never fall below one pixel, so a width of 0 still
    // draws a hairline. A cosmetic pen is one pixel wide at any scale.
    const int width = pen.cosmetic ? 1 : std::clamp(pixel(pen.width * scaleX()), 1, kLargestPen);
    m_canvas.setPen(Pen{pen.colour, width, lineStyleOf(pen.style)});
    // The background colour and mode belong here because the gaps of dashed lines depend on them.
    m_canvas.setBackColour(m_state.backColour);
    m_canvas.setOpaqueBackground(m_state.opaque);
}

Brush PlaybackDevice::canvasBrush(const LogicalBrush& brush) const {
    switch (brush.style) {
        case LogicalBrush::Style::Solid: return Brush::solid(brush.colour);
        case LogicalBrush::Style::Hollow: return Brush::hollow();
        case LogicalBrush::Style::Hatched:
            return Brush::patterned(hatchPattern(brush.hatch), brush.colour, m_state.backColour, m_state.opaque);
        case LogicalBrush::Style::Pattern: break;
    }
    if (!brush.pattern || brush.pattern->isNull()) return Brush::solid(brush.colour);
    // Eight by eight pixels of two colours become a pattern; anything else is drawn in its first colour.
    const Image& image = *brush.pattern;
    constexpr int kSide = 8;
    // The colour of the top left pixel becomes the pattern's foreground, and also the solid colour
    // used when the pattern cannot be kept.
    const Rgb first = image.pixel(0, 0);
    std::optional<Rgb> second;
    platform::desktop::Pattern bits{};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The remainders repeat an image smaller than the cell: one 2 pixels wide supplies
            // columns 0, 1, 0, 1 and so on.
            const Rgb colour = image.pixel(x % image.width(), y % image.height());
            if (colour == first) {
                // The leftmost pixel is the highest bit, so x = 0 sets 0x80 and x = 7 sets 0x01.
                bits[y] |= static_cast<uint8_t>(0x80 >> x);
            } else if (!second || *second == colour) {
                second = colour;
            } else {
                // A third colour cannot be expressed in a one-bit pattern, so the scan stops here.
                return Brush::solid(first);
            }
        }
    }
    return second ? Brush::patterned(bits, first, *second) : Brush::solid(first);
}

// Loads everything a shape depends on and must succeed before each direct drawing call. It returns
// false when the raster mode is no operation, and callers then draw nothing, though they still
// update state such as the current position.
bool PlaybackDevice::prepareShape() {
    if (m_state.rop2 == kNoOperation) return false;
    applyClip();
    applyPen();
    m_canvas.setBrush(canvasBrush(m_state.brush));
    m_canvas.setRasterMode(rasterModeOf(m_state.rop2));
    return true;
}

// Lines and shapes.

void PlaybackDevice::addToPath(std::span<const LogicalPoint> points, bool startsFigure) {
    // Expects points already in canvas coordinates. When no figure is open, a line that continues
    // from the current position must bring that position along as its first point, or its first
    // segment would be lost.
    if (startsFigure || !m_figureOpen || m_path.empty()) {
        m_path.push_back(Figure{});
        if (!startsFigure) m_path.back().points.push_back(canvasPosition());
        m_figureOpen = true;
    }
    Figure& figure = m_path.back();
    figure.points.insert(figure.points.end(), points.begin(), points.end());
}

void PlaybackDevice::moveTo(LogicalPoint point) {
    m_state.position = point;
    // In a path a move adds no point; it only ends the open figure. The next line then starts a
    // new figure here, so repeated moves leave no stray figures behind.
    if (m_pathOpen) m_figureOpen = false;
}

void PlaybackDevice::lineTo(LogicalPoint point) {
    polylineTo(std::span(&point, 1));
}

void PlaybackDevice::polylineTo(std::span<const LogicalPoint> points) {
    if (points.empty()) return;
    if (m_pathOpen) {
        std::vector<LogicalPoint> canvas;
        // Points are mapped as they are added, so a path keeps its shape even if the mapping
        // changes before it is filled or stroked.
        for (const LogicalPoint& point : points) canvas.push_back(toCanvasExact(point));
        addToPath(canvas, false);
    } else if (prepareShape()) {
        m_canvas.moveTo(toCanvas(m_state.position));
        for (const LogicalPoint& point : points) m_canvas.lineTo(toCanvas(point));
    }
    // The position moves on even when the raster mode suppressed the drawing, since later lines
    // start from it.
    m_state.position = points.back();
}

void PlaybackDevice::polyline(std::span<const LogicalPoint> points) {
    if (points.size() < 2) return;
    const LogicalPoint saved = m_state.position;
    if (m_pathOpen) {
        moveTo(points.front());
        polylineTo(points.subspan(1));
        return;
    }
    // Outside a path the current position is only borrowed as the starting point and put back
    // afterwards, so polyline leaves it unchanged there, unlike polylineTo.
    m_state.position = points.front();
    polylineTo(points.subspan(1));
    m_state.position = saved;
}

// Flattens cubic pieces into straight segments in logical units and leaves mapping and drawing to
// the polyline methods. Each piece takes two control points and an end, which is the start of the
// next. Seven points not continuing from the position give two pieces and 1 + 2 * 16 = 33 points;
// leftover points that do not complete a piece are ignored.
void PlaybackDevice::bezier(std::span<const LogicalPoint> points, bool fromCurrent) {
    std::vector<LogicalPoint> curve;
    LogicalPoint start = fromCurrent ? m_state.position : (points.empty() ? LogicalPoint{} : points.front());
    if (!fromCurrent && !points.empty()) points = points.subspan(1);
    if (!fromCurrent) curve.push_back(start);
    for (size_t i = 0; i + 3 <= points.size(); i += 3) {
        const LogicalPoint& c1 = points[i];
        const LogicalPoint& c2 = points[i + 1];
        const LogicalPoint& end = points[i + 2];
        // Steps begin at 1 because the start is already in the list, or is the current position.
        // At the last step t is exactly 1, so the curve ends on its end point.
        for (int step = 1; step <= kBezierSegments; ++step) {
            const double t = static_cast<double>(step) / kBezierSegments;
            const double u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            curve.push_back(
                {a * start.x + b * c1.x + c * c2.x + d * end.x, a * start.y + b * c1.y + c * c2.y + d * end.y});
        }
        start = end;
    }
    if (fromCurrent)
        polylineTo(curve);
    else
        polyline(curve);
}

void PlaybackDevice::polygon(std::span<const LogicalPoint> points) {
    if (points.size() < 2) return;
    const std::vector<LogicalPoint> polygon(points.begin(), points.end());
    polyPolygon(std::span(&polygon, 1));
}

void PlaybackDevice::polyPolygon(std::span<const std::vector<LogicalPoint>> polygons) {
    std::vector<Figure> figures;
    for (const auto& points : polygons) {
        // Every polygon is marked closed, so its outline returns to the first point both here and
        // when a path is stroked later.
        Figure figure{{}, true};
        for (const LogicalPoint& point : points) figure.points.push_back(toCanvasExact(point));
        figures.push_back(std::move(figure));
    }
    if (m_pathOpen) {
        m_path.insert(m_path.end(), figures.begin(), figures.end());
        m_figureOpen = false;
        return;
    }
    // All polygons are filled in one call so that overlaps and holes follow the fill mode. The
    // outline comes second, or the fill would cover its inner half.
    fillFigures(figures, m_state.winding);
    strokeFigures(figures, true);
}

// Places 96 points at equal angles in logical space and maps each one, so a rotated or sheared
// ellipse comes out right. The first point is not repeated, as the figure is closed.
PlaybackDevice::Figure PlaybackDevice::ellipseFigure(const LogicalRect& rect) const {
    Figure figure{{}, true};
    const double cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const double rx = (rect.right - rect.left) / 2, ry = (rect.bottom - rect.top) / 2;
    for (int step = 0; step < kEllipseSegments; ++step) {
        const double angle = 2 * std::numbers::pi * step / kEllipseSegments;
        figure.points.push_back(toCanvasExact({cx + rx * std::cos(angle), cy + ry * std::sin(angle)}));
    }
    return figure;
}

void PlaybackDevice::rectangle(const LogicalRect& rect) {
    // The canvas' own rectangle can neither be tilted nor join a path, so both cases go through a
    // polygon.
    if (m_pathOpen || isRotated()) {
        const LogicalPoint corners[] = {
            {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
        polygon(corners);
        return;
    }
    if (prepareShape()) m_canvas.rectangle(canvasRect(rect));
}

void PlaybackDevice::roundRect(const LogicalRect& rect, double cornerWidth, double cornerHeight) {
    if (m_pathOpen || isRotated()) {
        // In a path or under rotation the corners are drawn square.
        rectangle(rect);
        return;
    }
    if (prepareShape())
        m_canvas.roundRect(canvasRect(rect), pixel(std::abs(cornerWidth * scaleX())),
                           pixel(std::abs(cornerHeight * scaleY())));
}

void PlaybackDevice::ellipse(const LogicalRect& rect) {
    if (m_pathOpen || isRotated()) {
        const Figure figure = ellipseFigure(rect);
        if (m_pathOpen) {
            m_path.push_back(figure);
            m_figureOpen = false;
        } else {
            fillFigures(std::span(&figure, 1), false);
            strokeFigures(std::span(&figure, 1), true);
        }
        return;
    }
    if (prepareShape()) m_canvas.ellipse(canvasRect(rect));
}

void PlaybackDevice::arc(ArcKind kind, const LogicalRect& box, LogicalPoint start, LogicalPoint end) {
    // Counter-clockwise on the canvas from the start's angle to the end's.
    const LogicalPoint a = toCanvasExact({box.left, box.top});
    const LogicalPoint b = toCanvasExact({box.right, box.bottom});
    const double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
    const double rx = std::abs(b.x - a.x) / 2, ry = std::abs(b.y - a.y) / 2;
    // A box without width or height has no angles to measure, and the divisions below would fail.
    if (rx == 0 || ry == 0) return;
    const LogicalPoint s = toCanvasExact(start);
    const LogicalPoint e = toCanvasExact(end);
    // Dividing by the radii turns the ellipse into a circle before the angle is taken, so start
    // and end need only lie on a ray from the centre, not on the curve. The minus sign turns the
    // canvas' downward y into the usual upward one.
    const double from = std::atan2(-(s.y - cy) / ry, (s.x - cx) / rx);
    double to = std::atan2(-(e.y - cy) / ry, (e.x - cx) / rx);
    // Makes the sweep run forward from the start. From 90 to 0 degrees becomes 90 to 360, and
    // equal angles give a whole ellipse.
    if (to <= from) to += 2 * std::numbers::pi;
    // Segments are shared out by the angle covered: a quarter turn gets 96 / 4 = 24, and a very
    // thin slice still gets two.
    const int steps = std::max(2, static_cast<int>(kEllipseSegments * (to - from) / (2 * std::numbers::pi)));
    Figure figure{{}, kind != ArcKind::Arc};
    // The centre comes first, so closing the pie draws both of its straight sides. A chord has no
    // such point and closes straight from end to start.
    if (kind == ArcKind::Pie) figure.points.push_back({cx, cy});
    for (int step = 0; step <= steps; ++step) {
        const double angle = from + (to - from) * step / steps;
        figure.points.push_back({cx + rx * std::cos(angle), cy - ry * std::sin(angle)});
    }
    if (m_pathOpen) {
        m_path.push_back(figure);
        m_figureOpen = false;
        return;
    }
    if (kind != ArcKind::Arc) fillFigures(std::span(&figure, 1), false);
    strokeFigures(std::span(&figure, 1), figure.closed);
}

void PlaybackDevice::setPixel(LogicalPoint point, Rgb colour) {
    applyClip();
    m_canvas.setPixel(toCanvas(point), colour);
}

void PlaybackDevice::fillFigures(std::span<const Figure> figures, bool winding) {
    // A hollow brush is turned away before any canvas state is loaded.
    if (m_state.brush.style == LogicalBrush::Style::Hollow || !prepareShape()) return;
    std::vector<std::vector<LogicalPoint>> areas;
    areas.reserve(figures.size());
    for (const Figure& figure : figures) areas.push_back(figure.points);
    // Shapes of finer units than pixels keep their edges, as other programs draw them.
    m_canvas.fillFigures(areas, winding, true);
}

void PlaybackDevice::strokeFigures(std::span<const Figure> figures, bool closed) {
    // A null pen draws no outline, so shapes keep only their fill.
    if (lineStyleOf(m_state.pen.style) == LineStyle::None || !prepareShape()) return;
    for (const Figure& figure : figures) {
        const std::vector<Point> points = rounded(figure);
        // A single point makes no line.
        if (points.size() < 2) continue;
        m_canvas.moveTo(points.front());
        for (size_t i = 1; i < points.size(); ++i) m_canvas.lineTo(points[i]);
        // The closed argument closes every figure, while each figure's own flag closes just that
        // one. Stroking a path passes false, so its open figures stay open.
        if (closed || figure.closed) m_canvas.lineTo(points.front());
    }
}

// Paths.

void PlaybackDevice::beginPath() {
    m_path.clear();
    m_pathOpen = true;
    m_figureOpen = false;
}

void PlaybackDevice::closeFigure() {
    if (m_path.empty()) return;
    m_path.back().closed = true;
    // The next line begins a new figure at the current position instead of adding to the closed
    // one.
    m_figureOpen = false;
}

void PlaybackDevice::abortPath() {
    m_path.clear();
    m_pathOpen = false;
    m_figureOpen = false;
}

void PlaybackDevice::fillPath() {
    // Must run before abortPath, which empties the path.
    fillFigures(m_path, m_state.winding);
    abortPath();
}

void PlaybackDevice::strokePath() {
    strokeFigures(m_path, false);
    abortPath();
}

void PlaybackDevice::strokeAndFillPath() {
    fillFigures(m_path, m_state.winding);
    // Filling closes each figure in effect, so the outline is closed as well, and it is drawn over
    // the fill.
    strokeFigures(m_path, true);
    abortPath();
}

void PlaybackDevice::selectClipPath(uint32_t mode) {
    std::vector<Region> parts;
    // Figures with fewer than three points enclose no area and are left out. If none remains, the
    // result is an empty region, not a missing one, so copying or intersecting it hides later
    // drawing.
    for (const Figure& figure : m_path)
        if (figure.points.size() >= 3) parts.push_back(Region::polygon(rounded(figure)));
    abortPath();
    combineClip(uniteAll(std::move(parts)), mode);
}

// Regions.

void PlaybackDevice::fillRegion(const Region& region, uint32_t brush) {
    const PlaybackObject* chosen = object(brush);
    // The brush comes from the object table by index. An empty slot or an object of another kind
    // means nothing is drawn.
    if (chosen == nullptr || chosen->kind != PlaybackObject::Kind::Brush || !prepareShape()) return;
    m_canvas.fillRegion(region, canvasBrush(chosen->brush));
}

void PlaybackDevice::frameRegion(const Region& region, uint32_t brush, int width, int height) {
    const PlaybackObject* chosen = object(brush);
    if (chosen == nullptr || chosen->kind != PlaybackObject::Kind::Brush || !prepareShape()) return;
    // Both frame sides are scaled from logical units along their own axis and kept at least one
    // pixel thick.
    m_canvas.frameRegion(region, canvasBrush(chosen->brush), std::clamp(pixel(width * scaleX()), 1, kLargestPen),
                         std::clamp(pixel(height * scaleY()), 1, kLargestPen));
}

void PlaybackDevice::invertRegion(const Region& region) {
    // Inverting uses neither pen, brush nor raster mode, so only the clip is needed.
    applyClip();
    m_canvas.invertRegion(region);
}

void PlaybackDevice::paintRegion(const Region& region) {
    if (prepareShape()) m_canvas.fillRegion(region, canvasBrush(m_state.brush));
}

// Text and pixels.

Font PlaybackDevice::canvasFont() {
    const LogicalFont& font = m_state.font;
    const double height = std::abs(font.height) * scaleY();
    // The scaled height is part of the key, so a change of mapping makes a new font even when the
    // logical font is the same. The text angle is not, as angledText applies it while drawing.
    if (m_fontCache && m_fontCacheHeight == height && m_fontCacheKey.face == font.face &&
        m_fontCacheKey.height == font.height && m_fontCacheKey.weight == font.weight &&
        m_fontCacheKey.italic == font.italic && m_fontCacheKey.underline == font.underline &&
        m_fontCacheKey.fixedPitch == font.fixedPitch)
        return *m_fontCache;
    FontRequest request{font.face.empty() ? std::string("System") : font.face,
                        height < 1 ? kDefaultFontPixels : std::min(pixel(height), kLargestFont),
                        font.weight >= kBoldWeight,
                        font.italic,
                        font.underline,
                        font.fixedPitch};
    Font made(request);
    // A positive height is that of the whole cell, leading included.
    if (font.height > 0 && made.metrics().height > 0 && made.metrics().height != request.pixelHeight) {
        // Shrinks or grows the request by the ratio of wanted to measured height. If 20 pixels
        // were asked for and the made font measures 25, the second request is 20 * 20 / 25 = 16. A
        // negative height asks for the characters alone and skips this step.
        request.pixelHeight = std::max(1, pixel(request.pixelHeight * height / made.metrics().height));
        made = Font(request);
    }
    m_fontCache = made;
    m_fontCacheKey = font;
    m_fontCacheHeight = height;
    return made;
}

void PlaybackDevice::text(const TextRun& run) {
    // An empty run still matters when it has an opaque box to fill.
    if (run.text.empty() && !(run.box && (run.options & text_options::kOpaque))) return;
    if (!platform::desktop::Display::isOpen()) return;
    applyClip();
    const Font font = canvasFont();
    const platform::desktop::FontMetrics& metrics = font.metrics();
    const bool fromPosition = (m_state.textAlign & text_align::kUpdatePosition) != 0;
    const LogicalPoint reference = toCanvasExact(fromPosition ? m_state.position : run.reference);

    std::vector<double> offsets;  // of each character from the first, in canvas pixels
    double width = 0;
    const double extra = m_state.charExtra * scaleX();
    for (size_t i = 0; i < run.text.size(); ++i) {
        offsets.push_back(width);
        // Given advances are logical and need scaling; characters beyond them are measured in
        // canvas pixels and take the extra spacing. Advances of 10 and 12 at a scale of 0.5 give
        // offsets 0 and 5 and a width of 11.
        width += i < run.advances.size() ? run.advances[i] * scaleX()
                                         : font.textWidth(std::u16string_view(run.text).substr(i, 1)) + extra;
    }
    if (m_state.font.escapement != 0) {
        m_canvas.setFont(font);
        m_canvas.setTextColour(m_state.textColour);
        angledText(run, reference, offsets, width, metrics);
        // The width is in canvas pixels and the position in logical units, so it is divided back
        // by the scale, unless that is zero.
        if (fromPosition) m_state.position.x += scaleX() == 0 ? 0 : width / scaleX();
        return;
    }
    double left = reference.x;
    switch (m_state.textAlign & text_align::kHorizontalMask) {
        case text_align::kRight: left -= width; break;
        case text_align::kCentre: left -= width / 2; break;
        default: break;
    }
    double top = reference.y;
    switch (m_state.textAlign & text_align::kVerticalMask) {
        // The canvas places text by the top of its cell, so the reference is moved up by the
        // ascent or by the whole height.
        case text_align::kBaseline: top -= metrics.ascent; break;
        case text_align::kBottom: top -= metrics.height; break;
        default: break;
    }

    if (run.box && (run.options & text_options::kOpaque))
        m_canvas.fillRect(canvasRect(*run.box), Brush::solid(m_state.backColour));
    const bool clipped = run.box && (run.options & text_options::kClipped);
    // Narrows the clip for this run only, without touching the clip in the state.
    if (clipped) m_canvas.setClip(Region(m_canvas.clip()).intersect(Region(canvasRect(*run.box))));
    m_canvas.setFont(font);
    m_canvas.setTextColour(m_state.textColour);
    m_canvas.setBackColour(m_state.backColour);
    // When the box has already been painted, the characters must not paint their own background
    // over it and over their neighbours.
    m_canvas.setOpaqueBackground(m_state.opaque && !(run.options & text_options::kOpaque));
    if (run.advances.empty() && extra == 0) {
        // With natural spacing the string goes out whole; otherwise each character is placed by
        // itself. Rounding the sum of left and offset each time keeps rounding errors from adding
        // up along the line.
        m_canvas.text({pixel(left), pixel(top)}, run.text);
    } else {
        for (size_t i = 0; i < run.text.size(); ++i)
            m_canvas.text({pixel(left + offsets[i]), pixel(top)}, std::u16string_view(run.text).substr(i, 1));
    }
    // Makes the next applyClip load the state's clip again in place of the narrowed one.
    if (clipped) m_clipApplied = false;
    if (fromPosition) {
        const double across = scaleX();
        m_state.position.x += across == 0 ? 0 : width / across;
    }
}

void PlaybackDevice::angledText(const TextRun& run, LogicalPoint reference, const std::vector<double>& offsets,
                                double width, const platform::desktop::FontMetrics& metrics) {
    constexpr double kTenthsPerDegree = 10;
    // The angle is counted in tenths of a degree, counter-clockwise. At 900 the text runs along
    // (0, -1), straight up the canvas, and its own downward direction is (1, 0), to the right.
    const double degrees = m_state.font.escapement / kTenthsPerDegree;
    const double radians = degrees * std::numbers::pi / 180;
    const LogicalPoint along{std::cos(radians), -std::sin(radians)};  // down the canvas is up the angle
    const LogicalPoint down{std::sin(radians), std::cos(radians)};
    double start = 0;
    switch (m_state.textAlign & text_align::kHorizontalMask) {
        case text_align::kRight: start = -width; break;
        case text_align::kCentre: start = -width / 2; break;
        default: break;
    }
    double drop = 0;  // from the reference to the baseline
    switch (m_state.textAlign & text_align::kVerticalMask) {
        // Characters are placed here by their baseline, so baseline alignment needs no shift,
        // bottom moves up by the descent and top moves down by the ascent, all measured across the
        // slanted line.
        case text_align::kBaseline: break;
        case text_align::kBottom: drop = -metrics.descent; break;
        default: drop = metrics.ascent; break;
    }
    for (size_t i = 0; i < run.text.size(); ++i) {
        const double distance = start + offsets[i];
        const LogicalPoint origin{reference.x + along.x * distance + down.x * drop,
                                  reference.y + along.y * distance + down.y * drop};
        m_canvas.textAlong(origin, std::u16string_view(run.text).substr(i, 1), degrees);
    }
}

void PlaybackDevice::patBlt(const LogicalRect& rect, uint32_t rasterOperation) {
    applyClip();
    const Rect target = canvasRect(rect);
    // Clears the raster mode a previous shape may have left on the canvas, as a fill obeys the
    // operation of this call and not the one for lines and shapes.
    m_canvas.setRasterMode(RasterMode::Copy);
    switch (blitOperationOf(rasterOperation)) {
        case BlitOperation::Nothing: return;
        case BlitOperation::Invert: m_canvas.invertRect(target); return;
        case BlitOperation::Black: m_canvas.fillRect(target, Brush::solid(platform::desktop::kBlack)); return;
        case BlitOperation::White: m_canvas.fillRect(target, Brush::solid(platform::desktop::kWhite)); return;
        case BlitOperation::PatternXor: m_canvas.setRasterMode(RasterMode::Xor); break;
        default: break;
    }
    m_canvas.fillRect(target, canvasBrush(m_state.brush));
}

void PlaybackDevice::drawImage(const LogicalRect& destination, const Image& image, const Rect& source,
                               uint32_t rasterOperation) {
    using platform::desktop::BlitMode;
    const BlitOperation operation = blitOperationOf(rasterOperation);
    BlitMode mode = BlitMode::Copy;
    switch (operation) {
        case BlitOperation::Or: mode = BlitMode::Or; break;
        case BlitOperation::And: mode = BlitMode::And; break;
        case BlitOperation::Xor: mode = BlitMode::Xor; break;
        case BlitOperation::Copy: break;
        // The remaining operations do not use the image, so they are carried out as a fill of the
        // destination.
        default: patBlt(destination, rasterOperation); return;
    }
    // Keeps the source within the image. If nothing of it is left, nothing is drawn; otherwise the
    // remaining part is stretched over the whole destination.
    const Rect from = source.intersected(image.bounds());
    if (from.isEmpty()) return;
    applyClip();
    m_canvas.drawImageScaled(canvasRect(destination), image, from, mode);
}

}  // namespace pardo::metafile
