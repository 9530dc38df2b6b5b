#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/desktop/metafiles/PlaybackDevice.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo::metafile {

/// What the readers of both formats share: checked pieces of records, colours, bitmaps and regions.

/// The bytes from offset on, length of them; a piece that the bytes do not hold ends the play.
Bytes piece(Bytes bytes, uint64_t offset, uint64_t length);
/// The bytes from offset to the end.
Bytes rest(Bytes bytes, uint64_t offset);

/// The raster operation that copies a bitmap as it is, which records without one of their own use.
inline constexpr uint32_t kSourceCopy = 0x00CC0020;

/// A colour reference of the records (red in the low byte) as a desktop colour.
constexpr Rgb colourOf(uint32_t reference) {
    return ((reference & 0xFF) << 16) | (reference & 0xFF00) | ((reference >> 16) & 0xFF);
}

/// The pixels of a packed DIB, or of a DIB's header and table with its bits apart. Nothing for a DIB that does not
/// read; such a record draws nothing.
std::optional<Image> dibImage(Bytes packed);
std::optional<Image> dibImage(Bytes info, Bytes bits);
/// Whether a DIB's rows run top first.
bool isTopDown(Bytes info);
/// The part of a DIB's image that a record names by a source corner counted from the DIB's first row in the bytes.
Rect dibSource(Bytes info, const Image& image, int x, int y, int width, int height);

/// A face name that ends at its first zero, of 8-bit or of 16-bit characters; those beyond ASCII become "?".
std::string faceName(Bytes bytes);
std::string wideFaceName(Bytes bytes);

/// The brush style numbers of the records.
LogicalBrush brushOf(uint32_t style, uint32_t colour, uint32_t hatch);
/// The style word and width of a pen; the type bits tell a cosmetic pen from a geometric one.
LogicalPen penOf(uint32_t style, double width, uint32_t colour, bool cosmeticType);

}  // namespace pardo::metafile
