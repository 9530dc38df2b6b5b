#include "platform/desktop/Canvas.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <optional>
#include <vector>

#include "platform/desktop/QtAccess.h"

namespace platform::desktop {
namespace {

constexpr int kPatternSide = 8;
constexpr uint32_t kClear = 0x00000000;

QPainter::CompositionMode compositionFor(RasterMode mode) {
    switch (mode) {
        case RasterMode::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
        case RasterMode::Merge: return QPainter::RasterOp_SourceOrDestination;
        case RasterMode::Invert: return QPainter::RasterOp_NotDestination;
        case RasterMode::Xor: return QPainter::RasterOp_SourceXorDestination;
        case RasterMode::Mask: return QPainter::RasterOp_SourceAndDestination;
        case RasterMode::NotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
        case RasterMode::NotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
        case RasterMode::MaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
        case RasterMode::MaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
        case RasterMode::MergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
        case RasterMode::MergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
        case RasterMode::NotCopy: return QPainter::RasterOp_NotSource;
        case RasterMode::Black: return QPainter::RasterOp_ClearDestination;
        case RasterMode::White: return QPainter::RasterOp_SetDestination;
        case RasterMode::Copy: break;
    }
    return QPainter::CompositionMode_SourceOver;
}

QPainter::CompositionMode compositionFor(BlitMode mode) {
    switch (mode) {
        case BlitMode::Or: return QPainter::RasterOp_SourceOrDestination;
        case BlitMode::And: return QPainter::RasterOp_SourceAndDestination;
        case BlitMode::Xor: return QPainter::RasterOp_SourceXorDestination;
        case BlitMode::Copy: break;
    }
    return QPainter::CompositionMode_SourceOver;
}

Qt::PenStyle qtStyle(LineStyle style) {
    switch (style) {
        case LineStyle::Dash: return Qt::DashLine;
        case LineStyle::Dot: return Qt::DotLine;
        case LineStyle::DashDot: return Qt::DashDotLine;
        case LineStyle::DashDotDot: return Qt::DashDotDotLine;
        case LineStyle::None: return Qt::NoPen;
        case LineStyle::Solid: break;
    }
    return Qt::SolidLine;
}

QColor qtColour(Rgb colour) {
    return QColor::fromRgb(kOpaque | colour);
}

}  // namespace

QBrush qtBrush(const Brush& brush) {
    switch (brush.kind) {
        case Brush::Kind::Hollow: return Qt::NoBrush;
        case Brush::Kind::Solid: return QBrush(qtColour(brush.fore));
        case Brush::Kind::Pattern: break;
    }
    QImage tile(kPatternSide, kPatternSide, brush.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    const uint32_t back = brush.opaque ? kOpaque | brush.back : kClear;
    for (int y = 0; y < kPatternSide; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(tile.scanLine(y));
        for (int x = 0; x < kPatternSide; ++x) line[x] = (brush.pattern[y] & (0x80 >> x)) ? kOpaque | brush.fore : back;
    }
    return QBrush(tile);
}

namespace {

bool sameBrush(const Brush& a, const Brush& b) {
    return a.kind == b.kind && a.fore == b.fore &&
           (a.kind != Brush::Kind::Pattern || (a.back == b.back && a.pattern == b.pattern && a.opaque == b.opaque));
}

QString qtText(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

/// The outline of a shape lies inside its rectangle, as a one-pixel pen draws it.
QRect outlineRect(const Rect& rect) {
    return QRect(rect.left, rect.top, rect.width() - 1, rect.height() - 1);
}

}  // namespace

struct Canvas::Data {
    struct State {
        Pen pen;
        Brush brush = Brush::solid(kWhite);
        Font font;
        Rgb textColour = kBlack;
        Rgb backColour = kWhite;
        bool opaque = false;
        RasterMode rasterMode = RasterMode::Copy;
        std::optional<Region> clip;
        Point position;
    };

    Image& image;
    QPainter painter;
    Point origin;
    Rect limit;  // the drawable area, in drawing coordinates
    State state;
    std::vector<State> saved;
    bool clipApplied = false;  // the painter's clip matches state.clip
    QBrush brushCache;
    Brush brushCacheKey = Brush::hollow();
    Pen selectedPen;           // what the painter's pen was made from, while penSelected
    bool penSelected = false;  // text drawing changes the painter's pen

    explicit Data(Image& target) : image(target), painter(&ImageAccess::qt(target)), limit(target.bounds()) {}

    [[nodiscard]] bool limited() const { return origin != Point{} || limit != image.bounds(); }

    void applyClip() {
        if (clipApplied) return;
        if (state.clip && limited())
            painter.setClipRegion(RegionAccess::qt(*state.clip) & toQt(limit));
        else if (state.clip)
            painter.setClipRegion(RegionAccess::qt(*state.clip));
        else if (limited())
            painter.setClipRect(toQt(limit));
        else
            painter.setClipping(false);
        clipApplied = true;
    }

    /// Readies the painter for a shape or fill in the current raster mode.
    void prepare(RasterMode mode) {
        applyClip();
        painter.setCompositionMode(compositionFor(mode));
    }

    const QBrush& brushFor(const Brush& brush) {
        if (!sameBrush(brush, brushCacheKey)) {
            brushCache = qtBrush(brush);
            brushCacheKey = brush;
        }
        return brushCache;
    }

    void selectPen() {
        const Pen& pen = state.pen;
        if (!penSelected || pen.colour != selectedPen.colour || pen.width != selectedPen.width ||
            pen.style != selectedPen.style) {
            painter.setPen(QPen(qtColour(pen.colour), pen.width <= 1 ? 0 : pen.width, qtStyle(pen.style), Qt::FlatCap,
                                Qt::MiterJoin));
            selectedPen = pen;
            penSelected = true;
        }
        painter.setBackgroundMode(state.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        if (state.opaque) painter.setBackground(qtColour(state.backColour));
    }

    void selectShapeTools() {
        prepare(state.rasterMode);
        selectPen();
        painter.setBrush(brushFor(state.brush));
    }

    bool clipHolds(Point point) const { return limit.contains(point) && (!state.clip || state.clip->contains(point)); }
};

Canvas::Canvas(Image& image) : m_data(std::make_unique<Data>(image)) {}
Canvas::~Canvas() = default;

Image& Canvas::image() const {
    return m_data->image;
}

void Canvas::setOrigin(Point origin, const Rect& limit) {
    Data& d = *m_data;
    d.origin = origin;
    d.limit = limit;
    d.painter.resetTransform();
    d.painter.translate(origin.x, origin.y);
    d.clipApplied = false;
}

void Canvas::setPen(const Pen& pen) {
    m_data->state.pen = pen;
}
void Canvas::setBrush(const Brush& brush) {
    m_data->state.brush = brush;
}
void Canvas::setFont(const Font& font) {
    m_data->state.font = font;
}
const Pen& Canvas::pen() const {
    return m_data->state.pen;
}
const Brush& Canvas::brush() const {
    return m_data->state.brush;
}
const Font& Canvas::font() const {
    return m_data->state.font;
}
void Canvas::setTextColour(Rgb colour) {
    m_data->state.textColour = colour;
}
void Canvas::setBackColour(Rgb colour) {
    m_data->state.backColour = colour;
}
Rgb Canvas::textColour() const {
    return m_data->state.textColour;
}
Rgb Canvas::backColour() const {
    return m_data->state.backColour;
}
void Canvas::setOpaqueBackground(bool opaque) {
    m_data->state.opaque = opaque;
}
bool Canvas::opaqueBackground() const {
    return m_data->state.opaque;
}
void Canvas::setRasterMode(RasterMode mode) {
    m_data->state.rasterMode = mode;
}
RasterMode Canvas::rasterMode() const {
    return m_data->state.rasterMode;
}

void Canvas::setClip(const Region& clip) {
    m_data->state.clip = clip;
    m_data->clipApplied = false;
}

void Canvas::clearClip() {
    m_data->state.clip.reset();
    m_data->clipApplied = false;
}

void Canvas::excludeClip(const Rect& rect) {
    Region clip = this->clip();
    clip.subtract(Region(rect));
    setClip(clip);
}

Region Canvas::clip() const {
    return m_data->state.clip ? *m_data->state.clip : Region(m_data->limit);
}

int Canvas::save() {
    m_data->saved.push_back(m_data->state);
    return static_cast<int>(m_data->saved.size());
}

void Canvas::restore(int depth) {
    if (depth < 1 || depth > static_cast<int>(m_data->saved.size())) return;
    m_data->state = std::move(m_data->saved[static_cast<std::size_t>(depth - 1)]);
    m_data->saved.resize(static_cast<std::size_t>(depth - 1));
    m_data->clipApplied = false;
}

void Canvas::moveTo(Point point) {
    m_data->state.position = point;
}

void Canvas::lineTo(Point point) {
    Data& d = *m_data;
    if (d.state.pen.style != LineStyle::None) {
        d.prepare(d.state.rasterMode);
        d.selectPen();
        d.painter.drawLine(QPoint(d.state.position.x, d.state.position.y), QPoint(point.x, point.y));
    }
    d.state.position = point;
}

void Canvas::rectangle(const Rect& rect) {
    if (rect.isEmpty()) return;
    m_data->selectShapeTools();
    m_data->painter.drawRect(outlineRect(rect));
}

void Canvas::roundRect(const Rect& rect, int ellipseWidth, int ellipseHeight) {
    if (rect.isEmpty()) return;
    m_data->selectShapeTools();
    m_data->painter.drawRoundedRect(outlineRect(rect), ellipseWidth / 2.0, ellipseHeight / 2.0);
}

void Canvas::ellipse(const Rect& rect) {
    if (rect.isEmpty()) return;
    m_data->selectShapeTools();
    m_data->painter.drawEllipse(outlineRect(rect));
}

void Canvas::polygon(std::span<const Point> corners) {
    if (corners.empty()) return;
    QPolygon polygon;
    for (const Point& corner : corners) polygon.append(QPoint(corner.x, corner.y));
    m_data->selectShapeTools();
    m_data->painter.drawPolygon(polygon, Qt::OddEvenFill);
}

void Canvas::fillFigures(std::span<const std::vector<PointF>> figures, bool winding, bool smoothEdges) {
    QPainterPath path;
    path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const std::vector<PointF>& figure : figures) {
        if (figure.size() < 3) continue;
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(figure.size()));
        for (const PointF& corner : figure) polygon.append(QPointF(corner.x, corner.y));
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    if (path.isEmpty() || m_data->state.brush.kind == Brush::Kind::Hollow) return;
    Data& d = *m_data;
    d.prepare(d.state.rasterMode);
    const bool smooth = smoothEdges && d.state.rasterMode == RasterMode::Copy;
    d.painter.setRenderHint(QPainter::Antialiasing, smooth);
    d.painter.fillPath(path, d.brushFor(d.state.brush));
    if (smooth) d.painter.setRenderHint(QPainter::Antialiasing, false);
}

void Canvas::fillRect(const Rect& rect, const Brush& brush) {
    if (rect.isEmpty() || brush.kind == Brush::Kind::Hollow) return;
    Data& d = *m_data;
    d.prepare(d.state.rasterMode);
    d.painter.fillRect(toQt(rect), d.brushFor(brush));
}

void Canvas::fillRegion(const Region& region, const Brush& brush) {
    if (brush.kind == Brush::Kind::Hollow) return;
    Data& d = *m_data;
    d.prepare(d.state.rasterMode);
    const QBrush& qtBrush = d.brushFor(brush);
    for (const QRect& rect : RegionAccess::qt(region)) d.painter.fillRect(rect, qtBrush);
}

void Canvas::frameRegion(const Region& region, const Brush& brush, int width, int height) {
    Region inner = region;
    inner.intersect(Region(region).translate(width, 0)).intersect(Region(region).translate(-width, 0));
    inner.intersect(Region(region).translate(0, height)).intersect(Region(region).translate(0, -height));
    fillRegion(Region(region).subtract(inner), brush);
}

void Canvas::invertRect(const Rect& rect) {
    if (rect.isEmpty()) return;
    m_data->prepare(RasterMode::Invert);
    m_data->painter.fillRect(toQt(rect), Qt::white);
}

void Canvas::invertRegion(const Region& region) {
    m_data->prepare(RasterMode::Invert);
    for (const QRect& rect : RegionAccess::qt(region)) m_data->painter.fillRect(rect, Qt::white);
}

void Canvas::setPixel(Point point, Rgb colour) {
    if (m_data->clipHolds(point))
        m_data->image.setPixel(point.x + m_data->origin.x, point.y + m_data->origin.y, colour);
}

void Canvas::focusRect(const Rect& rect) {
    if (rect.isEmpty()) return;
    Data& d = *m_data;
    // Every other pixel of the border, as a checkerboard in the text and background colours, by exclusive or.
    Brush dots =
        Brush::patterned({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, d.state.textColour, d.state.backColour);
    d.applyClip();
    d.painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QBrush& qtBrush = d.brushFor(dots);
    const Rect edges[] = {
        {rect.left, rect.top, rect.right, rect.top + 1},
        {rect.left, rect.bottom - 1, rect.right, rect.bottom},
        {rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1},
        {rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1},
    };
    for (const Rect& edge : edges)
        if (!edge.isEmpty()) d.painter.fillRect(toQt(edge), qtBrush);
}

void Canvas::text(Point point, std::u16string_view text) {
    textUnderlined(point, text, -1);
}

void Canvas::textAlong(PointF origin, std::u16string_view text, double angle) {
    Data& d = *m_data;
    const Font& font = d.state.font;
    if (text.empty() || font.isNull()) return;
    d.prepare(RasterMode::Copy);
    d.painter.save();
    d.painter.translate(origin.x, origin.y);
    d.painter.rotate(-angle);
    d.painter.setFont(FontAccess::qt(font));
    d.painter.setPen(qtColour(d.state.textColour));
    d.penSelected = false;
    d.painter.drawText(QPointF(0, 0), qtText(text));
    d.painter.restore();
}

void Canvas::textUnderlined(Point point, std::u16string_view text, int underline) {
    Data& d = *m_data;
    const Font& font = d.state.font;
    if (text.empty() || font.isNull()) return;
    const FontMetrics& metrics = font.metrics();
    d.prepare(RasterMode::Copy);
    if (d.state.opaque)
        d.painter.fillRect(QRect(point.x, point.y, font.textWidth(text), metrics.height), qtColour(d.state.backColour));
    d.painter.setFont(FontAccess::qt(font));
    d.painter.setPen(qtColour(d.state.textColour));
    d.penSelected = false;
    d.painter.drawText(QPoint(point.x, point.y + metrics.ascent), qtText(text));
    if (underline < 0 || underline >= static_cast<int>(text.size())) return;
    const QFontMetrics& qtMetrics = FontAccess::metrics(font);
    const auto before = static_cast<std::size_t>(underline);
    const int left = point.x + font.textWidth(text.substr(0, before));
    const int width = font.textWidth(text.substr(before, 1));
    const int top = point.y + metrics.ascent + qtMetrics.underlinePos();
    d.painter.fillRect(QRect(left, top, width, std::max(1, qtMetrics.lineWidth())), qtColour(d.state.textColour));
}

void Canvas::drawImage(Point to, const Image& source, const Rect& from, BlitMode mode) {
    if (source.isNull() || from.isEmpty()) return;
    m_data->applyClip();
    m_data->painter.setCompositionMode(compositionFor(mode));
    m_data->painter.drawImage(QPoint(to.x, to.y), ImageAccess::qt(source), toQt(from));
}

void Canvas::drawImageScaled(const Rect& to, const Image& source, const Rect& from, BlitMode mode) {
    if (source.isNull() || from.isEmpty() || to.isEmpty()) return;
    m_data->applyClip();
    m_data->painter.setCompositionMode(compositionFor(mode));
    m_data->painter.drawImage(toQt(to), ImageAccess::qt(source), toQt(from));
}

}  // namespace platform::desktop
