#pragma once

#include <optional>
#include <vector>

#include "runtime/desktop/pictures/Dib.h"

namespace pardo {

/// The portable pixel map, the picture kind that reads the same on every machine: a 40-byte big-endian header, an
/// optional colour table and the rows of a DIB of 1, 2, 4 or 8 bits a pixel. See docs/formats/pictures.md.

/// Reads the data of a pixel-map picture (behind its picture header). Two bits a pixel become four. Nothing when the
/// header fails its checks or the table or the rows do not lie within the bytes.
std::optional<Dib> pixelMapToDib(Bytes pixelMap);

/// The whole picture block of a DIB. DIBs of other depths than 1 and 8 bits a pixel are first matched to the table.
/// Nothing when the header cannot describe it: rows of 16384 bytes or more, or a side above 32767 pixels.
std::optional<std::vector<uint8_t>> dibToPixelMap(const Dib& dib, const ColourTable& table = colourTable());

}  // namespace pardo
