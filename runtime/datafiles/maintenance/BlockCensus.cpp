#include "runtime/datafiles/maintenance/BlockCensus.h"

#include <algorithm>

#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/format/IndexPage.h"
#include "runtime/datafiles/oldformat/FixedLengthRecords.h"

namespace pardo {

BlockCensus::BlockCensus(Operation& operation, Findings& findings, const DirectoryListing& listing)
    : m_operation(operation),
      m_findings(findings),
      m_file(findings.file()),
      m_listing(listing),
      m_expectsSlotlessBlocks(std::ranges::any_of(listing.slots, [](const auto& slot) {
          return slot.second.descriptor.hasOlderLayout && slot.second.descriptor.olderLayoutIsSlotless;
      })) {}

bool BlockCensus::take() {
    for (uint16_t segment = m_file.header().segmentCount(); segment > 0; --segment) {
        if (!takeSegment(segment)) return false;
    }
    return true;
}

bool BlockCensus::takeSegment(uint16_t segment) {
    const uint32_t size = m_file.header().segment(segment).size;
    SegmentEntry found{.size = size, .highWaterMark = size};
    for (uint32_t number = size; number-- > 0;) {
        if (m_progress.advance() && !m_findings.repairs()) return m_operation.fail(DataFileError::UserBreak);
        const BlockAddress address{segment, 0, number};
        const BlockRef block = address == kHeaderAddress ? BlockRef() : m_file.tryReadBlock(address);
        if (!block || count(block)) continue;
        if (isFreeBlock(*block) || m_findings.repairs()) {
            countFree(block, found);
        } else {
            m_findings.add({.type = Finding::UnknownBlock, .address = address});
        }
    }
    m_highWaterMarks.at(segment) = found.highWaterMark;
    if (!m_findings.repairs()) return true;

    FileHeader& header = m_file.changeHeader();
    header.segment(segment) = found;
    header.freeBlocks = m_freeBlocks;
    header.slotlessBlocks = m_slotlessBlocks;
    return m_operation.commit(Flush::Yes) == DataFileError::None;
}

/// False for a block that is free or nobody's.
bool BlockCensus::count(const BlockRef& block) {
    const uint8_t type = (*block)[kBlockTypeOffset];
    if (const uint32_t slot = FixedLengthRecords::ownerOf(*block); slot != 0) {
        const auto owner = m_listing.slots.find(slot);
        if (owner == m_listing.slots.end()) return false;
        const SlotDescriptor& descriptor = owner->second.descriptor;
        if (!descriptor.hasOlderLayout || descriptor.olderLayoutIsSlotless) return false;
        ++m_classes[slot].fixedLength;
        return true;
    }
    switch (blockType(*block)) {
        case BlockType::Free: return false;
        case BlockType::Records: return countRecordBlock(block);
        case BlockType::IndexPage: return countPage(IndexPage::ownerOf(*block));
        case BlockType::SlotlessPieces:
            if (m_expectsSlotlessBlocks) ++m_slotlessBlocks;
            return m_expectsSlotlessBlocks;
        default:
            // The first byte of an old index's number is that of its class.
            if (type <= kLastOldSlot) return countPage(IndexPage::compactOwnerOf(*block));
            return type == (*block)[kBlockTypeCopyOffset];
    }
}

bool BlockCensus::countRecordBlock(const BlockRef& block) {
    const RecordBlock view(*block, m_file.layout());
    if (!m_listing.slots.contains(view.classNumber())) return false;
    ClassBlocks& blocks = m_classes[view.classNumber()];
    if (m_findings.repairs()) {
        if (view.slotCount() == 0) return false;
        // A block with a damaged slot table waits for the check of the records where nobody looks for room.
        blocks.chains.at(view.hasSoundSlotTable() ? view.properChain() : 0).push_back(block.address());
    }
    ++blocks.records;
    return true;
}

bool BlockCensus::countPage(uint32_t index) {
    if (!m_listing.indexes.contains(index)) return false;
    ++m_pages[index];
    return true;
}

void BlockCensus::countFree(const BlockRef& block, SegmentEntry& found) {
    ++m_freeBlocks;
    Block emptied{};
    if (block.address().block + 1 == found.highWaterMark) {
        --found.highWaterMark;
    } else {
        packAddress(m_file.layout(), std::exchange(found.freeChain, block.address()), emptied, kNextBlockOffset);
    }
    if (m_findings.repairs() && *block != emptied) {
        *block = emptied;
        m_file.markDirty(block);
    }
}

}  // namespace pardo
