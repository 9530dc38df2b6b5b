/*
 * Finds room for pieces of records in the blocks of a class and keeps those blocks in doubly
 * linked chains, whose heads lie in the class descriptor. A chain is chosen by the piece tag and
 * the amount of free space, so finding room means testing chain heads only. blockWithRoom() hands
 * out a block, and resizeSlot() afterwards moves it to the chain that fits its new free space, or
 * frees it. A new block belongs to no chain until resizeSlot() gives it a slot. When a link or a
 * head proves bad during a change, the class is marked as damaged.
 */
#include "runtime/datafiles/records/RecordBlocks.h"

#include <algorithm>
#include <vector>

#include "runtime/datafiles/format/CycleGuard.h"
#include "runtime/datafiles/records/FileClass.h"

namespace pardo {

// The slot table is not checked here, so a caller that relies on it has to ask hasSoundSlotTable()
// as well.
BlockRef RecordBlocks::readRecordBlock(BlockAddress address, Reach reach) {
    BlockRef block = m_file.tryReadBlock(address, reach);
    if (!block || !view(block).belongsTo(m_class.number()) || !view(block).hasSoundBounds()) return {};
    return block;
}

BlockRef RecordBlocks::blockWithRoom(Operation& operation, size_t pieceSize, PieceTag tag) {
    const size_t room = pieceSize + RecordBlock::kSlotEntrySize;
    // Rounded up, so that the smallest block of the class still has the room: if the step were 32,
    // a room of 70 would give 101 / 32 = 3, for blocks with 96 bytes or more, where 2 would admit
    // 64.
    const size_t lowestClass = (room + RecordBlock::kFreeSpaceStep - 1) / RecordBlock::kFreeSpaceStep;
    for (size_t spaceClass = lowestClass; spaceClass < RecordBlock::kFreeSpaceClasses; ++spaceClass) {
        // Every block of such a chain has the room, so its head will do.
        const size_t chain = RecordBlock::firstChainOf(tag) + spaceClass;
        const BlockAddress head = m_class.descriptor().chainHeads[chain];
        if (head.isNull()) continue;
        BlockRef block = readRecordBlock(head);
        if (block && view(block).chainNumber() == chain && view(block).slotCount() > 0 &&
            view(block).freeBytes() >= room && view(block).hasSoundSlotTable()) {
            return block;
        }
        m_class.markDamaged(operation, ClassDamage::Records);
    }
    return newRecordBlock(operation, tag);
}

void RecordBlocks::resizeSlot(Operation& operation, const BlockRef& block, size_t slot, size_t size) {
    RecordBlock records = view(block);
    // Read before the change, because a block without slots is in no chain and must not be
    // unlinked.
    const bool wasLinked = records.slotCount() > 0;
    records.resizeSlot(slot, size);
    m_file.markDirty(block);

    const bool isEmpty = records.slotCount() == 0;
    if (wasLinked && !isEmpty && records.properChain() == records.chainNumber()) return;
    // Unlinking comes first, as linkBlock() overwrites the links and the chain number that it
    // needs.
    if (wasLinked) unlinkBlock(operation, block);
    if (isEmpty) {
        freeRecordBlock(operation, block.address());
    } else {
        linkBlock(operation, block, records.properChain());
    }
}

BlockRef RecordBlocks::newRecordBlock(Operation& operation, PieceTag tag) {
    BlockRef block = m_file.allocateBlock(operation);
    if (block) {
        view(block).format(m_class.number(), tag);
        adjustBlockCount(m_class.changeDescriptor().blockCount, 1);
    }
    return block;
}

void RecordBlocks::freeRecordBlock(Operation& operation, BlockAddress address) {
    m_file.freeBlock(operation, address);
    adjustBlockCount(m_class.changeDescriptor().blockCount, -1);
}

void RecordBlocks::dropBlock(Operation& operation, const BlockRef& block) {
    unlinkBlock(operation, block);
    freeRecordBlock(operation, block.address());
}

bool RecordBlocks::forEachRecord(const std::function<bool(BlockAddress)>& visit) {
    std::vector<BlockAddress> records;
    bool complete = true;
    for (size_t chain = 0; chain < RecordBlock::firstChainOf(PieceTag::LargeValue); ++chain) {
        CycleGuard guard;
        for (BlockAddress address = m_class.descriptor().chainHeads[chain]; !address.isNull();) {
            // An address met twice in a chain counts as unreadable, which ends the walk of that
            // chain and makes the result false.
            const BlockRef block = guard.visit(address) ? readRecordBlock(address) : BlockRef();
            complete = complete && block && view(block).hasSoundSlotTable();
            if (!block) break;
            for (size_t slot = 1; slot <= view(block).slotCount(); ++slot) {
                const Piece piece = view(block).piece(slot);
                if (piece.size() > 0 && piece.startsRecord()) records.push_back(address.withSlot(slot));
            }
            address = view(block).next();
        }
    }
    // In file order the blocks are read fastest, and those that a damaged chain led to twice fall together.
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    for (const BlockAddress record : records) {
        if (!visit(record)) break;
    }
    return complete;
}

void RecordBlocks::linkBlock(Operation& operation, const BlockRef& block, size_t chain) {
    BlockAddress& head = m_class.changeDescriptor().chainHeads[chain];
    // If the old head cannot be read, the block starts the chain anew with no successor.
    const BlockRef oldHead = readNeighbour(operation, head);
    if (oldHead) view(oldHead).setPrevious(block.address());
    view(block).setNext(oldHead ? head : BlockAddress{});
    view(block).setPrevious({});
    view(block).setChainNumber(chain);
    // Set last, because the old head was still needed as the successor.
    head = block.address();
}

void RecordBlocks::unlinkBlock(Operation& operation, const BlockRef& block) {
    const BlockAddress next = view(block).next();
    const BlockAddress previous = view(block).previous();
    BlockAddress& head = m_class.changeDescriptor().chainHeads[view(block).chainNumber()];
    if (head == block.address()) {
        head = next;
    } else if (const BlockRef before = readNeighbour(operation, previous)) {
        view(before).setNext(next);
    }
    if (const BlockRef after = readNeighbour(operation, next)) view(after).setPrevious(previous);
}

BlockRef RecordBlocks::readNeighbour(Operation& operation, BlockAddress address) {
    if (address.isNull()) return {};
    BlockRef block = readRecordBlock(address, Reach::Block);
    if (block) {
        // Marked here on behalf of the callers, which change the links of the neighbour they get.
        m_file.markDirty(block);
    } else {
        m_class.markDamaged(operation, ClassDamage::Records);
    }
    return block;
}

}  // namespace pardo
