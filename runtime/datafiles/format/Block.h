#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/ByteOrder.h"

namespace pardo {

/// A data file is 1 to 15 segment files, each an array of blocks. docs/formats/data-files.md gives every layout.
inline constexpr size_t kBlockSize = 512;
inline constexpr uint16_t kMaxSegments = 15;
inline constexpr uint32_t kMaxSegmentBlocks = 0x80000;

using Block = std::array<uint8_t, kBlockSize>;
using platform::Bytes;
using platform::MutableBytes;

/// What the last two bytes of a block say that it is. Blocks of older layouts keep other values there.
enum class BlockType : uint8_t {
    Free = 0,
    SlotlessPieces = 128,
    Records = 129,
    IndexPage = 130,
    Locks = 250,
    OldHeaderCopy = 251,
    SortOrder = 252,
    UserTable = 253,
    OldSlotNames = 254,
    Header = 255,
};

inline constexpr size_t kBlockTypeOffset = 510;
inline constexpr size_t kBlockTypeCopyOffset = 511;

/// Where free blocks, blocks of the locked-record list and chained blocks of older layouts name their successor.
inline constexpr size_t kNextBlockOffset = 506;

inline BlockType blockType(const Block& block) {
    return static_cast<BlockType>(block[kBlockTypeOffset]);
}

/// Both bytes count: a block of fixed-length records has only the second one set.
inline bool isFreeBlock(const Block& block) {
    return block[kBlockTypeOffset] == 0 && block[kBlockTypeCopyOffset] == 0;
}

inline void setBlockType(Block& block, BlockType type) {
    block[kBlockTypeOffset] = block[kBlockTypeCopyOffset] = static_cast<uint8_t>(type);
}

}  // namespace pardo
