#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "platform/ByteOrder.h"
#include "runtime/datafiles/format/Block.h"

namespace pardo {

/// Names a block of a data file or, with a slot, something inside the block. Segment 0 means "no address".
struct BlockAddress {
    uint16_t segment = 0;
    uint16_t slot = 0;
    uint32_t block = 0;

    constexpr bool isNull() const { return segment == 0; }
    constexpr BlockAddress withSlot(size_t number) const { return {segment, static_cast<uint16_t>(number), block}; }
    constexpr BlockAddress wholeBlock() const { return withSlot(0); }

    /// The byte of its segment file that the address names.
    constexpr uint64_t bytePosition() const { return uint64_t{block} * kBlockSize + slot; }

    friend constexpr bool operator==(const BlockAddress&, const BlockAddress&) = default;

    /// File order.
    friend constexpr bool operator<(const BlockAddress& left, const BlockAddress& right) {
        return std::tie(left.segment, left.block, left.slot) < std::tie(right.segment, right.block, right.slot);
    }
};

inline constexpr BlockAddress kHeaderAddress{1, 0, 0};
inline constexpr size_t kPackedAddressSize = 4;

/// How a file packs its addresses; its header says which.
enum class AddressLayout : uint8_t { Older = 0, Current = 1 };

constexpr AddressLayout addressLayoutOf(uint8_t stored) {
    return stored == 0 ? AddressLayout::Older : AddressLayout::Current;
}

/// The positions of an address's four bit fields in its packed 32-bit word.
struct AddressFields {
    static constexpr uint32_t kSegmentMask = 0xF;
    static constexpr uint32_t kSlotMask = 0x1FF;
    static constexpr unsigned kLowBlockBits = 16;
    static constexpr uint32_t kLowBlockMask = 0xFFFF;
    static constexpr uint32_t kHighBlockMask = 0x7;

    unsigned segment;
    unsigned slot;
    unsigned lowBlock;
    unsigned highBlock;

    constexpr uint32_t pack(BlockAddress address) const {
        return (address.segment & kSegmentMask) << segment | (address.slot & kSlotMask) << slot |
               (address.block & kLowBlockMask) << lowBlock |
               (address.block >> kLowBlockBits & kHighBlockMask) << highBlock;
    }

    constexpr BlockAddress unpack(uint32_t word) const {
        return {static_cast<uint16_t>(word >> segment & kSegmentMask), static_cast<uint16_t>(word >> slot & kSlotMask),
                (word >> lowBlock & kLowBlockMask) | (word >> highBlock & kHighBlockMask) << kLowBlockBits};
    }
};

inline constexpr AddressFields kCurrentAddressFields{.segment = 0, .slot = 7, .lowBlock = 16, .highBlock = 4};
inline constexpr AddressFields kOlderAddressFields{.segment = 25, .slot = 16, .lowBlock = 0, .highBlock = 29};

/// Writes the four bytes of an address. Bits beyond the width of a field are dropped.
inline void packAddress(AddressLayout layout, BlockAddress address, MutableBytes bytes, size_t offset = 0) {
    if (layout == AddressLayout::Current) {
        platform::storeBig<uint32_t>(bytes, offset, kCurrentAddressFields.pack(address));
    } else {
        platform::storeLittle<uint32_t>(bytes, offset, kOlderAddressFields.pack(address));
    }
}

inline BlockAddress unpackAddress(AddressLayout layout, Bytes bytes, size_t offset = 0) {
    return layout == AddressLayout::Current ? kCurrentAddressFields.unpack(platform::loadBig<uint32_t>(bytes, offset))
                                            : kOlderAddressFields.unpack(platform::loadLittle<uint32_t>(bytes, offset));
}

}  // namespace pardo
