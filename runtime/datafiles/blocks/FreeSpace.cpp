/*
 * Finds blocks for allocation and takes freed ones back, keeping the header's chains, high-water
 * marks and count of free blocks. Allocation tries the header's own chain, the chain of each
 * segment, the unused blocks above each mark, and at last growth of segment 1. Every candidate is
 * checked to be really free, unless this operation has just written it as zeros. All changes go
 * through changeHeader(), so they need the whole-file lock and vanish if the operation fails.
 */
#include "runtime/datafiles/blocks/FreeSpace.h"

#include <algorithm>

#include "runtime/datafiles/blocks/BlockFile.h"

namespace pardo {
namespace {

// The stored count may be too low in a damaged file, so it stops at zero.
void countTaken(FileHeader& header) {
    if (header.freeBlocks > 0) --header.freeBlocks;
}

// The segment is tested first because an address from a damaged chain may name one that does not
// exist.
bool isBelowHighWaterMark(const FileHeader& header, BlockAddress address) {
    return header.hasSegment(address.segment) && address.block < header.segment(address.segment).highWaterMark;
}

}  // namespace

BlockRef FreeSpace::allocateBlock(Operation& operation) {
    if (operation.failed() || !m_file.lockFile(operation) || !m_file.readHeader(operation)) return {};
    BlockAddress address = takeFreeBlock();
    if (address.isNull() && grow()) address = takeUnused(1);
    if (address.isNull()) {
        operation.setError(m_file.isReadOnly() ? DataFileError::AccessDenied : DataFileError::DiskFull);
        return {};
    }
    return m_file.segments().takeZeroed(address);
}

BlockAddress FreeSpace::takeFreeBlock() {
    FileHeader& header = m_file.changeHeader();
    BlockAddress address = takeFromChain(header.freeChain);
    for (uint16_t segment = 1; address.isNull() && header.hasSegment(segment); ++segment) {
        address = takeFromChain(header.segment(segment).freeChain);
    }
    for (uint16_t segment = 1; address.isNull() && header.hasSegment(segment); ++segment) {
        address = takeUnused(segment);
    }
    return address;
}

// With a chain 12, 30 this returns 12 and leaves 30 as the head. The link to 30 is not checked
// until 30 itself is taken. The head refers into the header, so setting it is all it takes to
// shorten the chain.
BlockAddress FreeSpace::takeFromChain(BlockAddress& head) {
    if (head.isNull()) return {};
    FileHeader& header = m_file.changeHeader();
    const BlockRef block = isBelowHighWaterMark(header, head) ? m_file.tryReadBlock(head) : BlockRef();
    if (!block || !isFreeBlock(*block)) {
        header.damaged = true;
        return head = {};
    }
    head = unpackAddress(header.layout, *block, kNextBlockOffset);
    countTaken(header);
    return block.address();
}

BlockAddress FreeSpace::takeUnused(uint16_t segment) {
    FileHeader& header = m_file.changeHeader();
    // The mark moves past a block even when it turns out to be in use, so the loop ends and does
    // not meet that block again. With mark 38 and size 40 it tries 38, then 39.
    for (SegmentEntry& entry = header.segment(segment); entry.highWaterMark < entry.size;) {
        const BlockAddress address{segment, 0, entry.highWaterMark++};
        countTaken(header);
        if (segment == 1 && address.block >= m_knownZeroFrom) return address;
        if (const BlockRef block = m_file.tryReadBlock(address); block && isFreeBlock(*block)) return address;
        header.damaged = true;
    }
    return {};
}

bool FreeSpace::grow() {
    FileHeader& header = m_file.changeHeader();
    SegmentEntry& first = header.segment(1);
    // When the disk has no room for 40 blocks, one fewer is tried each time, down to a single one.
    // From size 100 a full growth writes blocks 100 to 139 and makes the size 140. A segment at
    // its greatest size gives a count of 0 and no growth.
    for (uint32_t count = std::min(kGrowthBlocks, kMaxSegmentBlocks - first.size); count > 0; --count) {
        if (m_file.segments().writeZeros({1, 0, first.size}, count) != DataFileError::None) continue;
        m_knownZeroFrom = std::min(m_knownZeroFrom, first.size);
        first.size += count;
        header.freeBlocks += count;
        return true;
    }
    return false;
}

void FreeSpace::freeBlock(Operation& operation, BlockAddress address) {
    if (operation.failed() || !m_file.lockFile(operation) || !m_file.readHeader(operation)) return;
    address = address.wholeBlock();
    if (address == kHeaderAddress || !isBelowHighWaterMark(m_file.header(), address)) return;
    const BlockRef block = m_file.tryReadBlock(address);
    // Freeing a block twice would otherwise put it on the chain twice and count it twice.
    if (!block || isFreeBlock(*block)) return;

    FileHeader& header = m_file.changeHeader();
    SegmentEntry& entry = header.segment(address.segment);
    block->fill(0);
    m_file.markDirty(block);
    ++header.freeBlocks;
    // With the mark at 50, freeing block 49 just lowers the mark to 49, while block 20 becomes the
    // head of its segment's chain and links to the former head. The mark falls by one block at a
    // time and never passes a chained block, because freeing that one again is refused above.
    if (address.block + 1 == entry.highWaterMark) {
        --entry.highWaterMark;
    } else {
        packAddress(header.layout, std::exchange(entry.freeChain, address), *block, kNextBlockOffset);
    }
}

}  // namespace pardo
