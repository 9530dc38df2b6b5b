/*
 * Draws lines, outlines, fills, inversions, pictures and focus frames on a window's device
 * context. A drawing call first settles its colours and pattern, then asks primitiveContext for a
 * context; a null answer means that nothing is to be drawn and the call ends quietly. Pattern
 * lines leave the pen path: the line or outline becomes a region that a brush fills or frames. The
 * background, foreground, text colour and pattern are members that several calls share, so
 * useHighlightColours has to be matched by restoreColours with the values it returned.
 */
#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/Patterns.h"
#include "runtime/desktop/drawing/PictureDrawing.h"
#include "runtime/desktop/drawing/Selectors.h"

namespace pardo {
namespace {

/// Round shapes drawn as regions are at least this many pixels each way.
constexpr int kSmallestRoundSide = 2;

// Stretches a side that is too short by moving the right or bottom edge, while left and top stay
// put. A rectangle from 10 to 11 becomes 10 to 12; one whose right edge lies before its left also
// ends up two pixels wide.
Rect16 widened(Rect16 rect) {
    if (rect.width() < kSmallestRoundSide) rect.right = static_cast<int16_t>(rect.left + kSmallestRoundSide);
    if (rect.height() < kSmallestRoundSide) rect.bottom = static_cast<int16_t>(rect.top + kSmallestRoundSide);
    return rect;
}

// Both kinds of pattern line need a brush pattern of their own. Any kind other than PatternLine
// gets LinePatternToo, so callers test isPatternLine() first.
int linePatternOf(const PenSpec& pen) {
    return static_cast<int>(pen.kind == static_cast<int16_t>(PenKind::PatternLine) ? BrushPattern::LinePattern
                                                                                   : BrushPattern::LinePatternToo);
}

/// Half a pen's width, as a thick outline drawn inside a rectangle needs it.
int insetFor(int width) {
    // An odd width of 5 gives 2. An even width of 4 gives 1, one less than half.
    return (width % 2 != 0) ? width / 2 : width / 2 - 1;
}

// A fill or frame with this pattern returns before a context is fetched, so it does not mark the
// window as drawn.
constexpr int kNoPattern = static_cast<int>(BrushPattern::None);

}  // namespace

// The gate for drawing shapes. While a screen text capture is active it gives null, so shapes are
// left out and only text is recorded. Otherwise the clip is applied before the context is handed
// out, and the state is marked as drawn even if the caller then changes no pixel. Callers must
// therefore ask for it only once they mean to draw.
DeviceContext* NativeDrawing::primitiveContext() {
    if (screenTextCapture() != nullptr) return nullptr;
    DeviceContext* context = passContext();
    if (context == nullptr) return nullptr;
    m_drawState->applyClip();
    m_drawState->drawn = true;
    return context;
}

// Settles both colours in place before a brush is made. A default fore becomes the back colour
// under a solid pattern and white under other patterns. A solid pattern then gets the same colour
// twice, so the brush cannot show a second one: fore red and back blue leave as red and red.
void NativeDrawing::resolveColours(ColourValue& fore, ColourValue& back, int pattern) {
    const bool solid = pattern == static_cast<int>(BrushPattern::Solid);
    if (fore == kDefaultColour) fore = solid ? back : kWhiteColour;
    if (solid) back = fore;
}

// Outlines.

void NativeDrawing::drawLine(int x1, int y1, int x2, int y2, ColourValue colour, const PenSpec& pen, int rop) {
    // Replaced before the two paths part, so that the light grey style overrides the caller's
    // colour for pattern lines and pen lines alike.
    if (pen.style == static_cast<int16_t>(LineStyle::LightGrey)) colour = kLightGreyColour;
    if (pen.isPatternLine()) {
        Region line;
        if (x1 == x2 || y1 == y2) {
            // A level or upright line becomes a rectangle one pixel thick. From (5,10) to (5,2)
            // the corners are (5,10) and (6,2); normalize then puts the edges in order, so the
            // line may be given from either end.
            Rect16 rect = Rect16::of(x1, y1, x1 == x2 ? x2 + 1 : x2, x1 == x2 ? y2 : y2 + 1);
            rect.normalize();
            line = Region(rect);
        } else {
            // A slanting line has no rectangle to stand for it, so it becomes a four-cornered
            // polygon: the two ends, then the same ends one pixel lower, in an order that runs
            // round the outline.
            PolyPoints corners;
            corners.put(1, x1, y1);
            corners.put(2, x2, y2);
            corners.put(3, x2, y2 + 1);
            corners.put(4, x1, y1 + 1);
            line.setPolygon(corners);
        }
        // The gaps of the pattern are white here, whereas outlines with a pattern line use the
        // window's background colour.
        fillShape(line, resolveDefault(colour), kWhiteColour, linePatternOf(pen), rop);
        return;
    }
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        PenGuard selected(context, resolveDefault(colour), pen, rop);
        context.canvas().moveTo({x1, y1});
        context.canvas().lineTo({x2, y2});
    }
}

