#pragma once

#include <cstdint>

#include "runtime/desktop/drawing/FontSpec.h"

namespace pardo {

class ItemList;

/// The font in which an item is drawn and measured: its font attribute read from its library's font table of windows
/// or reports, else the default font.
struct ItemFont {
    FontSpec spec;
    uint8_t style = 0;
};

/// The font of the list's current item.
ItemFont itemFont(ItemList& items);

}  // namespace pardo
