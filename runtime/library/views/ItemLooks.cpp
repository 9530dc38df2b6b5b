// The colours of items and the drawing of text objects' backgrounds and of the drawn background objects, shared by
// the layouts of classes, running windows and printing.

#include "runtime/library/views/ItemLooks.h"

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/systemtables/LibraryAppearance.h"

namespace pardo {
namespace {

namespace attribute {
constexpr int kForeground = 1;
constexpr int kBackground = 2;
constexpr int kPattern = 3;
constexpr int kFrame = 12;
constexpr int kText = 13;
}  // namespace attribute

/// The styles of a box's border, the low 4 bits of attribute 8.
namespace box_border {
constexpr int kStyleBits = 0xF;
constexpr int kGreyFrame = 1;
constexpr int kLastPlain = 4;  ///< 2 to 4: a frame of style - 1, 3 and 4 set in by style - 2
constexpr int kFirstInset = 3;
constexpr int kLastWide = 6;  ///< 5 and 6: a frame of style - 4, 6 grown by one step
constexpr int kThinDouble = 7;
constexpr int kThickDouble = 8;
constexpr int kShadowed = 9;
}  // namespace box_border

constexpr int kRoundCorner = 12;
constexpr int kShadowSteps = 2;
constexpr ColourValue kGrey = kLightGreyColour;

// An attribute that the item's kind lacks and a number outside the palette both come back as
// kDefaultColour, the value the rest of the code tests for "no colour set".
ColourValue colourOf(ItemList& items, const Appearance& appearance, int attribute) {
    if (!items.hasStyleAttribute(attribute)) return kDefaultColour;
    // Each colour attribute holds a value of its own kind: a palette number, 0 for none.
    const uint32_t number = items.getStyleAttribute(attribute).payload();
    // The range is tested before the cast to int, so the palette is asked only for 1 to
    // kColourCount.
    if (number < 1 || number > static_cast<uint32_t>(Appearance::kColourCount)) return kDefaultColour;
    return static_cast<ColourValue>(appearance.colour(static_cast<int>(number)));
}

/// The colours of the grid that holds the current item; the item stays current.
ItemColours gridColours(ItemList& items, int grid) {
    // Every read of an ItemList concerns its current item, so reading the grid means selecting it
    // for a moment and then putting the remembered number back.
    const int item = items.currentItem();
    ItemColours colours;
    // If the number names no item, the selection fails and the colours stay as ItemColours starts
    // them. The failed selection also leaves no item current, so the next line must run in either
    // case.
    if (items.selectItem(grid)) colours = itemColours(items);
    items.selectItem(item);
    return colours;
}

/// Whether the item's colours are in the current scheme: older items keep their text and line colours in attribute 1.
bool inCurrentScheme(ItemList& items) {
    return (items.getItemOptions()[1] & item_bits::kShows18Bit) != 0;
}

/// A line's stored ends say which way it runs; a report's lines always fall.
bool isFalling(ItemList& items) {
    if (items.isReport()) return true;
    // For a line, the width and height columns are compared as its second end. A line from left
    // 10, top 50 to 40, 20 runs rightward but not downward, so it rises; with both directions
    // reversed the two answers agree again and it falls.
    const bool rightward = items.getItemColumn(item_column::kLeft) <= items.getItemColumn(item_column::kWidth);
    const bool downward = items.getItemColumn(item_column::kTop) <= items.getItemColumn(item_column::kHeight);
    return rightward == downward;
}

/// A text object's ink; one inside a grid that has no colours of its own takes the grid's.
void takeTextColours(ItemList& items, BackgroundLook& look) {
    look.ink = textObjectInk(items, look.colours);
    const int grid = items.itemOrder();
    // Container 0 means that the text lies in no grid. Either a background or a foreground of its
    // own is enough to keep the grid's colours out.
    if (grid == 0 || look.colours.background != kDefaultColour || look.colours.foreground != kDefaultColour) return;
    // The whole set is replaced, pattern included, so fillTextObject() later paints the grid's
    // background behind the text. The ink has to be taken anew, since the one found above came
    // from the item's own colours.
    look.colours = gridColours(items, grid);
    look.ink = orBlack(look.colours.foreground);
}

// A negative amount shrinks the rectangle on all four sides.
Rect16 grown(const Rect16& r, int by) {
    return Rect16::of(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

using Outline = ShapeSurface::Outline;

// Both pattern colours are the same, so the area comes out in one colour.
void fillSolid(ShapeSurface& surface, const Rect16& rect, ColourValue colour) {
    surface.fill(Outline::Rectangle, rect, 0, colour, colour, 0);
}

// The frame is four filled strips that lie wholly inside the rectangle: with width 2 on a
// rectangle from 0 to 10, the top strip covers 0 to 2 and the bottom one 8 to 10. Callers that
// want a frame further out grow the rectangle first.
void drawFrame(ShapeSurface& surface, const Rect16& r, int width, ColourValue colour) {
    if (width <= 0) return;
    fillSolid(surface, Rect16::of(r.left, r.top, r.right, r.top + width), colour);
    fillSolid(surface, Rect16::of(r.left, r.bottom - width, r.right, r.bottom), colour);
    fillSolid(surface, Rect16::of(r.left, r.top, r.left + width, r.bottom), colour);
    fillSolid(surface, Rect16::of(r.right - width, r.top, r.right, r.bottom), colour);
}

void drawBox(ShapeSurface& surface, const Rect16& rect, const BackgroundLook& look, int scale) {
    using namespace box_border;
    const int style = look.border;
    const ItemColours& c = look.colours;
    // The four border bits can hold 0 to 15; 0 and 10 to 15 draw nothing at all, not even the
    // background.
    if (style < kGreyFrame || style > kShadowed) return;
    // The background goes first so that the frames lie on top of it. It covers just the item's
    // rectangle, so the parts of styles 6 to 9 that reach outside have no fill behind them.
    if (c.background != kDefaultColour) fillSolid(surface, rect, c.background);
    const ColourValue frame = look.ink;
    // This frame ignores both the item's ink and the scale: it stays one unit wide.
    if (style == kGreyFrame) return drawFrame(surface, rect, 1, kGrey);
    if (style <= kLastPlain) {
        // At scale 1, style 3 is set in by 1 and is 2 wide, style 4 is set in by 2 and is 3 wide.
        const int inset = style >= kFirstInset ? (style - 2) * scale : 0;
        return drawFrame(surface, grown(rect, -inset), (style - 1) * scale, frame);
    }
    if (style <= kLastWide)
        return drawFrame(surface, style == kLastWide ? grown(rect, scale) : rect, (style - 4) * scale, frame);
    if (style == kThinDouble || style == kThickDouble) {
        const bool thick = style == kThickDouble;
        // The outer frame ends one step short of the rectangle, which leaves a gap before the
        // inner one. At scale 1 the thick style grows by 3 and draws 2 wide, leaving 1 free.
        drawFrame(surface, grown(rect, (thick ? 3 : 2) * scale), (thick ? 2 : 1) * scale, frame);
        return drawFrame(surface, rect, scale, frame);
    }
    drawFrame(surface, rect, scale, frame);
    const int shadow = kShadowSteps * scale;
    // The right strip runs down past the bottom edge and so covers the corner; the bottom strip
    // therefore stops at the right edge. Both start two steps late, which makes the shadow look
    // offset.
    fillSolid(surface, Rect16::of(rect.right, rect.top + shadow, rect.right + shadow, rect.bottom + shadow), frame);
    fillSolid(surface, Rect16::of(rect.left + shadow, rect.bottom, rect.right, rect.bottom + shadow), frame);
}

/// The two colours of a shape's pattern.
struct ShapeFill {
    ColourValue fore = kBlackColour;
    ColourValue back = kWhiteColour;
};

ShapeFill shapeFill(const BackgroundLook& look) {
    const ItemColours& c = look.colours;
    const ColourValue background = c.background == kDefaultColour ? kWhiteColour : c.background;
    // An older shape keeps its outline colour in attribute 1 and fills with its background on white.
    if (!look.currentScheme) return {background, kWhiteColour};
    // A missing foreground gives black and a missing background white, so the pattern always has
    // two real colours.
    return {orBlack(c.foreground), background};
}

void drawShape(ShapeSurface& surface, const Rect16& rect, const BackgroundLook& look, int scale) {
    const auto [fore, back] = shapeFill(look);
    const Outline outline = look.kind == background_kind::kRoundRect ? Outline::RoundRect
                            : look.kind == item_kind::kEllipse       ? Outline::Ellipse
                                                                     : Outline::Rectangle;
    const int corner = kRoundCorner * scale;
    PenSpec pen;
    pen.setWidth(look.penWidth * scale);
    // The fill comes before the outline, which it would otherwise paint over.
    surface.fill(outline, rect, corner, fore, back, look.colours.pattern);
    surface.frame(outline, rect, corner, look.ink, pen);
}

void drawLine(ShapeSurface& surface, const Rect16& rect, const BackgroundLook& look, int scale) {
    // The line is always drawn from the left edge to the right one; only the choice of starting at
    // the top or the bottom tells a falling line from a rising one.
    const int y1 = look.falling ? rect.top : rect.bottom, y2 = look.falling ? rect.bottom : rect.top;
    PenSpec pen;
    pen.setWidth(look.penWidth * scale);
    surface.line(rect.left, y1, rect.right, y2, look.ink, pen);
}

}  // namespace

ItemColours itemColours(ItemList& items) {
    ItemColours colours;
    // With no current item or no library there is no palette to look in, and the colours are
    // returned as they start.
    if (items.currentItem() == 0 || items.library() == nullptr) return colours;
    const LibraryAppearance appearance(*items.library());
    colours.foreground = colourOf(items, appearance, attribute::kForeground);
    colours.background = colourOf(items, appearance, attribute::kBackground);
    colours.frame = colourOf(items, appearance, attribute::kFrame);
    colours.text = colourOf(items, appearance, attribute::kText);
    if (items.hasStyleAttribute(attribute::kPattern))
        colours.pattern = static_cast<int>(items.getStyleAttribute(attribute::kPattern).payload());
    return colours;
}

// Attribute 13 counts only in the current scheme and only when set; otherwise the ink is attribute
// 1, or black when that is unset too.
ColourValue textObjectInk(ItemList& items, const ItemColours& colours) {
    return inCurrentScheme(items) && colours.text != kDefaultColour ? colours.text : orBlack(colours.foreground);
}

// Unlike the text ink, an unset frame colour in the current scheme goes straight to black without
// trying the foreground.
ColourValue frameInk(ItemList& items, const ItemColours& colours) {
    return orBlack(inCurrentScheme(items) ? colours.frame : colours.foreground);
}

FieldLook fieldLook(ItemList& items, const ItemColours& colours) {
    FieldLook look{.fill = colours.background,
                   .background = colours.background,
                   .pattern = colours.pattern,
                   .text = textObjectInk(items, colours)};
    if (!inCurrentScheme(items)) return look;
    // In the current scheme attribute 1 is the field's fill and the background remains the
    // pattern's other colour. Older items use attribute 1 for their text, so they are filled with
    // the background and keep the frame as FieldLook starts it.
    look.fill = colours.foreground;
    look.frame = colours.frame;
    return look;
}

BackgroundLook backgroundLook(ItemList& items) {
    BackgroundLook look{.kind = items.itemKind(), .colours = itemColours(items)};
    if (look.kind == item_kind::kText) {
        takeTextColours(items, look);
        return look;
    }
    // A pen width below 1 is raised to 1, so an outline or line does not vanish when it is
    // multiplied by the scale.
    look.penWidth = std::max(1, items.linePenWidth());
    look.currentScheme = inCurrentScheme(items);
    look.ink = frameInk(items, look.colours);
    if (look.kind == item_kind::kLine) look.falling = isFalling(items);
    if (look.kind == background_kind::kBox) {
        // The upgrade of older colours gives a box's frame colour to attribute 13, not 12.
        look.ink = textObjectInk(items, look.colours);
        // Only the style bits reach drawBox(): a stored 0x13 gives style 3.
        look.border = static_cast<int>(items.getStyleAttribute(kBoxBorderAttribute).payload()) & box_border::kStyleBits;
    }
    return look;
}

void fillTextObject(NativeDrawing& window, const Rect16& rect, const BackgroundLook& look) {
    const ItemColours& c = look.colours;
    // Without a background nothing is painted, and what lies beneath the text stays visible.
    if (c.background != kDefaultColour) window.fillRect(rect, orBlack(c.foreground), c.background, c.pattern, 0);
}

void drawBackgroundShape(ShapeSurface& surface, const Rect16& rect, const BackgroundLook& look, int scale) {
    // A scale of 0 would turn frame widths into 0, which drawFrame() skips.
    scale = std::max(1, scale);
    switch (look.kind) {
        case background_kind::kBox: return drawBox(surface, rect, look, scale);
        case background_kind::kRoundRect:
        case item_kind::kEllipse:
        case background_kind::kRectangle: return drawShape(surface, rect, look, scale);
        case item_kind::kLine: return drawLine(surface, rect, look, scale);
        default: return;
    }
}

void drawBackgroundShape(NativeDrawing& window, const Rect16& rect, const BackgroundLook& look, int scale) {
    NativeShapes surface(window);
    drawBackgroundShape(surface, rect, look, scale);
}

void drawPictureItem(NativeDrawing& window, const Rect16& rect, Bytes picture, const ItemColours& colours,
                     bool transparent) {
    const ColourValue back = colours.background == kDefaultColour ? kWhiteColour : colours.background;
    window.drawPicture(rect, picture, orBlack(colours.foreground), back, transparent);
}

void drawFrameInside(NativeDrawing& window, const Rect16& rect, int width, ColourValue colour) {
    NativeShapes surface(window);
    drawFrame(surface, rect, width, colour);
}

}  // namespace pardo