void NativeDrawing::drawRectangle(const Rect16& rect, ColourValue colour, const PenSpec& pen, int rop) {
    if (pen.isPatternLine()) {
        // The pattern outline is framed one pixel thick by frameRegion, whatever the pen's width.
        frameRegion(Region(rect), resolveDefault(colour), linePatternOf(pen), rop);
        return;
    }
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        PenGuard selected(context, resolveDefault(colour), pen, rop);
        context.canvas().rectangle(Region::toPixels(rect));
    }
}

void NativeDrawing::drawInsetRectangle(Rect16 rect, ColourValue colour, const PenSpec& pen, int rop) {
    // Moves the edges inwards so that a thick pen stays within the rectangle given. The rectangle
    // is taken by value, so the caller's copy keeps its size.
    rect.inset(insetFor(pen.verticalWidth), insetFor(pen.horizontalWidth));
    drawRectangle(rect, colour, pen, rop);
}

void NativeDrawing::drawRoundRect(Rect16 rect, int ellipseWidth, int ellipseHeight, ColourValue colour,
                                  const PenSpec& pen, int rop) {
    if (pen.isPatternLine()) {
        // Only the region path widens the rectangle, since a region without area has no edge to
        // frame. The pen path below passes the rectangle as given.
        framePatternLine(Region::roundRect(widened(rect), packPoint(static_cast<int16_t>(ellipseWidth),
                                                                    static_cast<int16_t>(ellipseHeight))),
                         colour, pen, m_background, rop);
        return;
    }
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        PenGuard selected(context, resolveDefault(colour), pen, rop);
        context.canvas().roundRect(Region::toPixels(rect), ellipseWidth, ellipseHeight);
    }
}

void NativeDrawing::drawEllipse(Rect16 rect, ColourValue colour, const PenSpec& pen, int rop) {
    if (pen.isPatternLine()) {
        framePatternLine(Region::ellipse(widened(rect)), colour, pen, m_background, rop);
        return;
    }
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        PenGuard selected(context, resolveDefault(colour), pen, rop);
        context.canvas().ellipse(Region::toPixels(rect));
    }
}

// Frames a round shape one pixel thick with the line pattern. Unlike frameRegion it does not go
// through resolveColours: the colour is settled by resolveDefault, and the back colour comes from
// the caller.
void NativeDrawing::framePatternLine(const Region& shape, ColourValue colour, const PenSpec& pen, ColourValue back,
                                     int rop) {
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        BrushGuard brush(context, resolveDefault(colour), linePatternOf(pen), back, rop);
        context.canvas().frameRegion(shape.pixels(), brush.brush(), 1, 1);
    }
}

// Frames a region one pixel thick in a brush pattern. The window's background is copied first
// because resolveColours may overwrite the back colour, and the member has to keep its value.
void NativeDrawing::frameRegion(const Region& region, ColourValue colour, int pattern, int rop) {
    if (pattern == kNoPattern) return;
    ColourValue back = m_background;
    resolveColours(colour, back, pattern);
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        BrushGuard brush(context, colour, pattern, back, rop);
        context.canvas().frameRegion(region.pixels(), brush.brush(), 1, 1);
    }
}

