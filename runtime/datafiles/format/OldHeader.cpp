/*
 * Reads the header of older data files into the fields of the current one, along with the slot
 * names kept in two separate blocks. OldHeader::decode first checks the mark, then takes the
 * address layout from its own byte, because each address after that depends on it. Segment numbers
 * are cut to their limits just as for a current header.
 */
#include "runtime/datafiles/format/OldHeader.h"

#include <algorithm>

#include "runtime/datafiles/format/StoredFields.h"

namespace pardo {
namespace {

constexpr size_t kSlotNamesOffset = 0;
constexpr size_t kFreeChainOffset = 4;
constexpr size_t kFreeBlocksOffset = 8;
constexpr size_t kUserTableOffset = 12;
constexpr size_t kSegmentSizesOffset = 16;
constexpr size_t kHighWaterMarksOffset = 80;
constexpr size_t kSlotDataOffset = 144;
constexpr size_t kSlotlessBlocksOffset = 400;
constexpr size_t kOldLayoutOffset = 464;
constexpr size_t kOldMarkOffset = 465;
constexpr size_t kSortOrderOffset = 468;

constexpr uint8_t kFirstMark = '$';
constexpr uint8_t kLastMark = '&';
constexpr size_t kMaxOldSegments = 10;
constexpr size_t kNamesPerBlock = 30;
constexpr size_t kNameEntrySize = 16;

std::string nameAt(const Block& block, size_t index) {
    const uint8_t* entry = &block[index * kNameEntrySize];
    // A length byte comes first, then up to 15 characters. A larger length is cut to 15, so the
    // name stays inside its 16-byte entry.
    return {entry + 1, entry + 1 + std::min<size_t>(*entry, kNameEntrySize - 1)};
}

std::vector<SegmentEntry> decodeSegments(const FieldReader& field) {
    std::vector<SegmentEntry> segments;
    for (size_t index = 0; index < kMaxOldSegments; ++index) {
        SegmentEntry entry;
        // Sizes and high-water marks lie in two parallel arrays, not in one entry per segment:
        // those of segment 3 are at bytes 24 and 88. No free chain is read for a segment, so that
        // address stays null.
        field(kSegmentSizesOffset + index * sizeof(entry.size), entry.size);
        field(kHighWaterMarksOffset + index * sizeof(entry.highWaterMark), entry.highWaterMark);
        if (entry.size == 0) {
            break;
        }
        entry.limitToSegment();
        segments.push_back(entry);
    }
    return segments;
}

}  // namespace

std::optional<OldHeader> OldHeader::decode(const Block& block) {
    // Accepts the marks '$', '%' and '&'. Any other value means that the block is no header of
    // this kind, and the caller gets nothing.
    if (block[kOldMarkOffset] < kFirstMark || block[kOldMarkOffset] > kLastMark) {
        return std::nullopt;
    }
    OldHeader header;
    header.fields.layout = addressLayoutOf(block[kOldLayoutOffset]);
    const FieldReader field(block, header.fields.layout);
    field(kSlotNamesOffset, header.slotNames);
    field(kFreeChainOffset, header.fields.freeChain);
    field(kFreeBlocksOffset, header.fields.freeBlocks);
    field(kUserTableOffset, header.fields.userTable);
    field(kSlotlessBlocksOffset, header.fields.slotlessBlocks);
    field(kSortOrderOffset, header.fields.sortOrder);
    header.fields.segments = decodeSegments(field);
    for (size_t index = 0; index < kSlotCount; ++index) {
        field(kSlotDataOffset + index * kPackedAddressSize, header.slotData[index]);
    }
    return header;
}

std::array<std::string, OldHeader::kSlotCount> OldHeader::decodeSlotNames(const Block& first, const Block& second) {
    // Some files repeat the last name of the first block at the start of the second.
    const bool repeats = nameAt(first, kNamesPerBlock - 1) == nameAt(second, 0);
    // When the name is repeated, the second block starts at index 29 instead of 30, so both copies
    // land in one place and the later names keep their slot numbers. The loop writes index 29
    // twice, in either order with the same text. Index 59 then stays empty.
    const size_t secondStart = repeats ? kNamesPerBlock - 1 : kNamesPerBlock;

    std::array<std::string, kSlotCount> names;
    for (size_t index = 0; index < kNamesPerBlock; ++index) {
        names[index] = nameAt(first, index);
        names[secondStart + index] = nameAt(second, index);
    }
    return names;
}

bool OldHeader::isUserTableBlock(const Block& block) {
    // The two type bytes differ here, the first saying Header and the second UserTable.
    // blockType() reads just the first and cannot tell such a block from a header, so both are
    // compared.
    return blockType(block) == BlockType::Header &&
           block[kBlockTypeCopyOffset] == static_cast<uint8_t>(BlockType::UserTable);
}

}  // namespace pardo
