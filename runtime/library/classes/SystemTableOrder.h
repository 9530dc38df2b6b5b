#pragma once

#include <string_view>

#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// Brings the values of a system table's item block that another machine wrote in the other byte order (bit 6 of
/// its flags) into this machine's order, once the library has turned its header. The date formats, the user colours
/// and the colour map are turned, only as far as the block holds them, and lose the bit. Any other table keeps the
/// bit: its own reader turns what it holds. False when nothing changed.
bool fixSystemTableByteOrder(MutableBytes block, std::string_view name);

}  // namespace pardo
