#pragma once

#include <cstdint>

#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/foundation/system/Appearance.h"

namespace pardo {

class ItemList;
class Library;

/// The font in which an item is drawn and measured: its font attribute read from its library's font table of windows
/// or reports, else the default font.
struct ItemFont {
    FontSpec spec;
    uint8_t style = 0;
};

/// A font of a library's font table as it is drawn: its face and size, and the pitch-and-family byte and character
/// set that the table keeps for the face, which choose the family where the desktop lacks the face.
FontSpec fontSpecOf(const FontRecord& record);
/// A font that keeps only its face and size, as a status bar does: drawn as the library's window font table keeps
/// that face, at the font's own size; a face that the table lacks takes the pitch and family that the desktop layer
/// draws it in, as the table would keep it.
FontSpec windowFontSpecOf(const Library& library, const FontRecord& named);

/// The font of the list's current item.
ItemFont itemFont(ItemList& items);

/// The font in which the field of the list's current item shows its text, in a running window and in a layout
/// alike: the default font for the kinds that always take it (a label field and a picture box), else itemFont().
ItemFont fieldFont(ItemList& items);

/// How the current item's lines of text stand across its rectangle: its alignment attribute (0 left, 1 right,
/// 2 centred, 3 a report's unlimited text), 0 for an item without one.
int itemAlignment(ItemList& items);

}  // namespace pardo
