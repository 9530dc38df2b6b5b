// The previews of fields in a layout: each foreground kind drawn by the field painters, from its item row.

#include <span>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemHost.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/views/ItemLooks.h"
#include "runtime/library/windows/ItemDrawingParts.h"
#include "runtime/widgets/fieldpainting/FieldPictures.h"

namespace pardo {
namespace {

constexpr int kBorderAttribute = 8;
/// An entry field's column 3: 1 to 4 scroll, 2 and 4 across, 3 and 4 up and down.
constexpr int kScrollsAcross[] = {2, 4};
constexpr int kScrollsDown[] = {3, 4};
constexpr int kFirstScrolling = 1;
constexpr int kLastScrolling = 4;
/// A height of one text line leaves the scroll bars out.
constexpr int kSingleLineHeight = -1;
/// Column 10 of kind 3 marks the default button.
constexpr int kDefaultButtonMark = 1;
/// The border styles that text boxes paint: a plain frame and the two bevels; others take the plain frame.
constexpr int kLastPaintedBorder = 2;

bool isAmong(int value, std::span<const int> values) {
    for (const int v : values)
        if (v == value) return true;
    return false;
}

/// A field's picture in the colours that it shows when it runs: its box filled with attribute 1 over attribute 2 in
/// the pattern of attribute 3, framed in attribute 12, its text in the text colour. A kind without colours of its
/// own takes the defaults: white, framed and written in black.
FieldPicture pictureOf(ItemList& items, const FieldPreview& preview) {
    const FieldLook look = fieldLook(items, preview.colours);
    FieldPicture picture;
    picture.rect = preview.rect;
    picture.font = preview.font.spec;
    picture.fontStyle = preview.font.style;
    picture.foreground = look.fill;
    picture.background = look.background == kDefaultColour ? kWhiteColour : look.background;
    picture.pattern = look.pattern;
    picture.text = look.text;
    picture.frameColour = orBlack(look.frame);
    picture.caption = preview.label;
    picture.alignment = itemAlignment(items);
    return picture;
}

void drawTextBox(ItemList& items, NativeDrawing& window, FieldPicture picture) {
    // A report's field is a line of text without a frame: its text fills the line from the top, as it prints.
    if (items.isReport()) picture.framed = false;
    const int scrolling = items.getItemColumn(item_column::kNumber);
    const bool single = items.getItemColumn(item_column::kHeight) == kSingleLineHeight;
    if (!single && scrolling >= kFirstScrolling && scrolling <= kLastScrolling) {
        picture.horizontalScroll = isAmong(scrolling, kScrollsAcross);
        picture.verticalScroll = isAmong(scrolling, kScrollsDown);
    }
    if (items.hasStyleAttribute(kBorderAttribute)) {
        const auto border = static_cast<int>(items.getStyleAttribute(kBorderAttribute).payload());
        if (border <= kLastPaintedBorder) picture.borderStyle = border;
    }
    paintTextBox(window, picture);
}

ButtonLikeKind buttonKindOf(ItemList& items) {
    if (items.getItemColumn(item_column::kModeNumber) != 0) return ButtonLikeKind::IconButton;
    switch (items.itemKind()) {
        case item_kind::kButton1: return ButtonLikeKind::CheckBox;
        case item_kind::kButton2: return ButtonLikeKind::Radio;
        default:
            return items.getItemColumn(item_column::kKindWord) == kDefaultButtonMark ? ButtonLikeKind::DefaultButton
                                                                                     : ButtonLikeKind::PushButton;
    }
}

}  // namespace

void drawFieldPreview(ItemList& items, NativeDrawing& window, const FieldPreview& preview) {
    FieldPicture picture = pictureOf(items, preview);
    const auto [across, down] = items.getOptionPair();
    switch (items.itemKind()) {
        case item_kind::kEntry: return drawTextBox(items, window, picture);
        case item_kind::kButton1:
        case item_kind::kButton2:
        case item_kind::kKind3: return paintButtonLike(window, buttonKindOf(items), picture);
        case item_kind::kKind4: return paintButtonLike(window, ButtonLikeKind::Label, picture);
        case item_kind::kList: picture.verticalScroll = down; return paintScrollBox(window, picture);
        case item_kind::kPicture:
            picture.horizontalScroll = across;
            picture.verticalScroll = down;
            return paintScrollBox(window, picture);
        case item_kind::kPopupMenu:
        case item_kind::kComboBox:
        case item_kind::kPopupList:
        case item_kind::kComboVariant: return paintPopupBox(window, picture);
        case item_kind::kKind10:
            if (itemHost().drawComponentPreview(items, window, preview.rect)) return;
            break;
        case item_kind::kGrid: {
            Rect16 clip = window.getClip();
            if (clip.intersect(preview.rect)) (void)itemHost().drawClipped(items, window, clip);
            return;
        }
        default: break;
    }
    drawFilledRectangle(window, preview.rect, picture.frameColour, picture.pattern, 0);
}

}  // namespace pardo
