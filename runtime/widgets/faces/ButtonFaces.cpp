/*
 * Paints push buttons, check boxes and radio buttons, and supplies the bevels, edges and caption
 * measuring that go with them. paintButtonFace fills the face, adds frame and border, asks
 * layoutButtonFace for the places of icon and caption, then draws both inside a clip that it
 * afterwards restores. The edges are built from ring, which draws a one-pixel outline in two
 * colours, and nested rings come from insetting the rectangle. NativeWindow::newLook is asked anew
 * on each call and switches colours and border shapes; nothing is kept between calls.
 */
#include "runtime/widgets/faces/ButtonFaces.h"

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"

namespace pardo {

namespace {

constexpr int kCopy = 0;
constexpr ColourValue kDefaultShade = 0x808080;
constexpr ColourValue kDefaultFace = 0xC0C0C0;
// Used between icon and caption in both layouts, across when they lie side by side and down when
// they are stacked.
constexpr int kIconGap = 2;
constexpr int kMarkRoom = 16;  ///< for the check mark of check boxes and radio buttons, left of the caption

const PenSpec kOnePixel{};

// Zero counts as unset, so a black face given as 0 comes out in the fallback colour.
ColourValue faceOr(ColourValue face, ColourValue fallback) {
    return face == 0 || face == kDefaultColour ? fallback : face;
}

/// Top, left, bottom and right of a ring.
void ring(NativeDrawing& window, const Rect16& r, ColourValue first, ColourValue second) {
    // Right and bottom are exclusive: a rectangle from 0 to 10 has its last lines at 9.
    const int right = r.right - 1, bottom = r.bottom - 1;
    window.drawLine(r.left, r.top, right, r.top, first, kOnePixel, kCopy);
    window.drawLine(r.left, r.top, r.left, bottom, first, kOnePixel, kCopy);
    // The second colour is drawn last and reaches one further along the bottom, so it owns the
    // bottom-right, bottom-left and top-right corner pixels.
    window.drawLine(r.left, bottom, right + 1, bottom, second, kOnePixel, kCopy);
    window.drawLine(right, r.top, right, bottom, second, kOnePixel, kCopy);
}

Rect16 inset(const Rect16& r, int dx, int dy) {
    return Rect16::of(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
}

}  // namespace

std::pair<std::string, int> stripMnemonic(std::string_view caption) {
    const size_t mark = caption.find('&');
    // An "&" at the very end has no letter to mark and stays in the text: "Save&" comes back whole
    // with 0.
    if (mark == std::string_view::npos || mark + 1 >= caption.size()) return {std::string(caption), 0};
    std::string plain(caption.substr(0, mark));
    plain += caption.substr(mark + 1);
    // Counting from 1 leaves 0 free for no mnemonic: "Save &As" has its mark at index 5 and gives
    // "Save As" with 6.
    return {plain, static_cast<int>(mark) + 1};
}

void drawBevel(NativeDrawing& window, const Rect16& rect, int style, ColourValue face, bool newLookBevel) {
    const bool platformColours = newLookBevel && NativeWindow::newLook();
    const ColourValue base = faceOr(face, kDefaultFace);
    // A face colour of its own is halved for the shade; the default face takes the fixed grey.
    const ColourValue shade = face == 0 || face == kDefaultColour ? kDefaultShade : halveColour(face);
    // The order is outer top-left, outer bottom-right, inner top-left, inner bottom-right, as the
    // two ring calls below read it.
    std::array<ColourValue, 4> colours{};
    if (style == 1) {
        colours = platformColours
                      ? std::array{tokens::kButtonShadow, tokens::kButtonHighlight, tokens::kDarkShadow, tokens::kLight}
                      : std::array{shade, kWhiteColour, kBlackColour, base};
    } else if (style == 2) {
        colours = platformColours
                      ? std::array{tokens::kButtonHighlight, tokens::kDarkShadow, tokens::kLight, tokens::kButtonShadow}
                      : std::array{kWhiteColour, kBlackColour, base, shade};
    } else {
        return;
    }
    ring(window, rect, colours[0], colours[1]);
    ring(window, inset(rect, 1, 1), colours[2], colours[3]);
}

void drawEdge3D(NativeDrawing& window, const Rect16& rect, ColourValue first, ColourValue second) {
    // One dark shadow token, in either place, replaces both colours, so the edge comes out raised
    // whichever way round the caller passed them.
    if (NativeWindow::newLook() && (first == tokens::kDarkShadow || second == tokens::kDarkShadow)) {
        first = tokens::kButtonHighlight;
        second = tokens::kDarkShadow;
    }
    ring(window, rect, first, second);
}

void drawButtonBorder(NativeDrawing& window, const ButtonFaceRequest& request, ColourValue frame, ColourValue light,
                      ColourValue shadow) {
    const Rect16& r = request.rect;
    // Outside the new look only a pressed button gets a ring here, and the frame colour is not
    // used.
    if (!NativeWindow::newLook()) {
        if (request.pressed) ring(window, r, shadow, light);
        return;
    }
    const bool isDefault = request.focusMode == ButtonFaceRequest::kDefaultMode;
    ring(window, r, frame, frame);
    if (request.pressed) {
        // Pressed, the inner ring has the shadow colour on all four sides, and a default button
        // loses its third ring.
        ring(window, inset(r, 1, 1), shadow, shadow);
    } else {
        ring(window, inset(r, 1, 1), light, shadow);
        if (isDefault) ring(window, inset(r, 2, 2), light, shadow);
    }
}

bool isButtonKind(int kind) {
    constexpr int kFirst = 200, kLast = 203, kFirstNew = 206, kLastNew = 209;
    return (kind >= kFirst && kind <= kLast) || (NativeWindow::newLook() && kind >= kFirstNew && kind <= kLastNew);
}

ButtonFaceLayout layoutButtonFace(NativeDrawing& window, const ButtonFaceRequest& request) {
    const auto [caption, mnemonic] = stripMnemonic(request.caption);
    const int textWidth = caption.empty() ? 0 : window.textWidth(caption, request.font, request.captionStyle);
    const int textHeight = window.fontHeight(request.font);
    const Rect16& r = request.rect;
    // Both 0 and -1 count as no icon here, as does an icon the cache cannot find; the size is then
    // zero and the gap falls away too.
    const auto iconSize = request.icon > 0 ? buttonIcons().iconSize(request.icon) : std::nullopt;
    const int iconWidth = iconSize ? iconSize->first : 0, iconHeight = iconSize ? iconSize->second : 0;
    ButtonFaceLayout layout;
    // Check boxes and radio buttons take this layout whatever iconPosition says.
    const bool beside = request.iconPosition != 0 || request.style != FaceStyle::Push;
    if (beside) {
        const int left = r.left + (request.style == FaceStyle::Push ? 0 : kMarkRoom);
        layout.icon = {static_cast<int16_t>(left), static_cast<int16_t>(r.top + (r.height() - iconHeight) / 2)};
        // For a check box whose rectangle starts at 0, an icon 16 wide lies at 16 and the caption
        // starts at 34; without the icon the caption starts at 16.
        const int textLeft = left + (iconWidth ? iconWidth + kIconGap : 0);
        const int top = r.top + (r.height() - textHeight) / 2;
        layout.caption = Rect16::of(textLeft, top, std::min<int>(r.right, textLeft + textWidth), top + textHeight);
        return layout;
    }
    // Icon, gap and caption are centred as one block, and a missing part takes its gap with it. In
    // a height of 41, an icon of 16 and text of 13 make 31, so the icon starts at 5 and the text
    // at 23.
    const int total = iconHeight + (iconHeight && textWidth ? kIconGap : 0) + (textWidth ? textHeight : 0);
    const int top = r.top + (r.height() - total) / 2;
    layout.icon = {static_cast<int16_t>(r.left + (r.width() - iconWidth) / 2), static_cast<int16_t>(top)};
    const int textTop = top + (iconHeight ? iconHeight + kIconGap : 0);
    // A caption wider than the face starts at its left edge rather than before it, so its
    // beginning shows: 80 in a width of 60 gives 0, not -10, and the right end is cut at 60.
    const int textLeft = r.left + std::max(0, (r.width() - textWidth) / 2);
    layout.caption = Rect16::of(textLeft, textTop, std::min<int>(r.right, textLeft + textWidth), textTop + textHeight);
    return layout;
}

void paintButtonFace(NativeDrawing& window, const ButtonFaceRequest& request) {
    // The caller's clip is lifted so that fill and borders reach the whole face; it must be put
    // back on the way out.
    const Rect16 savedClip = window.getClip();
    window.resetClip();
    const bool newLook = NativeWindow::newLook();
    const ColourValue face = faceOr(request.face, newLook ? tokens::kButtonFace : kDefaultFace);
    // The copy's rectangle shrinks for a pressed button, while request keeps the full one for the
    // outer edge.
    ButtonFaceRequest shown = request;
    if (request.pressed) {
        shown.rect = inset(request.rect, 0, 0);
        shown.rect.right = static_cast<int16_t>(shown.rect.right - 1);
        shown.rect.bottom = static_cast<int16_t>(shown.rect.bottom - 1);
        // Drawn round the full rectangle before the smaller face is filled, so the edge's white
        // lines at the right and bottom lie outside that fill.
        if (!newLook) drawEdge3D(window, request.rect, halveColour(window.background()), kWhiteColour);
    }
    window.fillRect(shown.rect, face, face, 0, kCopy);
    if (shown.style == FaceStyle::Push) window.drawRectangle(shown.rect, kBlackColour, kOnePixel, kCopy);
    if (request.pressed) {
        // The border colour is not itself drawn; it only chooses between the system tokens and the
        // fixed colours.
        const bool token = request.border == tokens::kDarkShadow;
        if (newLook && token) {
            drawButtonBorder(window, shown, tokens::kDarkShadow, tokens::kButtonHighlight, tokens::kButtonShadow);
        } else if (newLook) {
            drawButtonBorder(window, shown, kBlackColour, kWhiteColour, kDefaultShade);
        } else {
            drawButtonBorder(window, shown, halveColour(window.background()), kWhiteColour, kWhiteColour);
        }
    }
    ButtonFaceLayout layout = layoutButtonFace(window, shown);
    // Positive lift moves the caption up, and the icon stays where it is. A push button with icon
    // -1 lifts it by 2, but as the default button it drops by 2 again, which leaves 0.
    int lift = 0;
    if (request.icon == -1) lift = shown.style == FaceStyle::Push ? 2 : 1;
    if (request.focusMode == ButtonFaceRequest::kDefaultMode) lift -= 2;
    layout.caption =
        Rect16::of(layout.caption.left, layout.caption.top - lift, layout.caption.right, layout.caption.bottom - lift);
    // Set only after the borders are drawn, and from the shrunken rectangle when pressed, so that
    // icon and caption cannot run over the outer edge.
    window.setClip(shown.rect, true);
    if (request.icon > 0 && buttonIcons().iconSize(request.icon))
        buttonIcons().drawIcon(window, request.icon, layout.icon);
    const auto [caption, mnemonic] = stripMnemonic(request.caption);
    if (!caption.empty()) {
        // The embossed text is given no mnemonic position, so only an enabled button marks its
        // letter.
        if (request.disabled)
            window.drawEmbossedText(layout.caption.left, layout.caption.top, caption, request.font,
                                    request.captionStyle, request.captionColour);
        else
            window.drawMnemonicText(layout.caption.left, layout.caption.top, caption, request.font,
                                    request.captionStyle, request.captionColour, mnemonic);
    }
    window.setClip(savedClip, true);
}

}  // namespace pardo
