/*
 * Keeps the slot table of a block in step with the pieces at its end. A slot stores only where its
 * piece begins; the piece ends where the slot before it begins, so a free slot repeats its
 * predecessor's offset. Giving one slot a new size therefore shifts the pieces and offsets of
 * every later slot.
 */
#include "runtime/datafiles/format/RecordBlock.h"

#include <algorithm>
#include <cstring>

namespace pardo {

void RecordBlock::format(uint32_t classNumber, PieceTag tag) {
    platform::storeBig<uint32_t>(m_block, 0, classNumber);
    setHeaderWord(firstChainOf(tag), 0);
    setBlockType(m_block, BlockType::Records);
}

bool RecordBlock::hasSoundSlotTable() const {
    if (!hasSoundBounds()) {
        return false;
    }
    for (size_t slot = slotCount(); slot >= 1; --slot) {
        if (slotOffset(slot) > slotOffset(slot - 1)) {
            return false;
        }
    }
    return true;
}

size_t RecordBlock::firstFreeSlot() const {
    size_t slot = 1;
    while (slot <= slotCount() && slotOffset(slot) != slotOffset(slot - 1)) {
        ++slot;
    }
    return slot;
}

void RecordBlock::resizeSlot(size_t slot, size_t size) {
    const size_t oldStart = dataStart();
    if (slot > slotCount()) {
        setSlotOffset(slot, oldStart);
        setSlotCount(slot);
    }
    const size_t oldOffset = slotOffset(slot);
    const size_t newOffset = slotOffset(slot - 1) - size;
    const size_t newStart = oldStart + newOffset - oldOffset;

    // Later pieces lie below this one, so growing by 10 bytes moves them 10 down, and shrinking
    // moves them up.
    std::memmove(&m_block[newStart], &m_block[oldStart], oldOffset - oldStart);
    if (newStart > oldStart) {
        std::fill(&m_block[oldStart], &m_block[newStart], 0);
    }
    for (size_t moved = slot; moved <= slotCount(); ++moved) {
        setSlotOffset(moved, slotOffset(moved) + newOffset - oldOffset);
    }
    dropTrailingFreeSlots();
}

void RecordBlock::dropTrailingFreeSlots() {
    size_t count = slotCount();
    // Stops at the last used slot, since dropping a free one further in would renumber those after
    // it.
    for (; count > 0 && slotOffset(count) == slotOffset(count - 1); --count) {
        setSlotOffset(count, 0);
    }
    setSlotCount(count);
}

}  // namespace pardo
