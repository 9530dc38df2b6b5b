#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// Red, green and blue in 16 bits each.
using PictureColour = std::array<uint16_t, 3>;

struct ColourTableEntry {
    int index = 0;
    uint16_t value = 0;
};

/// The first entry of a picture's colour table that has the colour. Nothing when there is none, or when the picture
/// is not of the kind that has a table; entries that lie outside the bytes do not count.
std::optional<ColourTableEntry> colourTableIndex(Bytes picture, const PictureColour& colour);

}  // namespace pardo
