/*
 * Paints the help line into the main window's bottom strip and runs the help tip as a small window
 * with a message loop of its own. The object registers itself with the help manager, which then
 * drives it: showLineText stores the text and invalidates the strips, and the painting follows
 * later through paintStrips. The tip takes another path: its text is wrapped, framed and painted
 * at once into the image of a new window, and the call returns after that window is destroyed.
 */
#include "runtime/widgets/help/HelpLine.h"

#include <algorithm>

#include "platform/desktop/MainWindow.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/WindowsText.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/widgets/menus/MenuTracking.h"

namespace pardo {

namespace {

namespace pd = platform::desktop;

/// The strip is the font's height and these margins, in the new look.
constexpr int kNewLookExtra = 2;
constexpr int kStripMargin = 4;
// Puts the text below the three lines that the new look draws at 0, 1 and 4 from the strip's top.
constexpr int kNewLookTextTop = 6;
constexpr int kGripSize = 12;
/// The sizing corner at the strip's right end is as long as a scroll bar is wide.
constexpr int kSizingCornerLength = 16;

// The tip: its first size, the width its text wraps at, and its margins, shadow and colours.
constexpr int kTipOffset = 10;
constexpr int kTipWrapWidth = 191;
// The first line starts 4 pixels down and the shadow takes 6, so 13 leaves 3 pixels of body below
// the last line.
constexpr int kTipExtraHeight = 13;
// The text starts at x 8 and the shadow takes 6, so 21 leaves 7 pixels of body to the right of the
// widest line.
constexpr int kTipExtraWidth = 21;
constexpr int kTipShadow = 6;
constexpr int kTipMargin = 2;
constexpr int kTipTextIndent = 6;
/// A tip without a text keeps the mouse to itself out of sight.
constexpr int kTipOffScreen = -200;
constexpr std::string_view kTipFace = "MS Sans Serif";
constexpr int kTipFontPixels = 12;
constexpr pd::Rgb kTipYellow = 0xFFFF00;
constexpr pd::Rgb kTipFrameInside = 0xC0C0C0;
constexpr pd::Pattern kHalfTone = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

pd::Rect rectOf(const ScreenRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

pd::Rgb colourOf(SystemColour colour) {
    return pixelOf(systemColourValue(colour));
}

pd::Font helpFont(const HelpFont& spec, DeviceContext& context) {
    FontSpec font;
    setFontSpec(font, spec.face, spec.points, spec.pitchAndFamily, 0, 0);
    return FontCache::instance().fontFor(font, 0, context);
}

pd::Font tipFont() {
    return pd::Font(pd::FontRequest{.face = std::string(kTipFace), .pixelHeight = kTipFontPixels});
}

/// Closes the tip: a key, a press of the mouse or a system command; a tip without a text also the activation of a
/// window. A switch to another application closes it as well (see showHelpTip).
bool endsTip(const Message& message, bool withText) {
    switch (message.kind) {
        case MessageKind::NcActivate: return !withText;
        case MessageKind::KeyDown:
        case MessageKind::SysKeyDown:
        case MessageKind::SysCommand:
        case MessageKind::LeftDown:
        case MessageKind::RightDown:
        case MessageKind::MiddleDown:
        case MessageKind::NcButtonDown: return true;
        default: return false;
    }
}

// Paints from back to front: a white ground, the two shadow strips, then the body with its black
// and grey frames, and the text last. The ground stays visible at the top right and bottom left,
// where the shadow starts 6 pixels in. The image must have the size that tipFrame gave, since the
// margins are counted from its edges.
void paintTip(Image& image, const std::vector<std::string>& lines, const pd::Font& font) {
    DeviceContext context(image, DeviceContext::Kind::Display);
    pd::Canvas& canvas = context.canvas();
    const int width = image.width(), height = image.height();
    const ScreenRect body{0, 0, width - kTipShadow, height - kTipShadow};
    canvas.fillRect(rectOf({0, 0, width, height}), pd::Brush::solid(0xFFFFFF));
    canvas.fillRect(rectOf({kTipShadow, body.bottom, width, height}),
                    pd::Brush::patterned(kHalfTone, 0x000000, 0xFFFFFF));
    canvas.fillRect(rectOf({body.right, kTipShadow, width, height}),
                    pd::Brush::patterned(kHalfTone, 0x000000, 0xFFFFFF));
    canvas.fillRect(rectOf(body), pd::Brush::patterned(kHalfTone, kTipYellow, 0xFFFFFF));
    canvas.setBrush(pd::Brush::hollow());
    canvas.setPen(pd::Pen{.colour = 0x000000});
    canvas.rectangle(rectOf(body));
    canvas.setPen(pd::Pen{.colour = kTipFrameInside});
    canvas.rectangle(rectOf({1, 1, body.right - 1, body.bottom - 1}));
    canvas.setFont(font);
    canvas.setOpaqueBackground(false);
    canvas.setTextColour(0x000000);
    int y = kTipMargin + kTipMargin;
    for (const std::string& line : lines) {
        canvas.text({kTipMargin + kTipTextIndent, y}, toUtf16(line));
        y += font.metrics().height;
    }
}

}  // namespace

// Fills each line greedily with words and starts a new one when the next word would pass the
// width. Blanks at the start of a line vanish, while a line break ends the line even when it is
// empty, so "a\n\nb" gives "a", an empty line and "b". An empty text gives no lines at all, which
// the tip relies on to stay out of sight.
std::vector<std::string> wrapText(std::string_view text, int width, const pd::Font& font) {
    std::vector<std::string> lines;
    std::string line;
    const auto fits = [&](const std::string& candidate) { return font.textWidth(toUtf16(candidate)) <= width; };
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const std::string word(text.substr(at, end - at));
        const std::string joined = line.empty() ? word : line + " " + word;
        // A word on an empty line is taken without measuring, so a single word wider than the
        // limit stays whole and the line runs over. That is why tipFrame measures the lines again
        // and does not assume the wrap width.
        if (!line.empty() && !fits(joined)) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        if (end < text.size() && text[end] == '\n') {
            lines.push_back(line);
            line.clear();
        }
        // Steps over the separator. At the end of the text this makes `at` one more than the size,
        // which ends the loop.
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Two lines in a font 13 pixels high, the wider one 100 pixels long, give a tip of 121 by 39.
ScreenRect tipFrame(const std::vector<std::string>& lines, const pd::Font& font, ScreenPoint mouse,
                    const ScreenRect& screen) {
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, font.textWidth(toUtf16(line)));
    const int height = static_cast<int>(lines.size()) * font.metrics().height;
    if (lines.empty()) return ScreenRect::ofSize(kTipOffScreen, kTipOffScreen, kTipExtraWidth, kTipExtraHeight);
    return placeTip(mouse, width + kTipExtraWidth, height + kTipExtraHeight, screen);
}

// The inner minimum pulls the tip back from the right and bottom edges: with the mouse at x 630, a
// width of 121 and a screen from 0 to 640, the left edge is 519 and not 620. The outer maximum is
// applied last, so a tip larger than the screen keeps its top left corner visible and runs over at
// the other side.
ScreenRect placeTip(ScreenPoint mouse, int width, int height, const ScreenRect& screen) {
    const int left = std::max(screen.left, std::min(mouse.x - kTipOffset, screen.right - width));
    const int top = std::max(screen.top, std::min(mouse.y - kTipOffset, screen.bottom - height));
    return ScreenRect::ofSize(left, top, width, height);
}

HelpLine::HelpLine(MenuBarStrip& bar) : m_bar(bar) {
    HelpManager::instance().setDisplay(this);
}

// The manager and the menu bar hold plain pointers to this object, so both are cleared here; the
// bar must therefore outlive the help line.
HelpLine::~HelpLine() {
    HelpManager::instance().setDisplay(nullptr);
    m_bar.setBottomPainter(nullptr, 0);
}

int HelpLine::stripHeight() const {
    // The font needs a device context to be chosen for, and a one-pixel image is enough to supply
    // it.
    pd::Image scratch(1, 1);
    DeviceContext context(scratch, DeviceContext::Kind::Display);
    const pd::FontMetrics& metrics = helpFont(HelpManager::instance().lineFont(), context).metrics();
    const int leading = metrics.internalLeading;
    // With a height of 13 and an internal leading of 3 the strip is 13 + 2 + 4 = 19 pixels in the
    // new look and 13 + 6 + 4 = 23 in the old one. A font without internal leading uses its
    // descent instead.
    const int extra = NativeWindow::newLook() ? kNewLookExtra : 2 * (leading ? leading : metrics.descent);
    return metrics.height + extra + kStripMargin;
}

void HelpLine::lineFontChanged() {
    // Zero marks the height as unknown. A visible line is measured again at once, a hidden one
    // when it is next shown.
    m_height = 0;
    if (HelpManager::instance().isHelpLineShown()) setLineShown(true);
}

void HelpLine::setLineShown(bool shown) {
    if (shown && m_height == 0) m_height = stripHeight();
    m_shown = shown;
    reframeMainWindow();
}

void HelpLine::reframeMainWindow() {
    m_bar.setBottomPainter(m_shown ? this : nullptr, m_height);
}

void HelpLine::showLineText(std::string_view text) {
    // The same text again causes no repaint, which matters because the manager may send it
    // repeatedly.
    if (m_text == text) return;
    m_text = std::string(text);
    windowManager().invalidateStrips();
}

HitCode HelpLine::bottomStripHit(ScreenPoint point, const ScreenRect& bottom) const {
    if (!bottom.contains(point)) return HitCode::Nowhere;
    // With the strip's right edge at 640, x from 624 on is the sizing corner.
    return point.x >= bottom.right - kSizingCornerLength ? HitCode::BottomRight : HitCode::Border;
}

void HelpLine::paintStrips(Image& main, const ScreenRect& /*top*/, const ScreenRect& bottom) {
    paintHelpLine(main, bottom);
}

void HelpLine::paintHelpLine(Image& main, const ScreenRect& bottom) {
    DeviceContext context(main, DeviceContext::Kind::Display);
    pd::Canvas& canvas = context.canvas();
    canvas.clearClip();
    // The whole strip is filled first, since this also wipes out the text painted before.
    canvas.fillRect(rectOf(bottom), pd::Brush::solid(colourOf(SystemColour::ButtonFace)));
    const auto line = [&](int y, SystemColour colour) {
        canvas.fillRect(rectOf({bottom.left + 1, y, bottom.right - 1, y + 1}), pd::Brush::solid(colourOf(colour)));
    };
    const bool newLook = NativeWindow::newLook();
    if (newLook) {
        line(bottom.top, SystemColour::Light);
        line(bottom.top + 1, SystemColour::ButtonHighlight);
        line(bottom.top + 4, SystemColour::ButtonShadow);
    } else {
        canvas.fillRect(rectOf({bottom.left, bottom.top, bottom.right, bottom.top + 1}), pd::Brush::solid(0x000000));
    }
    if (!m_text.empty()) {
        canvas.setFont(helpFont(HelpManager::instance().lineFont(), context));
        canvas.setOpaqueBackground(false);
        canvas.setTextColour(colourOf(SystemColour::ButtonText));
        // The indent grows with the strip: a quarter of its height, so 5 pixels for a height of
        // 20.
        canvas.text({bottom.left + bottom.height() / 4, bottom.top + (newLook ? kNewLookTextTop : 1)}, toUtf16(m_text));
    }
    if (!newLook) return;
    // The size grip: three pairs of diagonal lines in the corner.
    for (int step = 0; step < kGripSize; step += 4) {
        for (int i = 0; i <= step; ++i) {
            // For step 4 the shadow runs from 2 left and 6 up to 6 left and 2 up, counted from the
            // bottom right corner; the highlight lies one pixel to its right.
            canvas.setPixel({bottom.right - 2 - i, bottom.bottom - 2 - step + i}, colourOf(SystemColour::ButtonShadow));
            canvas.setPixel({bottom.right - 1 - i, bottom.bottom - 2 - step + i},
                            colourOf(SystemColour::ButtonHighlight));
        }
    }
}

void HelpLine::showHelpTip(std::string_view text, ScreenPoint mouse) {
    WindowManager& wm = windowManager();
    const pd::Font font = tipFont();
    const std::vector<std::string> lines = wrapText(text, kTipWrapWidth, font);
    const ScreenRect frame = tipFrame(lines, font, mouse, wm.mainClient());
    const WindowId tip = wm.create(WindowStyle{}, frame);
    wm.show(tip, true);
    wm.raise(tip);
    paintTip(*wm.image(tip), lines, font);
    // The image is already painted, so the window is validated to need no paint message, and
    // imageChanged reports the new pixels for the screen.
    wm.validate(tip, {0, 0, frame.width(), frame.height()});
    wm.imageChanged(tip, {0, 0, frame.width(), frame.height()});
    // Switching to another application ends the tip too; the switch reaches the runtime as its activation state.
    const bool wasActive = isRuntimeActive();
    while (true) {
        // Only a change from active to inactive ends the tip; one opened while the runtime is
        // inactive stays until another cause closes it.
        if (wasActive && !isRuntimeActive()) break;
        wm.updateScreen();
        const std::optional<Message> message = wm.peek();
        if (!message) {
            // Without a main window the loop has no reason to go on waiting for input.
            if (!pd::MainWindow::current()) break;
            wm.collectInput(std::nullopt);
            continue;
        }
        if (message->kind == MessageKind::Quit) {
            // The quit message was taken from the queue here, so it is posted again for the loop
            // that called this one.
            wm.postQuit();
            break;
        }
        // The message that closes the tip is consumed: the key or press does not reach the window
        // below.
        if (endsTip(*message, !lines.empty())) break;
        // Other windows still get their messages, such as paints, but key and mouse messages are
        // dropped while the tip is up.
        if (message->window != tip && !isKeyMessage(message->kind) && !isMouseMessage(message->kind))
            messageDispatcher().dispatch(*message);
    }
    wm.destroy(tip);
}

}  // namespace pardo
