#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

/// Byte 0 of the header. A file with one of the older marks is converted when it is opened.
enum class FileMark : uint8_t {
    OlderA = '(',
    DataFile = '*',
    OlderB = '+',
    OlderDataFile = ',',
    Library = '`',
};

/// One entry of the header's segment table.
struct SegmentEntry {
    uint32_t size = 0;           ///< in blocks
    uint32_t highWaterMark = 0;  ///< the first block that was never handed out
    BlockAddress freeChain;

    /// Cuts stored numbers to what a segment can hold.
    void limitToSegment();
};

/// The fields of the header block, which is block 0 of segment 1.
struct FileHeader {
    static constexpr size_t kChangeCounterOffset = 502;

    FileMark mark = FileMark::DataFile;
    AddressLayout layout = AddressLayout::Current;
    BlockAddress userTable;
    BlockAddress sortOrder;
    BlockAddress slotDirectoryRecord;
    BlockAddress indexDirectoryRecord;
    BlockAddress classNumberIndexRecord;  ///< describes the index directory's index on the class number
    BlockAddress lockedRecordList;
    uint32_t freeBlocks = 0;
    BlockAddress freeChain;
    uint32_t slotlessBlocks = 0;
    bool damaged = false;
    BlockAddress oldHeaderCopy;
    std::vector<SegmentEntry> segments;  ///< segment n is entry n - 1

    static FileHeader decode(const Block& block);

    /// Writes the fields and the block type. The other bytes (a library keeps numbers there) stay as they are.
    void encode(Block& block) const;

    /// The header block of a new file with one segment of `blocks` blocks.
    static Block ofNewFile(FileMark mark, uint32_t blocks);

    /// False for a block that is no header, and for the marks of formats that cannot be converted.
    static bool isAcceptable(const Block& block);

    uint16_t segmentCount() const { return static_cast<uint16_t>(segments.size()); }
    bool hasSegment(uint16_t number) const { return number >= 1 && number <= segments.size(); }
    SegmentEntry& segment(uint16_t number) { return segments.at(number - 1U); }
    const SegmentEntry& segment(uint16_t number) const { return segments.at(number - 1U); }
};

}  // namespace pardo
