#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/library/views/ItemLooks.h"

namespace pardo {

struct ItemFont;
class ItemList;
class Library;
class NativeDrawing;

/// How many lines a text object's text takes in a rectangle `width` pixels wide, broken as it is drawn.
int wrappedLineCount(NativeDrawing& window, int width, std::string_view text, const ItemFont& font);
/// The lines that a text object's text is drawn in, `width` pixels wide, as parts of `text`: broken at its line
/// breaks and between words, a blank or line break at the break left out.
std::vector<std::string_view> wrappedLines(NativeDrawing& window, int width, std::string_view text,
                                           const ItemFont& font);

/// How a layout pass draws the items of a class: design windows and the windows that show a class without field
/// objects call it for each item in turn, inside a drawing pass of their own.
struct LayoutDrawing {
    /// Text objects show their values rather than their calculations.
    bool live = false;
    /// The fields inside grids are drawn too; without it a grid's columns are left to the grid.
    bool gridMembers = false;
    /// The window to draw on; null takes the drawing record of the window that the list is bound to.
    NativeDrawing* window = nullptr;
};

/// Draws the current item of a list bound to a window (ItemList(ItemWindow&)) when `itemRect`, its place in the
/// layout (ItemList::itemRectangle() in a design window), meets `update`. Nothing is drawn without a bound window and
/// drawing record, for kind 33, or for a grid's column unless grid members are asked for. The caller's pass, clip and
/// drawing attributes are left as they were.
void drawItem(ItemList& items, const Rect16& itemRect, const Rect16& update, const LayoutDrawing& how = {});

/// What drawBackgroundObject() is asked to do besides drawing the object.
struct BackgroundDrawing {
    /// Pen widths and frame offsets are multiplied by it, for printing at a finer resolution.
    int scale = 1;
    /// Pictures get a grey frame.
    bool showFrames = false;
    bool gridMembers = false;
    /// Report output to a printer: black and white colours become the system's text and window colours.
    bool printingColours = false;
};

/// Draws the current item when it is a drawn background object (kinds 17 to 24) into `rect`; other kinds draw
/// nothing. `library` gives the colours of pictures.
void drawBackgroundObject(ItemList& items, NativeDrawing& window, Library& library, const Rect16& rect,
                          const BackgroundDrawing& how);

}  // namespace pardo
