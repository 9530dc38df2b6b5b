/*
 * Draws two small models, a window in a chosen style and a printed entry, through the drawing of
 * the window that asks for them. Both entry points open a pass unless they run inside a paint, and
 * the other functions draw in whatever pass is open. The style model is built from back to front:
 * background, frame, caption strip, sample rows, scroll bars, so the order of calls decides what
 * covers what. No state is kept between calls, as style, flags, colours and texts are read from
 * the window each time. Sizes in model units go through the window's scale, while small insets are
 * plain pixels.
 */
#include "runtime/widgets/previews/Previews.h"

#include <optional>

#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/widgets/faces/ButtonFaces.h"

namespace pardo {

namespace {

constexpr int kCopy = 0;
constexpr int kTitleFontRow = 3;
constexpr int kEntryFontRow = 4;
constexpr TextId kSmallCaptionFace{480};
constexpr int kSmallCaptionPoints = 7;
constexpr TextId kRowLabel{1569};
constexpr TextId kSecondLayoutLabel{1568};
constexpr TextId kPageText{975};
constexpr TextId kContinuedText{976};
constexpr TextId kEndText{977};
constexpr TextId kSecondFieldSuffix{997};
constexpr TextId kThirdFieldSuffix{998};

// Model units.
constexpr int kCaptionHeight = 25;
constexpr int kSmallCaptionHeight = 23;
constexpr int kCaptionButton = 15;
constexpr int kScrollBarThickness = 15;
constexpr int kScrollBarEnd = 50;
constexpr int kRowsLeft = 465;
constexpr int kRowsTop = 170;
// Besides the distance between rows, this is the left and top margin of the first row wherever
// kRowsLeft or kRowsTop does not apply. Rows going down are 15 high at a step of 19, which leaves
// 4 units between them.
constexpr int kRowStep = 19;
constexpr int kRowCount = 7;
constexpr int kRowWidth = 120;
constexpr int kRowHeight = 15;
constexpr int kSecondLayoutLeft = 70;
constexpr int kSecondLayoutStep = 20;
constexpr int kSecondLayoutCount = 6;
constexpr int kSecondLayoutShiftX = 40;  ///< for '/'
constexpr int kSecondLayoutShiftY = 20;  ///< for '0'
constexpr int kEntryInset = 4;

const PenSpec kOnePixel{};

// Tells the styles that go through paintPreviewCaption. For '&' that is not yet a promise of a
// caption: the flag is tested there, after the frame is drawn, so '&' without the flag still gets
// its frame.
bool hasCaption(char code) {
    return code == '%' || code == ')' || code == '&';
}

/// A pass of the preview's own, unless it is called from a paint.
class PreviewPass {
public:
    // Inside a paint the drawing already has its pass, so none is begun and m_open stays false,
    // which keeps the destructor from ending a pass that belongs to the caller.
    PreviewPass(PreviewWindow& window, bool painting) : m_window(window) {
        if (!painting) {
            m_window.drawing().beginDraw(m_window.firstPaneRect());
            m_open = true;
        }
    }
    // A copy would carry m_open along and end the same pass a second time.
    PreviewPass(const PreviewPass&) = delete;
    PreviewPass& operator=(const PreviewPass&) = delete;
    ~PreviewPass() {
        if (m_open) m_window.drawing().endDraw();
    }

private:
    PreviewWindow& m_window;
    bool m_open = false;
};

// Scales the distances from the model's corner, not the corner itself, which is in pixels already.
// With a model at left 10 and a scale that halves, units 70 to 190 become pixels 45 to 105.
Rect16 scaled(const PreviewWindow& window, const Rect16& model, int left, int top, int right, int bottom) {
    return Rect16::of(model.left + window.scaleX(left), model.top + window.scaleY(top),
                      model.left + window.scaleX(right), model.top + window.scaleY(bottom));
}

/// A down, up, left or right pointing triangle, centred in the box.
void drawArrow(NativeDrawing& drawing, const Rect16& box, int dx, int dy) {
    // The triangle is a stack of lines that shrink from base to tip, and i runs in the direction
    // of dx or dy. A 16 by 16 box gives size 4: with dy = 1 the half widths 4, 3, 2, 1, 0 lie at
    // cy - 2 to cy + 2, so the tip is at the bottom. The minimum of 1 keeps an arrow in tiny
    // boxes.
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int size = std::max(1, std::min<int>(box.width(), box.height()) / 4);
    for (int i = 0; i <= size; ++i) {
        const int half = size - i;
        // Callers set exactly one of dx and dy to 1 or -1; if both were set, dy would win.
        if (dy != 0) {
            const int y = cy + dy * (i - size / 2);
            drawing.drawLine(cx - half, y, cx + half + 1, y, kBlackColour, kOnePixel, kCopy);
        } else {
            const int x = cx + dx * (i - size / 2);
            drawing.drawLine(x, cy - half, x, cy + half + 1, kBlackColour, kOnePixel, kCopy);
        }
    }
}

}  // namespace

void paintPreviewFrame(PreviewWindow& window, const Rect16& model) {
    NativeDrawing& drawing = window.drawing();
    const char code = window.styleCode();
    // This style ignores the window's own foreground and pen and has a plain black outline.
    if (code == '(') {
        drawing.drawRectangle(model, kBlackColour, kOnePixel, kCopy);
        return;
    }
    drawing.drawRectangle(model, window.foreground(), window.pen(), kCopy);
    if (code == '&') {
        // The two extra frames lie outside the model, in pixels whatever the scale: a model of 10,
        // 10, 110, 60 also gets 8, 8, 112, 62 and 7, 7, 113, 63. They therefore reach beyond the
        // area that paintStylePreview fills with the background.
        for (const int outside : {2, 3})
            drawing.drawRectangle(
                Rect16::of(model.left - outside, model.top - outside, model.right + outside, model.bottom + outside),
                window.foreground(), window.pen(), kCopy);
    }
}

void paintPreviewCaption(PreviewWindow& window, const Rect16& model) {
    const char code = window.styleCode();
    // The frame comes before the test below because this function draws it for its caller as well;
    // paintStylePreview calls either this or paintPreviewFrame, not both.
    paintPreviewFrame(window, model);
    if (!hasCaption(code) || (code == '&' && !window.captionFlag())) return;
    NativeDrawing& drawing = window.drawing();
    // One pixel in on each side, so that the strip does not paint over a one-pixel frame.
    const Rect16 inside = Rect16::of(model.left + 1, model.top + 1, model.right - 1, model.bottom - 1);
    const int height = window.scaleY(code == ')' ? kSmallCaptionHeight : kCaptionHeight);
    const Rect16 strip = Rect16::of(inside.left, inside.top, inside.right, inside.top + height);
    const ColourValue caption = systemColourValue(SystemColour::ActiveCaption);
    drawing.fillRect(strip, caption, caption, 0, kCopy);
    // Two caption buttons at the right.
    const int side = std::min(window.scaleX(kCaptionButton), height - 2);
    for (int button = 1; button <= 2; ++button) {
        // Buttons are placed from right to left, 2 pixels apart. At one pixel a unit the side is
        // 15, so the first ends 2 pixels from the strip's right and the second 19; the first gets
        // the up arrow and the second the down arrow.
        const int right = strip.right - 2 - (button - 1) * (side + 2);
        const Rect16 box =
            Rect16::of(right - side, strip.top + (height - side) / 2, right, strip.top + (height - side) / 2 + side);
        if (NativeWindow::newLook()) {
            drawing.fillRect(box, tokens::kButtonFace, tokens::kButtonFace, 0, kCopy);
            drawBevel(drawing, box, 2, tokens::kButtonFace, true);
        } else {
            drawing.fillRect(box, 0xC0C0C0, 0xC0C0C0, 0, kCopy);
            drawing.drawRectangle(box, kBlackColour, kOnePixel, kCopy);
        }
        drawArrow(drawing, box, 0, button == 1 ? -1 : 1);
    }
    const std::string title = window.title();
    // Strip and buttons are drawn by now, so an empty title leaves out the text alone.
    if (title.empty()) return;
    // Held as an object of its own, because the ')' style changes it in the next step.
    FontSpec font = defaultFont(kTitleFontRow);
    if (code == ')') setFontSpec(font, resourceText(kSmallCaptionFace), kSmallCaptionPoints, kVariableSwiss, 0, 0);
    const int top = strip.top + (height - drawing.fontHeight(font)) / 2;
    drawing.drawText(strip.left + 2, top, title, font, kBold, systemColourValue(SystemColour::CaptionText));
}

void paintPreviewScrollBars(PreviewWindow& window, const Rect16& model) {
    NativeDrawing& drawing = window.drawing();
    // Draws one bar in either direction. The strip's thickness is also the length of its two arrow
    // boxes, which makes them square.
    const auto bar = [&](const Rect16& strip, bool vertical) {
        drawing.fillRect(strip, window.background(), window.background(), 0, kCopy);
        drawing.drawRectangle(strip, window.foreground(), window.pen(), kCopy);
        const int thickness = vertical ? strip.width() : strip.height();
        const Rect16 first = vertical ? Rect16::of(strip.left, strip.top, strip.right, strip.top + thickness)
                                      : Rect16::of(strip.left, strip.top, strip.left + thickness, strip.bottom);
        const Rect16 last = vertical ? Rect16::of(strip.left, strip.bottom - thickness, strip.right, strip.bottom)
                                     : Rect16::of(strip.right - thickness, strip.top, strip.right, strip.bottom);
        const int endPart = vertical ? window.scaleY(kScrollBarEnd) : window.scaleX(kScrollBarEnd);
        // The stretch before the last arrow box is filled in the button colour. In a vertical
        // strip from 0 to 200, 15 thick and at one pixel a unit, it runs from 150 to 185, where
        // the last box begins. One pixel is left at each side for the strip's outline.
        const Rect16 rest = vertical ? Rect16::of(strip.left + 1, strip.bottom - endPart, strip.right - 1, last.top)
                                     : Rect16::of(strip.right - endPart, strip.top + 1, last.left, strip.bottom - 1);
        drawing.fillRect(rest, tokens::kButtonFace, tokens::kButtonFace, 0, kCopy);
        for (const Rect16& box : {first, last}) drawing.drawRectangle(box, window.foreground(), kOnePixel, kCopy);
        drawArrow(drawing, first, vertical ? 0 : -1, vertical ? -1 : 0);
        drawArrow(drawing, last, vertical ? 0 : 1, vertical ? 1 : 0);
    };
    // Where both bars are shown each stops short of the other, so neither covers the corner. In a
    // model of 200 by 150 with bars 15 thick, the vertical one runs from 0 to 135 and the
    // horizontal one from 0 to 185.
    const int across = window.scaleX(kScrollBarThickness), down = window.scaleY(kScrollBarThickness);
    if (window.hasVerticalScrollBar())
        bar(Rect16::of(model.right - across, model.top, model.right,
                       model.bottom - (window.hasHorizontalScrollBar() ? down : 0)),
            true);
    if (window.hasHorizontalScrollBar())
        bar(Rect16::of(model.left, model.bottom - down, model.right - (window.hasVerticalScrollBar() ? across : 0),
                       model.bottom),
            false);
}

void paintPreviewBody(PreviewWindow& window, const Rect16& model) {
    NativeDrawing& drawing = window.drawing();
    const char code = window.styleCode();
    const FontSpec& font = defaultFont(kTitleFontRow);
    // Position and size are model units, while the corner rounding and the text's offset of 2 and
    // 1 are pixels and stay the same at any scale.
    const auto box = [&](int left, int top, TextId label) {
        const Rect16 rect = scaled(window, model, left, top, left + kRowWidth, top + kRowHeight);
        drawing.drawRoundRect(rect, 4, 4, window.foreground(), window.pen(), kCopy);
        drawing.drawText(rect.left + 2, rect.top + 1, resourceText(label), font, 0, window.foreground());
    };
    if (window.secondLayout()) {
        const int left = kSecondLayoutLeft + (code == '/' ? kSecondLayoutShiftX : 0);
        const int top = code == '0' ? kSecondLayoutShiftY : 0;
        // Counting starts at 1, so the first box is one step down: tops are 20 to 120, or 40 to
        // 140 for '0'.
        for (int at = 1; at <= kSecondLayoutCount; ++at) box(left, top + kSecondLayoutStep * at, kSecondLayoutLabel);
        // Both layouts paint the bars last, so that a box reaching under a bar is covered by it.
        paintPreviewScrollBars(window, model);
        return;
    }
    const bool movesRight = code == '.' || code == '0';
    // For '-' the rows stand in a column at the right and move from 465 to 450 units when there is
    // a vertical bar, giving up exactly its thickness.
    const int left = code == '-' ? kRowsLeft - (window.hasVerticalScrollBar() ? kScrollBarThickness : 0) : kRowStep;
    const int top = code == '.' ? kRowsTop : kRowStep;
    for (int row = 0; row < kRowCount; ++row) {
        const int step = kRowStep * row;
        // Rows go either right or down, and the other coordinate stays fixed. The seventh is 6 *
        // 19 = 114 units from the first; going right, the boxes overlap, being 120 wide.
        box(movesRight ? left + step : left, movesRight ? top : top + step, kRowLabel);
    }
    paintPreviewScrollBars(window, model);
}

void paintStylePreview(PreviewWindow& window, const Rect16& rect, bool painting) {
    // Needs a name: an unnamed object would be destroyed at once and end its pass before anything
    // is drawn.
    PreviewPass pass(window, painting);
    NativeDrawing& drawing = window.drawing();
    drawing.fillRect(rect, window.background(), window.background(), 0, kCopy);
    const char code = window.styleCode();
    if (hasCaption(code)) {
        paintPreviewCaption(window, rect);
    } else {
        paintPreviewFrame(window, rect);
    }
    // Style '1' gets no scroll bars either, whatever its flags say, since the body is what paints
    // them.
    if (code != '1') paintPreviewBody(window, rect);
}

void paintEntryPreview(PreviewWindow& window, const Rect16& rect, bool painting) {
    PreviewPass pass(window, painting);
    NativeDrawing& drawing = window.drawing();
    // The whole area is cleared first, because the model is smaller by kEntryInset pixels on each
    // side and would leave that border as it was.
    drawing.fillBackground(rect);
    const Rect16 model = Rect16::of(rect.left + kEntryInset, rect.top + kEntryInset, rect.right - kEntryInset,
                                    rect.bottom - kEntryInset);
    drawing.fillRect(model, window.background(), window.background(), 0, kCopy);
    drawing.drawRectangle(model, window.foreground(), window.pen(), kCopy);
    const FontSpec& title = defaultFont(kTitleFontRow);
    const FontSpec& entry = defaultFont(kEntryFontRow);
    int y = model.top + 2;
    // Each call moves y down by the height of the font just used, so the order of the calls is the
    // order of the lines. After a title 13 pixels high the next line starts at model.top + 15.
    const auto line = [&](const std::string& text, const FontSpec& font) {
        drawing.drawText(model.left + 4, y, text, font, 0, window.foreground());
        y += drawing.fontHeight(font);
    };
    line(window.fieldText(10), title);
    line(window.fieldText(11) + std::string(resourceText(kSecondFieldSuffix)), entry);
    line(window.fieldText(12) + std::string(resourceText(kThirdFieldSuffix)), entry);
    line(window.fieldText(13) +
             (window.secondLayout() ? std::string(" 1") : "   " + std::string(resourceText(kPageText))),
         entry);
    line(std::string(resourceText(window.secondLayout() ? kEndText : kContinuedText)), entry);
}

}  // namespace pardo
