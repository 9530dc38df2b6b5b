/*
 * Implements guards that save part of a canvas's state when they start, change it, and write it
 * back when they end. Each one restores what it found, so guards nested on one context must end in
 * reverse order, as block scope ensures. Fonts come from the shared font cache, while pens and
 * brushes are made on the spot. GreyTextGuard differs: it gathers text in its own buffer and
 * paints on the target only when it ends.
 */
#include "runtime/desktop/drawing/Selectors.h"

#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/Patterns.h"
#include "runtime/desktop/drawing/WindowsText.h"

namespace pardo {

using platform::desktop::Brush;
using PenStyle = platform::desktop::LineStyle;
using platform::desktop::Pen;
using platform::desktop::RasterMode;

RasterMode rasterModeOf(int rop) {
    switch (rop) {
        case static_cast<int>(RasterOp::NotXorPen): return RasterMode::NotXor;
        case static_cast<int>(RasterOp::MergePen): return RasterMode::Merge;
        default: return RasterMode::Copy;
    }
}

platform::desktop::Rgb mapToPalette(const DeviceContext& /*context*/, ColourValue colour) {
    // The raster is true colour on every context, so colours need no mapping onto a device palette.
    return pixelOf(colour);
}

DcGuard::DcGuard(DeviceContext* context, DrawingSurface* window, int rop) : m_context(context) {
    // A given context takes precedence, and the window is then left alone. m_openedOn is set only
    // when the guard opened the context itself, which tells the destructor whether to release it.
    if (m_context == nullptr && window != nullptr) {
        m_context = &window->openContext();
        m_openedOn = window;
    }
    if (m_context == nullptr) return;
    platform::desktop::Canvas& canvas = m_context->canvas();
    // Both values must be read before the calls below overwrite them.
    m_previousMode = canvas.rasterMode();
    m_previousOpaque = canvas.opaqueBackground();
    canvas.setOpaqueBackground(false);
    setDrawMode(rop);
}

void DcGuard::setDrawMode(int rop) {
    if (m_context != nullptr) m_context->canvas().setRasterMode(rasterModeOf(rop));
}

DcGuard::~DcGuard() {
    if (m_context == nullptr) return;
    m_context->canvas().setRasterMode(m_previousMode);
    m_context->canvas().setOpaqueBackground(m_previousOpaque);
    // A context that the caller passed in stays open; only its raster mode and background setting
    // are put back.
    if (m_openedOn == nullptr) return;
    // The cache needs the context for this call, so it comes before the window releases it.
    FontCache::instance().releaseFor(*m_context);
    m_openedOn->releaseContext();
}

// Starts with a solid pen in the given colour and width, then lets the style alter it. LightGrey
// replaces the whole pen and so drops both. An unlisted style stays solid unless the width is 0,
// which makes it draw nothing.
Pen PenGuard::penFor(ColourValue colour, const PenSpec& spec) {
    Pen pen{pixelOf(colour), spec.horizontalWidth, PenStyle::Solid};
    switch (static_cast<LineStyle>(spec.style)) {
        case LineStyle::LightGrey: pen = Pen{pixelOf(kLightGreyColour), 1, PenStyle::Solid}; break;
        case LineStyle::Solid: break;
        case LineStyle::Dash: pen.style = PenStyle::Dash; break;
        case LineStyle::Dot: pen.style = PenStyle::Dot; break;
        case LineStyle::DashDot: pen.style = PenStyle::DashDot; break;
        case LineStyle::DashDotDot: pen.style = PenStyle::DashDotDot; break;
        case LineStyle::NoLine:
        case LineStyle::NoLineToo: pen.style = PenStyle::None; break;
        default:
            if (spec.horizontalWidth == 0) pen.style = PenStyle::None;
            break;
    }
    // Comes after the switch, so it overrides the width but not the style: a hairline with an
    // unlisted style and width 0 still draws nothing. PenGuard replaces this 1 with the context's
    // own hairline width.
    if (spec.kind == static_cast<int16_t>(PenKind::Hairline)) pen.width = 1;
    return pen;
}

PenGuard::PenGuard(DeviceContext& context, ColourValue colour, const PenSpec& spec, int rop)
    : m_context(context),
      m_previousPen(context.canvas().pen()),
      m_previousBrush(context.canvas().brush()),
      m_previousMode(context.canvas().rasterMode()) {
    platform::desktop::Canvas& canvas = context.canvas();
    Pen pen = penFor(colour, spec);
    // A hairline keeps its physical width on a printer.
    if (spec.kind == static_cast<int16_t>(PenKind::Hairline)) pen.width = context.hairlinePixels();
    canvas.setPen(pen);
    // With a hollow brush, closed shapes drawn under this guard get an outline and no fill.
    canvas.setBrush(Brush::hollow());
    canvas.setRasterMode(rasterModeOf(rop));
}

PenGuard::~PenGuard() {
    platform::desktop::Canvas& canvas = m_context.canvas();
    canvas.setPen(m_previousPen);
    canvas.setBrush(m_previousBrush);
    canvas.setRasterMode(m_previousMode);
}

// The canvas's pen is left as it is, so a shape drawn under this guard still gets whatever outline
// was selected before.
BrushGuard::BrushGuard(DeviceContext& context, ColourValue fore, int pattern, ColourValue back, int rop)
    : m_context(context),
      m_brush(brushForPattern(pattern, fore, back)),
      m_previousBrush(context.canvas().brush()),
      m_previousMode(context.canvas().rasterMode()) {
    context.canvas().setBrush(m_brush);
    context.canvas().setRasterMode(rasterModeOf(rop));
}

BrushGuard::~BrushGuard() {
    m_context.canvas().setBrush(m_previousBrush);
    m_context.canvas().setRasterMode(m_previousMode);
}

// Saves the text colour without changing it, so that TextGuard can set one and leave the restoring
// to this class's destructor.
FontGuard::FontGuard(DeviceContext& context, const FontSpec& spec, uint8_t style)
    : m_context(context), m_previousFont(context.canvas().font()), m_previousText(context.canvas().textColour()) {
    context.canvas().setFont(FontCache::instance().fontFor(spec, style, context));
}

TextGuard::TextGuard(DeviceContext& context, const FontSpec& spec, uint8_t style, ColourValue textColour)
    : FontGuard(context, spec, style) {
    context.canvas().setTextColour(mapToPalette(context, textColour));
}

FontGuard::~FontGuard() {
    m_context.canvas().setFont(m_previousFont);
    m_context.canvas().setTextColour(m_previousText);
}

UnderlinedSystemFont::UnderlinedSystemFont(DeviceContext& context)
    : m_context(context), m_previousFont(context.canvas().font()) {
    const platform::desktop::Font underlined = FontCache::instance().styledVariant(m_previousFont, kUnderline, context);
    // If the cache gives no underlined font, the current one stays selected, and the destructor
    // merely sets it again.
    if (!underlined.isNull()) context.canvas().setFont(underlined);
}

UnderlinedSystemFont::~UnderlinedSystemFont() {
    m_context.canvas().setFont(m_previousFont);
}

GreyTextGuard::GreyTextGuard(DeviceContext& target, int x, int y, int width, const FontSpec& spec, uint8_t style,
                             ColourValue colour, int lines)
    : m_target(target), m_colour(mapToPalette(target, colour)) {
    m_origin.set(x, y);
    m_font = FontCache::instance().fontFor(spec, style, target);
    // The buffer's height depends on this, so the font is fetched first. A line count of 0 or less
    // still gets one line.
    m_lineHeight = m_font.metrics().height;
    m_buffer = platform::desktop::Image(width, m_lineHeight * std::max(1, lines), platform::desktop::kWhite);
}

void GreyTextGuard::text(int x, int y, std::string_view text) {
    if (m_buffer.isNull()) return;
    // Black on white whatever the final colour, because the destructor only asks whether a pixel
    // is black. Several calls add to the same buffer.
    platform::desktop::Canvas canvas(m_buffer);
    canvas.setFont(m_font);
    canvas.setTextColour(platform::desktop::kBlack);
    canvas.text({x, y}, toUtf16(text));
}

// The text reaches the target here, so the target must outlive the guard.
GreyTextGuard::~GreyTextGuard() {
    if (m_buffer.isNull()) return;
    const platform::desktop::Pattern& grey = patternBitmap(static_cast<int>(PatternBitmap::Grey));
    platform::desktop::Canvas& canvas = m_target.canvas();
    for (int y = 0; y < m_buffer.height(); ++y) {
        const uint32_t* row = m_buffer.row(y);
        for (int x = 0; x < m_buffer.width(); ++x) {
            // Masking with white leaves out bits beyond the colour channels. Only full black
            // counts; shades in between are not painted.
            const bool dark = (row[x] & platform::desktop::kWhite) == platform::desktop::kBlack;
            // The grey's light pixels, ORed in, leave every other pixel of the text dark.
            const int targetX = m_origin.x + x;
            const int targetY = m_origin.y + y;
            // The pattern is aligned to the target, not to the buffer, so neighbouring texts share
            // one grid. With a grey row of 0xAA, target x = 2 tests 0x20 and is painted, while x =
            // 3 tests 0x10 and is skipped. The & 7 also keeps negative coordinates within 0 to 7:
            // -1 gives 7.
            const bool greyDark = (grey[static_cast<std::size_t>(targetY & 7)] & (0x80 >> (targetX & 7))) != 0;
            if (dark && greyDark) canvas.setPixel({targetX, targetY}, m_colour);
        }
    }
}

}  // namespace pardo