// Draws a tick in three points with a black pen one pixel wide. Its size follows from the height
// alone: with a start of (10,20) and an end at y 28 it runs from (10,26) down to (12,28), then up
// to (20,20). The long stroke rises at 45 degrees because its width is y2 - y1.
void NativeDrawing::drawCheckMark(Point16 start, Point16 end) {
    const int x1 = start.x;
    const int y1 = start.y;
    const int y2 = end.y;
    PenSpec pen;
    pen.setWidth(1);
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        PenGuard selected(context, kBlackColour, pen, 0);
        context.canvas().moveTo({x1, y2 - 2});
        context.canvas().lineTo({x1 + 2, y2});
        context.canvas().lineTo({x1 + (y2 - y1) + 2, y1});
    }
}

// Draws with the pen that the context already holds. It neither applies the clip nor marks the
// state as drawn, so the caller has to have done both.
void drawLineOn(DeviceContext& context, int x1, int y1, int x2, int y2) {
    context.canvas().moveTo({x1, y1});
    context.canvas().lineTo({x2, y2});
}

// Takes the pass context itself and repeats the clip and drawn steps, so it does not look at the
// screen text capture. The colour goes straight to the canvas without a pen or brush, hence the
// mapping to the palette here.
void NativeDrawing::setPixel(int x, int y) {
    DeviceContext* context = passContext();
    if (context == nullptr) return;
    m_drawState->applyClip();
    m_drawState->drawn = true;
    context->canvas().setPixel({x, y}, mapToPalette(*context, resolveDefault(m_pointColour)));
}

// Fills.

void NativeDrawing::fillShape(const Region& shape, ColourValue fore, ColourValue back, int pattern, int rop) {
    // Checked before the colours and the context, so an empty pattern leaves the window untouched.
    if (pattern == kNoPattern) return;
    resolveColours(fore, back, pattern);
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        BrushGuard brush(context, fore, pattern, back, rop);
        context.canvas().fillRegion(shape.pixels(), brush.brush());
    }
}

// Follows the same steps as fillShape but hands the canvas a plain rectangle, which spares
// building a region.
void NativeDrawing::fillRect(const Rect16& rect, ColourValue fore, ColourValue back, int pattern, int rop) {
    if (pattern == kNoPattern) return;
    resolveColours(fore, back, pattern);
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        BrushGuard brush(context, fore, pattern, back, rop);
        context.canvas().fillRect(Region::toPixels(rect), brush.brush());
    }
}

void NativeDrawing::fillRoundRect(Rect16 rect, int ellipseWidth, int ellipseHeight, ColourValue fore, ColourValue back,
                                  int pattern, int rop) {
    const PackedPoint ellipse = packPoint(static_cast<int16_t>(ellipseWidth), static_cast<int16_t>(ellipseHeight));
    // Widening keeps a round shape that is one pixel thin, or flat, from turning into an empty
    // region that would fill nothing.
    fillShape(Region::roundRect(widened(rect), ellipse), fore, back, pattern, rop);
}

void NativeDrawing::fillEllipse(Rect16 rect, ColourValue fore, ColourValue back, int pattern, int rop) {
    fillShape(Region::ellipse(widened(rect)), fore, back, pattern, rop);
}

void NativeDrawing::fillRegion(const Region& region, ColourValue fore, ColourValue back, int pattern, int rop) {
    fillShape(region, fore, back, pattern, rop);
}

// Fills with the window's own colours. A solid pattern on a plain background uses the background
// colour twice; in other cases the foreground is the fore colour, and under a solid pattern that
// colour covers the area. fillRegionBackground makes the same choice, so the two have to change
// together.
void NativeDrawing::fillBackground(const Rect16& rect) {
    if (m_pattern == static_cast<int>(BrushPattern::Solid) && plainBackground)
        fillRect(rect, m_background, m_background, m_pattern, 0);
    else
        fillRect(rect, m_foreground, m_background, m_pattern, 0);
}

void NativeDrawing::fillRegionBackground(const Region& region) {
    if (m_pattern == static_cast<int>(BrushPattern::Solid) && plainBackground)
        fillShape(region, m_background, m_background, m_pattern, 0);
    else
        fillShape(region, m_foreground, m_background, m_pattern, 0);
}

