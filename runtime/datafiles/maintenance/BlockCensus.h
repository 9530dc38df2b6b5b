#pragma once

#include <array>
#include <map>
#include <vector>

#include "runtime/datafiles/WorkProgress.h"
#include "runtime/datafiles/maintenance/DirectoryListing.h"
#include "runtime/datafiles/maintenance/Findings.h"

namespace pardo {

/// Goes through every block of a data file and notes whose it is, trusting no link and no count. A check reports the
/// blocks that are nobody's. A repair frees them and rebuilds the free space, with a commit after each segment.
class BlockCensus {
public:
    struct ClassBlocks {
        /// The record blocks, by the free-space chain that they belong in, from the end of the file to its start.
        std::array<std::vector<BlockAddress>, RecordBlock::kChainCount> chains;
        int32_t records = 0;
        int32_t fixedLength = 0;
    };

    BlockCensus(Operation& operation, Findings& findings, const DirectoryListing& listing);

    /// False with the error recorded. Only a check can be broken off by the user.
    [[nodiscard]] bool take();

    const ClassBlocks& blocksOf(uint32_t slot) { return m_classes[slot]; }
    int32_t pagesOf(uint32_t index) { return m_pages[index]; }
    /// The block behind the last one in use.
    uint32_t highWaterMark(uint16_t segment) const { return m_highWaterMarks.at(segment); }
    uint32_t freeBlocks() const { return m_freeBlocks; }
    uint32_t slotlessBlocks() const { return m_slotlessBlocks; }

private:
    bool takeSegment(uint16_t segment);
    bool count(const BlockRef& block);
    bool countRecordBlock(const BlockRef& block);
    bool countPage(uint32_t index);
    void countFree(const BlockRef& block, SegmentEntry& found);

    Operation& m_operation;
    Findings& m_findings;
    DataFile& m_file;
    const DirectoryListing& m_listing;
    bool m_expectsSlotlessBlocks;
    WorkProgress m_progress;

    std::map<uint32_t, ClassBlocks> m_classes;
    std::map<uint32_t, int32_t> m_pages;
    std::array<uint32_t, kMaxSegments + 1> m_highWaterMarks{};
    uint32_t m_freeBlocks = 0;
    uint32_t m_slotlessBlocks = 0;
};

}  // namespace pardo
