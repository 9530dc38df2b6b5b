/*
 * Paints text boxes, scroll boxes, buttons, group boxes and pop-up boxes from a FieldPicture
 * record, with no field object behind it. The painters that take a picture work on a resolved()
 * copy and put down fills and frames before the text, since later drawing covers earlier. The
 * window's clip is shared state: the text helper and the group box put it back themselves, while
 * the painters behind paintButtonLike() narrow it and leave the restoring to that function.
 * NativeWindow::newLook() is read anew at each paint and decides how scroll bars and drop-down
 * buttons look. Bitmaps are found by number and take the window's colours as they are drawn.
 */
#include "runtime/widgets/fieldpainting/FieldPictures.h"

#include <algorithm>

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/pictures/ResourceImages.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/widgets/faces/ButtonFaces.h"

namespace pardo {

namespace {

namespace pd = platform::desktop;

constexpr int kCopy = 0;
constexpr int kTextInsetX = 4;
constexpr int kTextInsetY = 3;
/// The pen style of the light grey outline of frameless boxes and labels.
constexpr int16_t kLightGreyPenStyle = 16;
constexpr ColourValue kLightGrey = 0xC0C0C0;
constexpr ColourValue kDimmed = 0x808080;
constexpr int kMarkGap = 4;
/// The focus mark stands this far outside a check box's or radio button's caption.
constexpr int kFocusMargin = 1;
/// A push button that has the keyboard shows its focus mark this far inside its border.
constexpr int kPushFocusInset = 4;
constexpr int kSmallMark = 12;
constexpr int kMarkStep = 4;
constexpr int kMinimumButtonText = 6;
/// The drop-down button is five eighths of the box height wide; its arrow shows above this height.
constexpr int kButtonEighths = 5;
constexpr int kArrowMinimumHeight = 13;
constexpr int kTextSpare = 20;
constexpr int32_t kNewLookArrow = 380;
constexpr int32_t kOldLookArrow = 340;
constexpr int32_t kStippleBitmap = 34;
/// A group box's caption begins this far right of its frame, with this gap in the frame on either side of it.
constexpr int kGroupCaptionIndent = 8;
constexpr int kGroupCaptionGap = 2;

const PenSpec kOnePixel{};

// Each side moves inwards, so the size shrinks by twice the amounts: a box 20 wide inset by 4 is
// 12 wide.
Rect16 inset(const Rect16& r, int dx, int dy) {
    return Rect16::of(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
}

int scrollBarWidth() {
    return screenMetrics().scrollBarSize;
}

ColourValue scrollBarFill() {
    return NativeWindow::newLook() ? systemColourValue(SystemColour::ScrollBar) : systemColour(0);
}

/// The frame of a box: a bevel for border styles 1 and 2, else the frame pen.
void drawFrame(NativeDrawing& window, const FieldPicture& picture) {
    // Window colours outrank the border style as well as the picture's own frame colour and pen,
    // so this test has to come first.
    if (picture.windowColours) return window.drawRectangle(picture.rect, kBlackColour, kOnePixel, kCopy);
    if (picture.borderStyle == 1 || picture.borderStyle == 2)
        return drawBevel(window, picture.rect, picture.borderStyle, picture.background, true);
    window.drawInsetRectangle(picture.rect, picture.frameColour, picture.framePen, kCopy);
}

/// One line of text in the area, shortened to its width and aligned.
void drawFittedText(NativeDrawing& window, const FieldPicture& picture, const Rect16& area) {
    if (picture.caption.empty()) return;
    const Rect16 saved = window.getClip();
    window.setClip(area, true);
    int length = static_cast<int>(picture.caption.size());
    // fitText() lowers `length` to what fits and gives the width of that part, so the alignment
    // below works on the shortened text. In an area 100 wide, a text of 60 starts 40 from the left
    // when aligned right and 20 when centred.
    const int width = window.fitText(area.width(), picture.caption, length, picture.font, picture.fontStyle);
    int x = area.left;
    if (picture.alignment == 1) x = area.left + (area.width() - width);
    if (picture.alignment == 2) x = area.left + (area.width() - width) / 2;
    window.drawText(x, area.top, std::string_view(picture.caption).substr(0, static_cast<size_t>(length)), picture.font,
                    picture.fontStyle, picture.text);
    window.setClip(saved, true);
}

// Empty both when the number has no bitmap and when its data can't be decoded, so callers have a
// single case to test. The image is decoded anew for each call, which lets drawResourceBitmap()
// recolour its own copy.
std::optional<pd::Image> bitmapImage(int32_t number) {
    const ResourceImage* image = resourceImage(ResourceImageKind::Bitmap, number);
    return image ? pd::Image::decode(image->png) : std::nullopt;
}

}  // namespace

// Resolving twice gives the same result as resolving once. The painters rely on this when they
// pass a resolved picture on to one another, as paintTextBox() does to paintScrollBox() and
// paintPopupBox() to paintPopupButton(). Without window colours, kDefaultColour stays in place,
// and paintPushButton() tests for it.
FieldPicture FieldPicture::resolved() const {
    FieldPicture copy = *this;
    if (windowColours) {
        if (copy.foreground == kDefaultColour) copy.foreground = kBlackColour;
        if (copy.text == kDefaultColour) copy.text = kBlackColour;
    }
    return copy;
}

void drawFilledRectangle(NativeDrawing& window, const Rect16& rect, ColourValue colour, int pattern, int rop) {
    window.fillRect(rect, colour, window.background(), pattern, rop);
    window.drawRectangle(rect, colour, kOnePixel, rop);
}

void paintTextBox(NativeDrawing& window, const FieldPicture& source) {
    const FieldPicture picture = source.resolved();
    // One scroll bar is enough to hand over the whole box, frame and text included.
    if (picture.verticalScroll || picture.horizontalScroll) return paintScrollBox(window, picture);
    Rect16 fill = picture.rect;
    if (picture.windowColours) {
        window.fillRect(fill, picture.background, picture.background, 0, kCopy);
    } else {
        // A frame pen wider than one pixel pushes the fill inwards by the rest of its width: a pen
        // of 3 insets it by 2. The lower bound of 0 keeps a pen of width 0 from making the fill
        // larger than the box.
        if (picture.framed)
            fill = inset(fill, std::max(0, picture.framePen.horizontalWidth - 1),
                         std::max(0, picture.framePen.verticalWidth - 1));
        window.fillRect(fill, picture.foreground, picture.background, picture.pattern, kCopy);
    }
    Rect16 textArea = fill;
    // The text is inset in a framed box only; without a frame it starts at the very edge of the
    // fill, on the light grey outline.
    if (picture.framed) {
        drawFrame(window, picture);
        textArea = inset(fill, kTextInsetX, kTextInsetY);
    } else {
        PenSpec grey;
        grey.style = kLightGreyPenStyle;
        window.drawRectangle(fill, kLightGrey, grey, kCopy);
    }
    drawFittedText(window, picture, textArea);
}

// The scroll bars are plain strips without arrows or thumb, cut from the right and bottom of the
// box; the text gets what is left. The box is filled as a whole first, so the corner where two
// bars would meet shows the box's own fill.
void paintScrollBox(NativeDrawing& window, const FieldPicture& source) {
    const FieldPicture picture = source.resolved();
    const Rect16& r = picture.rect;
    window.fillRect(r, picture.foreground, picture.background, picture.pattern, kCopy);
    const int bar = scrollBarWidth();
    Rect16 content = r;
    const ColourValue fill = scrollBarFill();
    // In the new look a strip has a single darker line on the side that faces the content; in the
    // old look it has a black outline all round.
    const auto strip = [&](const Rect16& part, bool vertical) {
        window.fillRect(part, fill, fill, 0, kCopy);
        if (NativeWindow::newLook()) {
            const ColourValue line = halveColour(fill);
            if (vertical) {
                window.drawLine(part.left, part.top, part.left, part.bottom, line, kOnePixel, kCopy);
            } else {
                window.drawLine(part.left, part.top, part.right, part.top, line, kOnePixel, kCopy);
            }
        } else {
            window.drawRectangle(part, kBlackColour, kOnePixel, kCopy);
        }
    };
    // Both edges of the content are settled before a strip is drawn, because each strip ends where
    // the other begins. With a box of 200 by 100 and bars of 16, the vertical strip is 184 to 200
    // across and 0 to 84 down, the horizontal one 0 to 184 across and 84 to 100 down.
    if (picture.verticalScroll) content.right = static_cast<int16_t>(r.right - bar);
    if (picture.horizontalScroll) content.bottom = static_cast<int16_t>(r.bottom - bar);
    if (picture.verticalScroll) strip(Rect16::of(content.right, r.top, r.right, content.bottom), true);
    if (picture.horizontalScroll) strip(Rect16::of(r.left, content.bottom, content.right, r.bottom), false);
    // Drawn after the strips, which reach to the box's edges and would otherwise cover the frame.
    if (picture.framed) drawFrame(window, picture);
    drawFittedText(window, picture, inset(content, kTextInsetX, kTextInsetY));
}

namespace {

/// Where the caption of a check box or radio button begins, right of its mark.
int markCaptionOffset(int height) {
    return height + kMarkGap;
}

}  // namespace

// The caption is measured as it is shown, without its mnemonic marker. The gap after the mark
// counts even for an empty caption: a height of 16 takes 20 pixels, and 80 with a caption 60 wide.
int markButtonWidth(NativeDrawing& window, int height, std::string_view caption, const FontSpec& font,
                    uint8_t fontStyle) {
    const std::string shown = stripMnemonic(caption).first;
    return markCaptionOffset(height) + (shown.empty() ? 0 : window.textWidth(shown, font, fontStyle));
}

Rect16 markBoxOf(const Rect16& rect) {
    int side = rect.height();
    int top = rect.top;
    // One is taken off before rounding, so a height that is itself a multiple of 4 goes to the
    // next lower one: 16 gives a mark of 12 moved down by 2, while 17 gives 16 moved down by 0.
    if (side > kSmallMark) {
        const int rounded = (side - 1) / kMarkStep * kMarkStep;
        top += (side - rounded) / 2;
        side = rounded;
    }
    return Rect16::of(rect.left, top, rect.left + side, top + side);
}

Rect16 centreGlyphBox(const Rect16& box, int side) {
    if (side <= 0) return box;
    // The margin is the same on both sides, so the glyph box stays centred: a box 20 wide with a
    // side of 12 gets (20 - 12 + 1) / 2 = 4 on each side.
    const int dx = (box.width() - side + 1) / 2, dy = (box.height() - side + 1) / 2;
    return Rect16::of(box.left + dx, box.top + dy, box.right - dx, box.bottom - dy);
}

namespace {

// Paints a check box or radio button: background, mark, caption, then focus mark. A FieldPicture
// holds no checked state, so the mark is an outline only. The clip stays narrowed on return;
// paintButtonLike() restores it.
void paintMarkButton(NativeDrawing& window, ButtonLikeKind kind, const FieldPicture& picture, std::string_view text,
                     int mnemonic) {
    const Rect16& r = picture.rect;
    window.setClip(r, true);
    window.fillRect(r, picture.background, picture.background, 0, kCopy);
    const Rect16 mark = markBoxOf(r);
    if (kind == ButtonLikeKind::CheckBox) {
        if (picture.windowColours) {
            window.drawRectangle(mark, picture.text, kOnePixel, kCopy);
        } else {
            window.drawInsetRectangle(mark, picture.frameColour, kOnePixel, kCopy);
        }
    } else {
        window.drawEllipse(mark, picture.windowColours ? picture.text : picture.frameColour, kOnePixel, kCopy);
    }
    const int x = r.left + markCaptionOffset(r.height());
    // A font taller than the rectangle gives a negative offset, so the caption starts above the
    // top and the clip cuts it evenly: height 10 with a font of 14 starts 2 pixels higher.
    const int y = r.top + (r.height() - window.fontHeight(picture.font)) / 2;
    if (picture.disabled)
        window.drawEmbossedText(x, y, text, picture.font, picture.fontStyle, picture.text);
    else
        window.drawMnemonicText(x, y, text, picture.font, picture.fontStyle, picture.text, mnemonic);
    // The mark surrounds the caption, so an empty caption shows none. Its right and bottom edges
    // are held within the rectangle, which keeps the mark closed when the caption is too long.
    if (picture.focused && !text.empty()) {
        const int width = window.textWidth(text, picture.font, picture.fontStyle);
        const Rect16 caption = Rect16::of(x - kFocusMargin, y, std::min<int>(x + width + kFocusMargin, r.right),
                                          std::min<int>(y + window.fontHeight(picture.font), r.bottom));
        window.drawFocusRect(caption, picture.background);
    }
}

// The text starts at the top left without an inset, whatever the picture's alignment, so only the
// shortened length from fitText() matters and its width is dropped.
void paintLabel(NativeDrawing& window, const FieldPicture& picture, std::string_view text) {
    PenSpec grey;
    grey.style = kLightGreyPenStyle;
    window.drawInsetRectangle(picture.rect, kLightGrey, grey, kCopy);
    int length = static_cast<int>(text.size());
    (void)window.fitText(picture.rect.width(), text, length, picture.font, picture.fontStyle);
    window.drawText(picture.rect.left, picture.rect.top, text.substr(0, static_cast<size_t>(length)), picture.font,
                    picture.fontStyle, picture.text);
}

void paintPushButton(NativeDrawing& window, ButtonLikeKind kind, const FieldPicture& picture) {
    window.setClip(picture.rect, true);
    ColourValue face = picture.background;
    const bool white = picture.background == kWhiteColour;
    // A white background counts as unset and becomes the button face colour. Window colours need a
    // test of their own because resolved() has by then turned a default foreground into black.
    // With neither condition met, the white is kept.
    if (white && (picture.windowColours || picture.foreground == kDefaultColour)) face = tokens::kButtonFace;
    ButtonFaceRequest request{.style = FaceStyle::Push,
                              .pressed = picture.pressed,
                              .rect = picture.rect,
                              .caption = picture.caption,
                              .font = picture.font,
                              .captionStyle = picture.fontStyle,
                              .captionColour = picture.text,
                              .face = face,
                              .border = tokens::kDarkShadow,
                              .icon = picture.icon,
                              .focusMode = kind == ButtonLikeKind::DefaultButton ? ButtonFaceRequest::kDefaultMode : 0,
                              .disabled = picture.disabled};
    // A caption that can't be read is left out altogether: here when the button is lower than the
    // font's capitals, below when not even one character fits across. The width is taken as at
    // least kMinimumButtonText for that test.
    if (picture.rect.height() < window.fontCapHeight(picture.font)) request.caption.clear();
    int length = static_cast<int>(stripMnemonic(request.caption).first.size());
    if (length > 0 &&
        window.fitText(std::max(kMinimumButtonText, int{picture.rect.width()}), stripMnemonic(request.caption).first,
                       length, picture.font, picture.fontStyle) == 0)
        request.caption.clear();
    paintButtonFace(window, request);
    // The focus mark goes on top of the finished face, which would otherwise cover it; a disabled
    // button shows none.
    if (picture.focused && !picture.disabled) {
        const Rect16& r = picture.rect;
        window.drawFocusRect(Rect16::of(r.left + kPushFocusInset, r.top + kPushFocusInset, r.right - kPushFocusInset,
                                        r.bottom - kPushFocusInset),
                             face);
    }
}

}  // namespace

// Resolves the picture, splits the mnemonic from the caption and picks the painter by kind.
// `Nothing` and unknown kinds paint nothing. Push buttons get the picture's whole caption, since
// their face is painted from it; the others get the stripped text, cut to 255 bytes before
// stripping.
void paintButtonLike(NativeDrawing& window, ButtonLikeKind kind, const FieldPicture& source) {
    const FieldPicture picture = source.resolved();
    constexpr size_t kMaxText = 255;
    const auto [text, mnemonic] = stripMnemonic(std::string_view(picture.caption).substr(0, kMaxText));
    const Rect16 saved = window.getClip();
    switch (kind) {
        case ButtonLikeKind::CheckBox:
        case ButtonLikeKind::Radio: paintMarkButton(window, kind, picture, text, mnemonic); break;
        case ButtonLikeKind::Label: paintLabel(window, picture, text); break;
        case ButtonLikeKind::PushButton:
        case ButtonLikeKind::DefaultButton:
        case ButtonLikeKind::IconButton:
        case ButtonLikeKind::PictureButton: paintPushButton(window, kind, picture); break;
        default: break;
    }
    // The one place where the clip that the mark and push button painters narrowed is put back, so
    // each case has to reach it by `break` and not return.
    window.setClip(saved, true);
}

Rect16 paintPopupButton(NativeDrawing& window, const FieldPicture& source) {
    const FieldPicture picture = source.resolved();
    const Rect16& r = picture.rect;
    const bool newLook = NativeWindow::newLook();
    // In the new look a box 20 high gets a button 20 * 5 / 8 = 12 wide, whatever the width of the
    // box.
    const int buttonWidth = newLook ? r.height() * kButtonEighths / 8 : r.width();
    const Rect16 button = Rect16::of(r.right - buttonWidth, r.top, r.right, r.bottom);
    if (picture.borderStyle == 1 || picture.borderStyle == 2) {
        drawBevel(window, button, 2, tokens::kButtonFace, true);
    } else {
        window.drawInsetRectangle(button, picture.frameColour, picture.framePen, kCopy);
    }
    if (r.height() <= kArrowMinimumHeight) return button;
    const int32_t arrow = newLook ? kNewLookArrow : kOldLookArrow;
    // The image is decoded here for its size alone, so that the target has the same size and the
    // arrow isn't stretched; drawResourceBitmap() loads it again by number. Without the bitmap,
    // the button stays empty.
    if (const auto image = bitmapImage(arrow)) {
        const int left = button.left + (button.width() - image->width()) / 2;
        const int top = button.top + (button.height() - image->height()) / 2;
        drawResourceBitmap(window, Rect16::of(left, top, left + image->width(), top + image->height()), arrow, false);
    }
    return button;
}

void paintGroupBox(NativeDrawing& window, const FieldPicture& source) {
    const FieldPicture picture = source.resolved();
    const Rect16& r = picture.rect;
    const Rect16 saved = window.getClip();
    window.setClip(r, true);
    const int captionHeight = window.fontHeight(picture.font);
    // The frame is etched: a shadow line with a highlight line one pixel inside and below it.
    const Rect16 frame = Rect16::of(r.left, r.top + captionHeight / 2, r.right, r.bottom);
    // The highlight goes first, so the shadow line wins where the two cross.
    window.drawInsetRectangle(Rect16::of(frame.left + 1, frame.top + 1, frame.right, frame.bottom),
                              tokens::kButtonHighlight, kOnePixel, kCopy);
    window.drawInsetRectangle(Rect16::of(frame.left, frame.top, frame.right - 1, frame.bottom - 1),
                              tokens::kButtonShadow, kOnePixel, kCopy);
    const auto [text, mnemonic] = stripMnemonic(picture.caption);
    if (!text.empty()) {
        const int x = r.left + kGroupCaptionIndent;
        const int width = window.textWidth(text, picture.font, picture.fontStyle);
        // Clears the piece of the frame behind the caption, so it must come after both frame lines
        // and before the text. The cleared piece runs from 6 pixels right of the box's left edge
        // to 2 pixels past the caption.
        window.fillRect(Rect16::of(x - kGroupCaptionGap, r.top, x + width + kGroupCaptionGap, r.top + captionHeight),
                        picture.background, picture.background, 0, kCopy);
        window.drawMnemonicText(x, r.top, text, picture.font, picture.fontStyle, picture.text, mnemonic);
    }
    window.setClip(saved, true);
}

void paintPopupBox(NativeDrawing& window, const FieldPicture& source) {
    const FieldPicture picture = source.resolved();
    const Rect16& r = picture.rect;
    window.fillRect(r, picture.foreground, picture.background, picture.pattern, kCopy);
    // The button comes after the fill, which would cover it, and before the frame, which then runs
    // unbroken over the button's outer edges. Its left edge limits the text below.
    const Rect16 button = paintPopupButton(window, picture);
    drawFrame(window, picture);
    const int textRight = std::max<int>(r.left, button.left - (NativeWindow::newLook() ? 0 : kTextSpare));
    drawFittedText(window, picture, inset(Rect16::of(r.left, r.top, textRight, r.bottom), kTextInsetX, kTextInsetY));
}

void drawResourceBitmap(NativeDrawing& window, const Rect16& rect, int32_t number, bool greyed) {
    std::optional<pd::Image> image = bitmapImage(number);
    DeviceContext* context = window.pictureContext();
    // A missing bitmap, a window without a picture context and an empty rectangle all end here
    // with nothing drawn.
    if (!image || !context || rect.width() <= 0 || rect.height() <= 0) return;
    // Black takes the window's foreground, white its background, as monochrome bitmaps do.
    const pd::ColourChange changes[] = {
        {pd::kBlack, pixelOf(NativeDrawing::resolveDefault(window.foreground()))},
        {pd::kWhite, pixelOf(window.background())},
    };
    image->recolour(changes);
    pd::Canvas& canvas = context->canvas();
    const pd::Rect to{rect.left, rect.top, rect.right, rect.bottom};
    canvas.drawImageScaled(to, *image, image->bounds());
    if (!greyed) return;
    const std::optional<pd::Image> stipple = bitmapImage(kStippleBitmap);
    // Without the stipple bitmap the picture stays as drawn, not greyed.
    if (!stipple) return;
    pd::Pattern bits{};
    // Packs the stipple's top left 8 by 8 pixels into one byte a row, the leftmost pixel in the
    // highest bit: a black pixel at x = 3 sets 0x10. Rows and columns that a smaller bitmap lacks
    // stay 0.
    for (int y = 0; y < 8 && y < stipple->height(); ++y)
        for (int x = 0; x < 8 && x < stipple->width(); ++x)
            if (stipple->pixel(x, y) == pd::kBlack) bits[static_cast<size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
    // The canvas belongs to the window's context and outlives this call, so its raster mode is put
    // back after the fill.
    const pd::RasterMode previous = canvas.rasterMode();
    canvas.setRasterMode(pd::RasterMode::Merge);
    canvas.fillRect(to, pd::Brush::patterned(bits, 0x000000, 0xFFFFFF));
    canvas.setRasterMode(previous);
}

}  // namespace pardo
