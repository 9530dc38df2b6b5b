#pragma once

#include <cstdint>
#include <optional>

#include "platform/ByteOrder.h"

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/desktop/drawing/ShapeSurface.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo {

class ItemList;
class NativeDrawing;

/// The colours of the current item of a list, resolved through its library's colour map; kDefaultColour where the
/// item has none.
struct ItemColours {
    int pattern = 0;
    ColourValue foreground = kDefaultColour;
    ColourValue background = kDefaultColour;
    /// Attribute 12, the frame colour: a line's, a shape's outline, and the outline that buttons and grids keep in
    /// the current scheme.
    ColourValue frame = kDefaultColour;
    /// Attribute 13, the text colour: of labels and fields, and the frame of a box.
    ColourValue text = kDefaultColour;
};
ItemColours itemColours(ItemList& items);

/// The colour of an item's text, given its colours: in the current colour scheme attribute 13 colours the text and
/// attribute 1 only the pattern; an older item, or attribute 13 of none, draws it in attribute 1, black when none.
/// Layouts, running windows and printing all take a label's or a field's text colour from here.
ColourValue textObjectInk(ItemList& items, const ItemColours& colours);

/// The colour of a line or of the outline of a rounded rectangle, an ellipse or a rectangle, given its colours:
/// attribute 12 in the current colour scheme, where the upgrade of older items moves it; an older one keeps it in
/// attribute 1. Black when none. Layouts, running windows and printing all take it from here.
ColourValue frameInk(ItemList& items, const ItemColours& colours);

/// How an entry field draws its box and its text, given its colours: in the current colour scheme the box is filled
/// with attribute 1 over attribute 2 in the pattern of attribute 3 and framed in attribute 12; an older field, whose
/// attribute 1 is its text colour, fills with its background alone and has no frame colour, as the upgrade of its
/// colours keeps it. The text takes `textObjectInk`. The field's layout view and the field of a running window draw
/// from this.
struct FieldLook {
    ColourValue fill = kDefaultColour;  ///< the pattern's colour; none: white, or the background alone where solid
    ColourValue background = kDefaultColour;
    int pattern = 0;
    ColourValue text = kBlackColour;
    ColourValue frame = kDefaultColour;  ///< none: the frame that fields have, black in a layout
};
FieldLook fieldLook(ItemList& items, const ItemColours& colours);

/// The background item kinds that are drawn as shapes.
namespace background_kind {
constexpr int16_t kBox = 17;
constexpr int16_t kRoundRect = 20;
constexpr int16_t kRectangle = 23;
constexpr int16_t kPicture = 24;
}  // namespace background_kind

/// A box keeps its border style in attribute 8, which its kind does not offer for choosing in design; its drawing
/// reads it, and a library's text gives it.
constexpr int kBoxBorderAttribute = 8;

/// How a text object or a drawn background object looks, read once from its item row: a layout view, a running
/// window and a grid's pane draw it alike from this.
struct BackgroundLook {
    int16_t kind = 0;
    ItemColours colours;
    /// A text object's text, a line, the outline of a shape or the frame of a box; a text object inside a grid that
    /// has no colours of its own takes the grid's.
    ColourValue ink = kBlackColour;
    /// Whether the colours are in the current scheme: an older shape fills with its background and white.
    bool currentScheme = true;
    /// A box's border style, the low bits of attribute 8.
    int border = 0;
    int penWidth = 1;
    /// A line runs from the top left corner of its rectangle down to the bottom right; else up to the top right.
    bool falling = true;
};

/// The look of the list's current item.
BackgroundLook backgroundLook(ItemList& items);

/// Fills a text object's rectangle with its colours when it has a background of its own; without one it shows
/// what lies under it.
void fillTextObject(NativeDrawing& window, const Rect16& rect, const BackgroundLook& look);

/// Draws a box, a rounded rectangle, an ellipse, a rectangle or a line into `rect`; other kinds draw nothing. Pen
/// widths, corners and frame offsets are multiplied by `scale`, for printing at a finer resolution.
void drawBackgroundShape(ShapeSurface& surface, const Rect16& rect, const BackgroundLook& look, int scale);
void drawBackgroundShape(NativeDrawing& window, const Rect16& rect, const BackgroundLook& look, int scale);

/// Draws a picture item's picture block into `rect` in the item's colours; `transparent` is its class's picture
/// option.
void drawPictureItem(NativeDrawing& window, const Rect16& rect, Bytes picture, const ItemColours& colours,
                     bool transparent);

/// A frame `width` pixels wide inside the rectangle, in one colour.
void drawFrameInside(NativeDrawing& window, const Rect16& rect, int width, ColourValue colour);

/// The colour, black where there is none.
constexpr ColourValue orBlack(ColourValue colour) {
    return colour == kDefaultColour ? kBlackColour : colour;
}

}  // namespace pardo
