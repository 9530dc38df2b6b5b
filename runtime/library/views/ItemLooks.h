#pragma once

#include <cstdint>

#include "platform/ByteOrder.h"

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/Geometry.h"

namespace pardo {

class ItemList;
class NativeDrawing;

/// The colours of the current item of a list, resolved through its library's colour map; kDefaultColour where the
/// item has none.
struct ItemColours {
    int pattern = 0;
    ColourValue foreground = kDefaultColour;
    ColourValue background = kDefaultColour;
    /// Attribute 12: the colour of a line, and the outline that buttons and grids keep in the current scheme.
    ColourValue outline = kDefaultColour;
    /// Attribute 13: the text of labels and fields, and the outline of the other shapes.
    ColourValue frame = kDefaultColour;
};
ItemColours itemColours(ItemList& items);

/// The colour of an item's text, given its colours: in the current colour scheme attribute 13 colours the text and
/// attribute 1 only the pattern; an older item, or attribute 13 of none, draws it in attribute 1, black when none.
/// Layouts, running windows and printing all take a label's or a field's text colour from here.
ColourValue textObjectInk(ItemList& items, const ItemColours& colours);

/// The colour of a line, given its colours: attribute 12 in the current colour scheme, where the upgrade of older
/// items moves it; an older line keeps it in attribute 1. Black when none.
ColourValue lineInk(ItemList& items, const ItemColours& colours);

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
    /// A text object's text, or a line; a text object inside a grid that has no colours of its own takes the grid's.
    ColourValue ink = kBlackColour;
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
/// widths and frame offsets are multiplied by `scale`, for printing at a finer resolution.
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
