#pragma once

#include <optional>

#include "runtime/desktop/pictures/Dib.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// The blocks in which values pass to and from externals: a 32-bit length, then that many bytes. A length is never
/// trusted beyond the block that holds it.

/// Writes the bytes into the block, which grows (zero-filled) when it is too small.
void bytesToGlobal(MemHandle& block, Bytes data);
/// The bytes that the block says it holds, as far as it holds them; a negative length counts as none.
Bytes transferBytes(const MemHandle& block);
/// A character value, of at most 10000000 characters.
Value globalToText(const MemHandle& block);
/// A binary value, or a picture for format 12; an empty block gives an empty character value.
Value globalToBinary(int format, const MemHandle& block);

/// A picture value (kind 4) of a packed DIB; with `portable` it is stored as a pixel map. Nothing when the DIB does
/// not read.
std::optional<Value> dibToPictureValue(Bytes dib, bool portable);
/// The DIB of a picture value of kind 2, 4 or 5; nothing for others, and for a DIB of 24 bits or more, which the
/// desktop's bitmaps of externals do not take.
std::optional<Dib> pictureValueToDib(const Value& value);

/// The mapping mode and extents of a metafile picture.
struct MetafileExtents {
    int32_t mappingMode = 0;
    int32_t width = 0;
    int32_t height = 0;
};
/// A metafile picture value of the bits, with the extents or zero ones.
Value metafileToPictureValue(Bytes bits, const MetafileExtents& extents = {});
/// The bits and extents of a metafile picture value; nothing for another value.
std::optional<std::pair<std::vector<uint8_t>, MetafileExtents>> pictureValueToMetafile(const Value& value);

}  // namespace pardo
