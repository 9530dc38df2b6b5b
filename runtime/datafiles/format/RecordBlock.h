#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ByteOrder.h"
#include "runtime/datafiles/format/BlockAddress.h"
#include "runtime/datafiles/format/Piece.h"

namespace pardo {

/// A view of a block that holds pieces of one file class: a table of slots at the front, the pieces packed against the
/// back, and the links of the free-space chain that the block is in. Slots are numbered from 1.
class RecordBlock {
public:
    /// Blocks are chained by how much room they have, records and large values apart.
    static constexpr size_t kFreeSpaceStep = 32;
    static constexpr size_t kFreeSpaceClasses = 16;
    static constexpr size_t kChainCount = 2 * kFreeSpaceClasses;
    static constexpr size_t kSlotEntrySize = 2;

    RecordBlock(Block& block, AddressLayout layout) : m_block(block), m_layout(layout) {}

    static constexpr size_t firstChainOf(PieceTag tag) { return tag == PieceTag::LargeValue ? kFreeSpaceClasses : 0; }

    /// Makes a zeroed block an empty record block.
    void format(uint32_t classNumber, PieceTag tag);

    uint32_t classNumber() const { return platform::loadBig<uint32_t>(m_block); }
    bool belongsTo(uint32_t number) const {
        return blockType(m_block) == BlockType::Records && classNumber() == number;
    }

    BlockAddress next() const { return unpackAddress(m_layout, m_block, kNextOffset); }
    BlockAddress previous() const { return unpackAddress(m_layout, m_block, kPreviousOffset); }
    void setNext(BlockAddress address) { packAddress(m_layout, address, m_block, kNextOffset); }
    void setPrevious(BlockAddress address) { packAddress(m_layout, address, m_block, kPreviousOffset); }

    size_t slotCount() const { return headerWord() & kSlotCountMask; }
    size_t chainNumber() const { return headerWord() >> kChainShift; }
    void setSlotCount(size_t count) { setHeaderWord(chainNumber(), count); }
    void setChainNumber(size_t chain) { setHeaderWord(chain, slotCount()); }

    /// Whether the slot table and the pieces lie inside the block without meeting. Everything below needs this.
    bool hasSoundBounds() const {
        return tableEnd() <= kDataEnd && tableEnd() <= dataStart() && dataStart() <= kDataEnd;
    }

    /// Sound bounds, and every slot lies below the one before it. resizeSlot() needs this.
    bool hasSoundSlotTable() const;

    size_t freeBytes() const { return dataStart() - tableEnd(); }

    /// 0 to 15, or -1 for a block without slots.
    int freeSpaceClass() const { return slotCount() == 0 ? -1 : static_cast<int>(freeBytes() / kFreeSpaceStep); }

    /// The chain that a block with slots belongs in.
    size_t properChain() const {
        return chainNumber() / kFreeSpaceClasses * kFreeSpaceClasses + freeBytes() / kFreeSpaceStep;
    }

    /// Empty for a free slot, one that does not exist and one that does not lie among the pieces.
    Piece piece(size_t slot) const {
        if (slot < 1 || slot > slotCount()) {
            return {};
        }
        const size_t begin = slotOffset(slot);
        const size_t end = slotOffset(slot - 1);
        if (begin < dataStart() || begin > end || end > kDataEnd) {
            return {};
        }
        return Piece({m_block.data() + begin, end - begin});
    }

    /// The lowest free slot, or the one after the last.
    size_t firstFreeSlot() const;

    /// Gives a slot (at most the one after the last) a new size; the block has the room. The piece's bytes are then to
    /// be written anew. Free slots at the end of the table are dropped.
    void resizeSlot(size_t slot, size_t size);

private:
    static constexpr size_t kNextOffset = 4;
    static constexpr size_t kPreviousOffset = 8;
    static constexpr size_t kHeaderWordOffset = 12;
    static constexpr size_t kDataEnd = kBlockTypeOffset;
    static constexpr unsigned kChainShift = 11;
    static constexpr size_t kSlotCountMask = (1U << kChainShift) - 1;

    static constexpr size_t entryOffset(size_t slot) { return kHeaderWordOffset + slot * kSlotEntrySize; }

    size_t headerWord() const { return platform::loadBig<uint16_t>(m_block, kHeaderWordOffset); }
    size_t slotOffset(size_t slot) const {
        return slot == 0 ? kDataEnd : platform::loadBig<uint16_t>(m_block, entryOffset(slot));
    }
    size_t tableEnd() const { return entryOffset(slotCount() + 1); }
    size_t dataStart() const { return slotOffset(slotCount()); }

    void setHeaderWord(size_t chain, size_t slots) {
        platform::storeBig<uint16_t>(m_block, kHeaderWordOffset, static_cast<uint16_t>(chain << kChainShift | slots));
    }
    void setSlotOffset(size_t slot, size_t offset) {
        platform::storeBig<uint16_t>(m_block, entryOffset(slot), static_cast<uint16_t>(offset));
    }
    void dropTrailingFreeSlots();

    Block& m_block;
    AddressLayout m_layout;
};

}  // namespace pardo