// Works on the pixels already there, so neither colours nor a brush are involved.
void NativeDrawing::invertRect(const Rect16& rect) {
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        context.canvas().invertRect(Region::toPixels(rect));
    }
}

void NativeDrawing::invertRegion(const Region& region) {
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        context.canvas().invertRegion(region.pixels());
    }
}

// Pictures.

void NativeDrawing::drawPicture(const Rect16& rect, Bytes block, ColourValue fore, ColourValue back, bool transparent) {
    // An empty rectangle and a block that yields no picture both return before primitiveContext is
    // asked, so they leave the drawn mark alone.
    if (rect.isEmpty()) return;
    std::optional<platform::desktop::Image> picture = pictureImage(block, fore, back);
    if (!picture) return;
    DeviceContext* context = primitiveContext();
    if (context == nullptr) return;
    const platform::desktop::Rect to = Region::toPixels(rect);
    if (!transparent) {
        context->canvas().drawImageScaled(to, *picture, picture->bounds());
        return;
    }
    // Scaled first, then only the pixels that differ from the background reach the window.
    platform::desktop::Image scaled(to.width(), to.height());
    {
        platform::desktop::Canvas scaler(scaled);
        scaler.drawImageScaled(scaled.bounds(), *picture, picture->bounds());
    }
    // The background is compared as the palette shows it. Pixels equal to it are skipped, which
    // leaves the window's own content visible there.
    const platform::desktop::Rgb background = mapToPalette(*context, back);
    for (int y = 0; y < scaled.height(); ++y)
        for (int x = 0; x < scaled.width(); ++x)
            if (const platform::desktop::Rgb pixel = scaled.pixel(x, y); pixel != background)
                context->canvas().setPixel({to.left + x, to.top + y}, pixel);
}

// Focus and highlight.

void NativeDrawing::drawFocusRect(const Rect16& rect, ColourValue background) {
    if (DeviceContext* target = primitiveContext()) {
        DeviceContext& context = *target;
        platform::desktop::Canvas& canvas = context.canvas();
        // The canvas outlives this call, so its text colour, back colour and opaque mode are kept
        // here and put back after the frame is drawn. Otherwise later drawing would inherit them.
        const platform::desktop::Rgb previousText = canvas.textColour();
        const platform::desktop::Rgb previousBack = canvas.backColour();
        const bool previousOpaque = canvas.opaqueBackground();
        // A default background means that the canvas keeps the back colour it already has.
        if (background != kDefaultColour) canvas.setBackColour(mapToPalette(context, background));
        canvas.setTextColour(mapToPalette(context, plainBackground ? m_foreground : m_textColour));
        canvas.setOpaqueBackground(true);
        canvas.focusRect(Region::toPixels(rect));
        canvas.setOpaqueBackground(previousOpaque);
        canvas.setTextColour(previousText);
        canvas.setBackColour(previousBack);
    }
}

// Switches the shared colours to the system's highlight and returns the former ones, which the
// caller hands to restoreColours when the highlighted part is drawn.
NativeDrawing::SavedColours NativeDrawing::useHighlightColours() {
    const SavedColours saved{m_background, m_foreground, m_textColour, m_pattern};
    const ColourValue highlight = systemColourValue(SystemColour::Highlight);
    // Has to be worked out before the members change. Text in the same colour as both background
    // and foreground cannot be seen, and it stays that way by taking the highlight colour too.
    const bool textLikeBoth = m_textColour == m_background && m_textColour == m_foreground;
    m_background = highlight;
    m_textColour = textLikeBoth ? highlight : systemColourValue(SystemColour::HighlightText);
    m_foreground = m_textColour;
    // Without a plain background the foreground also covers the area, so it must be the highlight
    // colour and not the text's.
    if (!plainBackground) m_foreground = highlight;
    m_pattern = 0;
    return saved;
}

// Puts back all four members that useHighlightColours replaces. The values are taken as given, so
// nested highlights have to be undone in reverse order.
void NativeDrawing::restoreColours(const SavedColours& colours) {
    m_background = colours.background;
    m_foreground = colours.foreground;
    m_textColour = colours.text;
    m_pattern = static_cast<int16_t>(colours.pattern);
}

}  // namespace pardo
