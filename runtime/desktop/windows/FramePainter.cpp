/*
 * Works out where the parts of a window's frame lie and draws them into the window's image as
 * filled rectangles. Painting and hit testing both use the rectangles that `FrameLayout` computes
 * from the style and the size, so a change there moves what is seen and what answers the mouse
 * together. `paintFrame` works from back to front: face, outline, client edge, caption, then
 * buttons and their glyphs. Coordinates count from the image's top left corner.
 */
#include "runtime/desktop/windows/FramePainter.h"

#include <algorithm>

#include "runtime/desktop/windows/RectList.h"

namespace pardo {

namespace {

/// How far into a sizing frame's corners the diagonal sizing reaches, along each edge.
constexpr int kCornerReach = 16;
/// The bar across a system-menu box keeps this far from its sides.
constexpr int kMenuBarInset = 4;

// The bottom and right lines go last, so the top right and bottom left corner pixels take
// `bottomRight`. Thicker edges come from a second call with the rectangle inset by one.
void drawEdge(Image& image, const ScreenRect& r, uint32_t topLeft, uint32_t bottomRight) {
    fillRect(image, {r.left, r.top, r.right, r.top + 1}, topLeft);
    fillRect(image, {r.left, r.top, r.left + 1, r.bottom}, topLeft);
    fillRect(image, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fillRect(image, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void drawRaised(Image& image, const ScreenRect& r) {
    drawEdge(image, r, FrameColours::kFace, FrameColours::kDarkShadow);
    drawEdge(image, r.inset(1, 1), FrameColours::kHighlight, FrameColours::kShadow);
}

// Swaps the two light colours of `drawRaised`: here the highlight is outermost and the face colour
// lies inside it.
void drawButton(Image& image, const ScreenRect& r) {
    if (r.isEmpty()) return;
    fillRect(image, r, FrameColours::kFace);
    drawEdge(image, r, FrameColours::kHighlight, FrameColours::kDarkShadow);
    drawEdge(image, r.inset(1, 1), FrameColours::kFace, FrameColours::kShadow);
}

void drawCloseGlyph(Image& image, const ScreenRect& r) {
    // A 16 by 14 button gives size 8 at offset (4, 3). Row 0 then fills columns 4-5 and 10-11, and
    // the strokes cross in row 3 at columns 7-8. A side of 6 or less draws nothing.
    const int size = std::min(r.width(), r.height()) - 6;
    const int x0 = r.left + (r.width() - size) / 2;
    const int y0 = r.top + (r.height() - size) / 2;
    for (int i = 0; i < size; ++i) {
        fillRect(image, ScreenRect::ofSize(x0 + i, y0 + i, 2, 1), FrameColours::kGlyph);
        fillRect(image, ScreenRect::ofSize(x0 + size - 2 - i, y0 + i, 2, 1), FrameColours::kGlyph);
    }
}

void drawMaximiseGlyph(Image& image, const ScreenRect& r) {
    const ScreenRect box = r.inset(4, 3);
    drawEdge(image, box, FrameColours::kGlyph, FrameColours::kGlyph);
    fillRect(image, {box.left, box.top + 1, box.right, box.top + 2}, FrameColours::kGlyph);
}

/// Two windows, the front one lower left of the one behind.
void drawRestoreGlyph(Image& image, const ScreenRect& r) {
    constexpr int kOffset = 2;
    const ScreenRect area = r.inset(3, 2);
    const ScreenRect behind{area.left + kOffset, area.top, area.right, area.bottom - kOffset};
    const ScreenRect front{area.left, area.top + kOffset, area.right - kOffset, area.bottom};
    drawEdge(image, behind, FrameColours::kGlyph, FrameColours::kGlyph);
    fillRect(image, {behind.left, behind.top + 1, behind.right, behind.top + 2}, FrameColours::kGlyph);
    // Filling the front window hides the lines of the one behind, which must therefore be drawn
    // first.
    fillRect(image, front, FrameColours::kFace);
    drawEdge(image, front, FrameColours::kGlyph, FrameColours::kGlyph);
    fillRect(image, {front.left, front.top + 1, front.right, front.top + 2}, FrameColours::kGlyph);
}

void drawMinimiseGlyph(Image& image, const ScreenRect& r) {
    fillRect(image, {r.left + 4, r.bottom - 5, r.left + 10, r.bottom - 3}, FrameColours::kGlyph);
}

/// A grey box with a white bar across it that casts a shadow.
void drawSystemMenuBox(Image& image, const ScreenRect& r) {
    if (r.isEmpty()) return;
    fillRect(image, r, FrameColours::kFace);
    drawEdge(image, r, FrameColours::kWindowFrame, FrameColours::kWindowFrame);
    // In a box 18 high the bar keeps 18 / 3 + 1 = 7 from top and bottom, which leaves it 4 high.
    const ScreenRect bar = r.inset(kMenuBarInset, r.height() / 3 + 1);
    // The shadow goes first, so that the bar covers all of it but a strip at the right and bottom.
    fillRect(image, bar.translated(1, 1), FrameColours::kShadow);
    fillRect(image, bar, FrameColours::kHighlight);
    drawEdge(image, bar, FrameColours::kWindowFrame, FrameColours::kWindowFrame);
}

/// What the old look's own frame of tool windows adds to the caption: the system-menu box and the line below.
void paintCustomFrame(Image& image, const FrameLayout& layout) {
    drawSystemMenuBox(image, layout.systemMenuBox);
    const ScreenRect& c = layout.caption;
    // This line lies just below the caption rectangle, in the height that the `FrameLayout`
    // constructor took off for it.
    fillRect(image, {c.left, c.bottom, c.right, c.bottom + FrameMetrics::kCaptionLine}, FrameColours::kWindowFrame);
}

void drawHelpGlyph(Image& image, const ScreenRect& r) {
    const int x = r.left + r.width() / 2 - 1;
    fillRect(image, {x - 2, r.top + 3, x + 3, r.top + 5}, FrameColours::kGlyph);
    fillRect(image, {x + 2, r.top + 4, x + 4, r.top + 7}, FrameColours::kGlyph);
    fillRect(image, {x, r.top + 7, x + 2, r.top + 9}, FrameColours::kGlyph);
    // The dot is measured from the bottom, unlike the rest of the mark: in a button 14 high the
    // stem ends before row 9 and the dot starts at row 10.
    fillRect(image, {x, r.bottom - 4, x + 2, r.bottom - 2}, FrameColours::kGlyph);
}

}  // namespace

FrameLayout::FrameLayout(const WindowStyle& style, int width, int height) : outer{0, 0, width, height} {
    const FrameInsets insets = frameInsetsOf(style);
    const int clientEdge = style.clientEdge ? FrameMetrics::kClientEdge : 0;
    // The left inset includes the client edge, so it is taken off to leave the outer frame alone.
    edge = insets.left - clientEdge;
    client = {insets.left, insets.top, width - insets.right, height - insets.bottom};
    const int captionHeight = captionHeightOf(style) - (captionHeightOf(style) > 0 ? FrameMetrics::kCaptionLine : 0);
    if (captionHeight <= 0) return;
    caption = {edge, edge, width - edge, edge + captionHeight};
    if (style.customFrame) {
        if (style.systemMenu) systemMenuBox = {caption.left, caption.top, caption.left + captionHeight, caption.bottom};
        return;
    }
    const int buttonHeight = captionHeight - 2 * FrameMetrics::kCaptionButtonMargin;
    const int buttonWidth = buttonHeight + 2;
    int right = caption.right - FrameMetrics::kCaptionButtonMargin;
    const int top = caption.top + FrameMetrics::kCaptionButtonMargin;
    // Places buttons from right to left. With `right` at 198 and a width of 16, the button spans
    // 182 to 198 and the next one ends at 182 less the gap.
    auto place = [&](ScreenRect& button, int gap) {
        button = ScreenRect::ofSize(right - buttonWidth, top, buttonWidth, buttonHeight);
        right = button.left - gap;
    };
    if (style.systemMenu) place(closeButton, FrameMetrics::kCaptionButtonMargin);
    // Either style reserves both buttons, and the help button gets a place only when neither is
    // set.
    if (style.maximiseBox || style.minimiseBox) {
        place(maximiseButton, 0);
        place(minimiseButton, 0);
    } else if (style.contextHelp && style.systemMenu) {
        place(helpButton, 0);
    }
}

HitCode FrameLayout::hitTest(ScreenPoint p, bool sizable) const {
    if (!outer.contains(p)) return HitCode::Nowhere;
    if (client.contains(p)) return HitCode::Client;
    // The buttons and the system-menu box lie inside the caption, so they must be tested before
    // it.
    for (const auto& [rect, code] :
         {std::pair{closeButton, HitCode::CloseButton}, std::pair{maximiseButton, HitCode::MaximiseButton},
          std::pair{minimiseButton, HitCode::MinimiseButton}, std::pair{helpButton, HitCode::HelpButton},
          std::pair{systemMenuBox, HitCode::SystemMenu}})
        if (rect.contains(p)) return code;
    if (caption.contains(p)) return HitCode::Caption;
    // Points within the edge band go on to the sizing codes. What is left inside it, such as the
    // client edge or the line below the caption, is plain border.
    if (!sizable || outer.inset(edge, edge).contains(p)) return HitCode::Border;
    // With an edge of 4, the point (10, 2) is on top and within 16 of the left, giving `TopLeft`,
    // while (20, 2) in a wide window gives `Top`. In a window too small to keep the corners apart,
    // the first match below wins.
    const bool left = p.x < kCornerReach, right = p.x >= outer.right - kCornerReach;
    const bool top = p.y < kCornerReach, bottom = p.y >= outer.bottom - kCornerReach;
    const bool onLeft = p.x < edge, onRight = p.x >= outer.right - edge;
    const bool onTop = p.y < edge, onBottom = p.y >= outer.bottom - edge;
    if ((onTop && left) || (onLeft && top)) return HitCode::TopLeft;
    if ((onTop && right) || (onRight && top)) return HitCode::TopRight;
    if ((onBottom && left) || (onLeft && bottom)) return HitCode::BottomLeft;
    if ((onBottom && right) || (onRight && bottom)) return HitCode::BottomRight;
    if (onLeft) return HitCode::Left;
    if (onRight) return HitCode::Right;
    if (onTop) return HitCode::Top;
    return HitCode::Bottom;
}

void paintFrame(Image& image, const WindowStyle& style, bool active, RestoreButton restore) {
    const FrameLayout layout(style, image.width(), image.height());
    RectList frame(layout.outer);
    // The client area, grown by its sunken edge if it has one, is cut out before filling, so the
    // face colour never overwrites the client's pixels.
    frame.subtract(layout.client.inset(style.clientEdge ? -FrameMetrics::kClientEdge : 0,
                                       style.clientEdge ? -FrameMetrics::kClientEdge : 0));
    for (const ScreenRect& r : frame.rects()) fillRect(image, r, FrameColours::kFace);
    if (layout.edge >= FrameMetrics::kDialogFrame)
        drawRaised(image, layout.outer);
    else if (layout.edge == FrameMetrics::kBorder)
        drawEdge(image, layout.outer, FrameColours::kDarkShadow, FrameColours::kDarkShadow);
    if (style.clientEdge)
        paintClientEdge(image, layout.client.inset(-FrameMetrics::kClientEdge, -FrameMetrics::kClientEdge));
    if (layout.caption.isEmpty()) return;
    fillRect(image, layout.caption, active ? FrameColours::kActiveCaption : FrameColours::kInactiveCaption);
    // A custom frame has no caption buttons: the layout leaves their rectangles empty.
    if (style.customFrame) return paintCustomFrame(image, layout);
    drawButton(image, layout.closeButton);
    drawButton(image, layout.maximiseButton);
    drawButton(image, layout.minimiseButton);
    drawButton(image, layout.helpButton);
    if (!layout.closeButton.isEmpty()) drawCloseGlyph(image, layout.closeButton);
    // Only the button named by `restore` changes its glyph; the other keeps its usual one.
    if (!layout.maximiseButton.isEmpty())
        (restore == RestoreButton::Maximise ? drawRestoreGlyph : drawMaximiseGlyph)(image, layout.maximiseButton);
    if (!layout.minimiseButton.isEmpty())
        (restore == RestoreButton::Minimise ? drawRestoreGlyph : drawMinimiseGlyph)(image, layout.minimiseButton);
    // The check matters because the glyph uses fixed offsets: an empty rectangle at the origin
    // would still leave marks in the image's top left corner.
    if (!layout.helpButton.isEmpty()) drawHelpGlyph(image, layout.helpButton);
}

// Reverses the light of `drawRaised`, dark at the top left and light at the bottom right, which
// makes the client area look sunken.
void paintClientEdge(Image& image, const ScreenRect& around) {
    drawEdge(image, around, FrameColours::kShadow, FrameColours::kHighlight);
    drawEdge(image, around.inset(1, 1), FrameColours::kDarkShadow, FrameColours::kFace);
}

}  // namespace pardo
