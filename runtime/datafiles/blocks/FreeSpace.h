#pragma once

#include <cstdint>

#include "runtime/datafiles/blocks/BlockCache.h"

namespace pardo {

class BlockFile;
class Operation;

/// Hands out and takes back the blocks of a data file. A free block is on a chain or above its segment's high-water
/// mark; when there is none, segment 1 grows. A damaged chain is given up and the file marked, and work goes on.
class FreeSpace {
public:
    static constexpr uint32_t kGrowthBlocks = 40;

    explicit FreeSpace(BlockFile& file) : m_file(file) {}

    BlockRef allocateBlock(Operation& operation);
    void freeBlock(Operation& operation, BlockAddress address);

    /// Call before another process may write again.
    void forgetGrowth() { m_knownZeroFrom = kMaxSegmentBlocks; }

private:
    BlockAddress takeFreeBlock();
    BlockAddress takeFromChain(BlockAddress& head);
    BlockAddress takeUnused(uint16_t segment);
    bool grow();

    BlockFile& m_file;
    uint32_t m_knownZeroFrom = kMaxSegmentBlocks;  ///< unused blocks of segment 1 from here on need not be read
};

}  // namespace pardo
