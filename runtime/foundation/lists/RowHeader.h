#pragma once

#include <cstdint>
#include <optional>

#include "runtime/foundation/core/Bytes.h"

/// The header of a list's row: its size, the row's marks and, unless the row lies in a slot, the row's length. See
/// docs/formats/lists.md.
namespace pardo::row_header {

constexpr size_t kFlagsOffset = 1;
constexpr size_t kLengthOffset = 2;
constexpr size_t kTagOffset = 6;
constexpr size_t kTextOffset = 11;

/// The header sizes, which do not count the size byte itself.
constexpr uint8_t kFlagsOnly = 1;
constexpr uint8_t kWithLength8 = 2;
constexpr uint8_t kWithLength16 = 3;
constexpr uint8_t kWithLength32 = 5;
constexpr uint8_t kOfTextRow = 9;

/// The length of a row that has nothing but its marks and the end tag.
constexpr size_t kEmptyRowLength = 3;

/// The smallest header that can give the length of a row with these bytes behind it.
constexpr uint8_t sizeFor(size_t cellBytes) {
    if (1 + kFlagsOnly + cellBytes <= kEmptyRowLength) return kFlagsOnly;
    if (1 + kWithLength8 + cellBytes <= UINT8_MAX) return kWithLength8;
    return 1 + kWithLength16 + cellBytes <= UINT16_MAX ? kWithLength16 : kWithLength32;
}

/// Writes the header at the front of a row, which has its final length.
inline void write(MutableBytes row, uint8_t size, uint8_t flags) {
    row[0] = size;
    row[kFlagsOffset] = flags;
    if (size == kWithLength8) row[kLengthOffset] = static_cast<uint8_t>(row.size());
    if (size == kWithLength16) storeBig<uint16_t>(row, kLengthOffset, static_cast<uint16_t>(row.size()));
    if (size > kWithLength16) storeBig<uint32_t>(row, kLengthOffset, static_cast<uint32_t>(row.size()));
}

/// The length that the header at the front of the bytes gives; nothing when it is not all there.
inline std::optional<size_t> rowLength(Bytes bytes) {
    if (bytes.size() < kEmptyRowLength) return std::nullopt;
    if (bytes[0] == kFlagsOnly) return kEmptyRowLength;
    if (bytes[0] == kWithLength8) return bytes[kLengthOffset];
    const size_t width = bytes[0] == kWithLength16 ? sizeof(uint16_t) : sizeof(uint32_t);
    if (!fitsWithin(bytes.size(), kLengthOffset, width)) return std::nullopt;
    return width == sizeof(uint16_t) ? loadBig<uint16_t>(bytes, kLengthOffset)
                                     : loadBig<uint32_t>(bytes, kLengthOffset);
}

}  // namespace pardo::row_header
