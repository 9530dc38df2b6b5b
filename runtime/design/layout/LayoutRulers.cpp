// The rulers of a layout view: two bands outside the layout's content, which stay put while the layout scrolls.

#include "runtime/design/layout/LayoutView.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/painting/PanePath.h"
#include "runtime/widgets/scrolling/ObjectScrollBars.h"

namespace pardo {
namespace {

/// The class property that keeps whether the rulers show.
constexpr int kRulersColumn = 22;
constexpr ColourValue kRulerColour = 0xF0F0F0;
constexpr int kRulerTextInset = 2;

/// The union of the outlines, lines by their two ends; none for no outline.
std::optional<Rect16> spanOf(const std::vector<Rect16>& rects) {
    // Taking the front rectangle as the starting span needs at least one entry, so the empty list
    // is answered first.
    if (rects.empty()) return std::nullopt;
    Rect16 span = layout::normalised(rects.front());
    for (const Rect16& rect : rects) {
        // A line may run from right to left or upwards, so its ends are put in order before the
        // minimum and maximum are taken.
        const Rect16 r = layout::normalised(rect);
        span = Rect16::of(std::min(span.left, r.left), std::min(span.top, r.top), std::max(span.right, r.right),
                          std::max(span.bottom, r.bottom));
    }
    return span;
}

}  // namespace

// Any value but 0 counts as shown. Only the flag is read here; the content rectangle takes account
// of it the next time contentRectOf runs.
void LayoutView::loadRulers() {
    m_rulers = items().getClassColumn(kRulersColumn) != 0;
}

// Works from the outside in: the window's own content, then what the scroll bars leave of it, then
// kRulerThickness off the left and the top. rulerBands relies on this to find the bands just
// outside the result.
ScreenRect LayoutView::contentRectOf(const ScreenRect& rect) const {
    ScreenRect content = WindowObject::contentRectOf(rect);
    if (const PaneScrollBars* bars = scrollBars())
        content = ObjectScrollBars::contentBeside(
            content, {.horizontal = bars->hasBar(false), .vertical = bars->hasBar(true), .splittable = false});
    if (!m_rulers) return content;
    // The minimum keeps a view narrower than a ruler from getting a left edge beyond its right;
    // its content is then empty rather than reversed.
    content.left = std::min(content.left + kRulerThickness, content.right);
    content.top = std::min(content.top + kRulerThickness, content.bottom);
    return content;
}

// Stores the choice in the class, then resizes the window by what the bands take or give back, and
// last lays the view out again. Asking for the state already held changes nothing.
void LayoutView::setRulersShown(bool shown) {
    if (shown == m_rulers) return;
    items().setClassColumn(kRulersColumn, shown ? 1 : 0);
    // Set before the window is resized and the bars are refreshed, since contentRectOf and
    // refreshScrollBars both read it.
    m_rulers = shown;
    NativeWindow* native = nativeWindow();
    // A zoomed window keeps its size, so there the rulers take their room from the content.
    if (native != nullptr && !native->isZoomed()) {
        const int grow = shown ? kRulerThickness : -kRulerThickness;
        ScreenRect client = windowManager().clientRect(native->handle());
        client.right += grow;
        client.bottom += grow;
        native->moveClient(client);
    }
    refreshScrollBars();
}

// With rulers shown the view has no scroll bars, whatever scrollBarsWanted would answer.
void LayoutView::refreshScrollBars() {
    const ScrollBarChoice wanted = m_rulers ? ScrollBarChoice{false, false} : scrollBarsWanted();
    if (wanted.horizontal || wanted.vertical)
        setScrollBars(std::make_unique<ObjectScrollBars>(
            *this, ObjectScrollBars::Directions{
                       .horizontal = wanted.horizontal, .vertical = wanted.vertical, .splittable = false}));
    else
        setScrollBars(nullptr);
    // The content rectangle depends on both the bars and the rulers, so the view's rectangle is
    // set again once the bars are replaced or removed.
    setRectQuiet(getRequestedRect());
    invalidate();
}

// The first band lies above the content and includes the corner; the second starts at the
// content's top, so the two never overlap.
std::array<ScreenRect, 2> LayoutView::rulerBands() const {
    const ScreenRect& inside = getContentRect();
    return {ScreenRect{inside.left - kRulerThickness, inside.top - kRulerThickness, inside.right, inside.top},
            ScreenRect{inside.left - kRulerThickness, inside.top, inside.left, inside.bottom}};
}

void LayoutView::paintInPath(const PaneView& view, const ScreenRect& clip, bool frameOnly) {
    // The content is painted first and the rulers after it; a pass for the frame alone leaves them
    // out.
    WindowObject::paintInPath(view, clip, frameOnly);
    if (!m_rulers || frameOnly) return;
    if (NativeDrawing* record = drawing()) paintRulers(*record);
}

// Ticks are asked for in layout coordinates, only for the part in view, and moved back by the
// scroll position. With the pane scrolled to column 72, a tick at 100 is drawn 28 pixels right of
// the content's left edge.
void LayoutView::paintRulers(NativeDrawing& drawing) {
    const ScreenRect& inside = getContentRect();
    const ScrollPane& pane = getScrollPosition();
    const std::array<ScreenRect, 2> bands = rulerBands();
    for (const ScreenRect& band : bands) drawing.fillRect(rect16(band), kRulerColour, kRulerColour, 0, kCopyMode);
    const ScreenRect& across = bands[0];
    const ScreenRect& down = bands[1];
    drawing.drawLine(across.left, across.bottom - 1, across.right, across.bottom - 1, kBlackColour, PenSpec{},
                     kCopyMode);
    // Starts at the top of the upper band, so the line also crosses the corner.
    drawing.drawLine(down.right - 1, across.top, down.right - 1, down.bottom, kBlackColour, PenSpec{}, kCopyMode);
    const bool metric = settings().metric;
    const FontSpec& font = layoutTextFont();
    for (const layout::RulerTick& tick :
         layout::rulerTicks(pane.column, pane.column + inside.width(), metric, layout::kPixelsPerInch)) {
        const int x = inside.left + tick.at - pane.column;
        drawing.drawLine(x, across.bottom - 1 - tick.length, x, across.bottom - 1, kBlackColour, PenSpec{}, kCopyMode);
        // A tick whose number is 0 is drawn without text.
        if (tick.number != 0)
            drawing.drawText(x + kRulerTextInset, across.top, std::to_string(tick.number), font, 0, kBlackColour);
    }
    for (const layout::RulerTick& tick :
         layout::rulerTicks(pane.row, pane.row + inside.height(), metric, layout::kPixelsPerInch)) {
        const int y = inside.top + tick.at - pane.row;
        drawing.drawLine(down.right - 1 - tick.length, y, down.right - 1, y, kBlackColour, PenSpec{}, kCopyMode);
        if (tick.number != 0)
            drawing.drawText(down.left + kRulerTextInset, y + 1, std::to_string(tick.number), font, 0, kBlackColour);
    }
    // Filling the bands wiped the marks, so they are inverted again. markRulers counts on the
    // screen showing m_rulerMark.
    if (m_rulerMark) invertRulerMarks(drawing, *m_rulerMark);
}

// Inverting the same span twice restores the band, so one method both draws and removes the marks.
// The extra pixel at the far end makes a span of no width still show, and the clipping keeps the
// marks out of the corner.
void LayoutView::invertRulerMarks(NativeDrawing& drawing, const Rect16& span) {
    const ScreenPoint topLeft = clientPoint(span.topLeft());
    const ScreenPoint bottomRight = clientPoint(span.bottomRight());
    const std::array<ScreenRect, 2> bands = rulerBands();
    const ScreenRect& inside = getContentRect();
    const auto clipped = [](ScreenRect r, const ScreenRect& to) { return r.intersected(to); };
    const ScreenRect across = clipped({topLeft.x, bands[0].top, bottomRight.x + 1, bands[0].bottom - 1},
                                      {inside.left, bands[0].top, inside.right, bands[0].bottom});
    const ScreenRect down = clipped({bands[1].left, topLeft.y, bands[1].right - 1, bottomRight.y + 1},
                                    {bands[1].left, inside.top, bands[1].right, inside.bottom});
    if (!across.isEmpty()) drawing.invertRect(rect16(across));
    if (!down.isEmpty()) drawing.invertRect(rect16(down));
}

void LayoutView::markRulers(const std::vector<Outline>& outlines) {
    std::vector<Rect16> rects;
    rects.reserve(outlines.size());
    for (const Outline& outline : outlines) rects.push_back(outline.rect);
    const std::optional<Rect16> span = spanOf(rects);
    // An unchanged span must not be inverted again, which would remove its marks.
    if (span == m_rulerMark) return;
    NativeDrawing* record = drawing();
    if (m_rulers && record != nullptr && isOpen()) {
        const std::array<ScreenRect, 2> bands = rulerBands();
        DrawingPass pass(*record, ScreenRect{bands[0].left, bands[0].top, bands[0].right, bands[1].bottom});
        // The old marks go before the new ones are drawn; where both cover a pixel, it is inverted
        // twice and then stands as the new mark needs it.
        if (m_rulerMark) invertRulerMarks(*record, *m_rulerMark);
        if (span) invertRulerMarks(*record, *span);
    }
    // Kept also while the rulers are hidden or the view is closed, so that the next paintRulers
    // shows the current span.
    m_rulerMark = span;
}

void LayoutView::scrollContent(const PaneView& view, int columns, int rows) {
    WindowObject::scrollContent(view, columns, rows);
    NativeWindow* window = nativeWindow();
    if (!m_rulers || window == nullptr) return;
    // The bands stay in place, but their ticks and numbers follow the scroll position, so both are
    // drawn afresh.
    for (const ScreenRect& band : rulerBands()) windowManager().invalidate(window->handle(), band);
}

}  // namespace pardo
