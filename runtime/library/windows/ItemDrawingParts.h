#pragma once

#include <cstdint>
#include <string>

#include "runtime/library/views/ItemFonts.h"
#include "runtime/library/windows/ItemDrawing.h"

// What the drawing of items shares between its files.

namespace pardo {

/// What a field's preview needs besides the list.
struct FieldPreview {
    Rect16 rect;
    ItemColours colours;
    ItemFont font;
    std::string label;
};

/// Draws the current foreground item as its field would look: text boxes, buttons, lists, pop-ups, grids.
void drawFieldPreview(ItemList& items, NativeDrawing& window, const FieldPreview& preview);

}  // namespace pardo
