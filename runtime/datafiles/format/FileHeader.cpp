/*
 * Reads, writes and checks the header block of a data file. The static field lists headerFields
 * and segmentFields serve decode and encode alike, so the stored positions exist once. The layout
 * byte is handled outside them, because the reader and writer need it before they can treat any
 * address. decode also cuts the segment sizes to their limits, so its callers get numbers within a
 * segment's range.
 */
#include "runtime/datafiles/format/FileHeader.h"

#include <algorithm>

#include "runtime/datafiles/format/StoredFields.h"

namespace pardo {
namespace {

constexpr size_t kMarkOffset = 0;
constexpr size_t kLayoutOffset = 1;
constexpr size_t kSegmentTableOffset = 80;
constexpr size_t kSegmentEntrySize = 16;

/// A new file notes its block size in a spare field of the first segment entry; nothing reads it.
constexpr size_t kBlockSizeNoteOffset = 92;

constexpr uint8_t kMarkVariantBit = 0x40;
constexpr uint8_t kFirstRefusedMark = 3;
constexpr uint8_t kLastRefusedMark = 5;

void headerFields(auto& header, const auto& field) {
    field(kMarkOffset, header.mark);
    field(8, header.userTable);
    field(12, header.sortOrder);
    field(16, header.slotDirectoryRecord);
    field(20, header.indexDirectoryRecord);
    field(24, header.classNumberIndexRecord);
    field(28, header.lockedRecordList);
    field(32, header.freeBlocks);
    field(36, header.freeChain);
    field(40, header.slotlessBlocks);
    field(44, header.damaged);
    field(48, header.oldHeaderCopy);
}

constexpr size_t segmentEntryOffset(size_t index) {
    return kSegmentTableOffset + index * kSegmentEntrySize;
}

void segmentFields(auto& entry, size_t index, const auto& field) {
    field(segmentEntryOffset(index), entry.size);
    field(segmentEntryOffset(index) + 4, entry.highWaterMark);
    field(segmentEntryOffset(index) + 8, entry.freeChain);
}

}  // namespace

// The size is cut first because it bounds the high-water mark: a size of 0x90000 with a mark of
// 0x88000 gives 0x80000 for both.
void SegmentEntry::limitToSegment() {
    size = std::min(size, kMaxSegmentBlocks);
    highWaterMark = std::min(highWaterMark, size);
}

FileHeader FileHeader::decode(const Block& block) {
    FileHeader header;
    header.layout = addressLayoutOf(block[kLayoutOffset]);
    const FieldReader reader(block, header.layout);
    headerFields(header, reader);
    while (header.segments.size() < kMaxSegments) {
        SegmentEntry entry;
        segmentFields(entry, header.segments.size(), reader);
        // The first entry of size 0 ends the table, so segments are numbered without gaps.
        if (entry.size == 0) {
            break;
        }
        entry.limitToSegment();
        header.segments.push_back(entry);
    }
    return header;
}

void FileHeader::encode(Block& block) const {
    const FieldWriter writer(block, layout);
    writer(kLayoutOffset, layout);
    headerFields(*this, writer);
    for (size_t index = 0; index < segments.size(); ++index) {
        segmentFields(segments[index], index, writer);
    }
    // Clears the entries behind the last segment, since decode stops at a zero size and would
    // otherwise take up stale ones. With 2 segments this covers bytes 112 to 319. There may be at
    // most kMaxSegments segments.
    std::fill(&block[segmentEntryOffset(segments.size())], &block[segmentEntryOffset(kMaxSegments)], 0);
    setBlockType(block, BlockType::Header);
}

Block FileHeader::ofNewFile(FileMark mark, uint32_t blocks) {
    FileHeader header;
    header.mark = mark;
    // Block 0 is the header itself: 100 blocks start with 99 free and a high-water mark of 1.
    // `blocks` must be at least 1.
    header.freeBlocks = blocks - 1;
    header.segments.push_back({.size = blocks, .highWaterMark = 1, .freeChain = {}});
    Block block{};
    header.encode(block);
    platform::storeBig<uint16_t>(block, kBlockSizeNoteOffset, kBlockSize);
    return block;
}

bool FileHeader::isAcceptable(const Block& block) {
    // Dropping the variant bit lets one range test refuse both forms of a mark: 0x43 becomes 3 and
    // is refused like a plain 3.
    const int plainMark = block[kMarkOffset] & ~kMarkVariantBit;
    return blockType(block) == BlockType::Header && (plainMark < kFirstRefusedMark || plainMark > kLastRefusedMark);
}

}  // namespace pardo
