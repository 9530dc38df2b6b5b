/*
 * Converts a data file with the older header in two steps. convertOldHeader() asks the user,
 * adopts the old fields, makes sure of the disk space, saves the old header in a block of its own
 * and gives the system blocks their current types. convertOldSlots() later reads that copy and
 * adds a slot record for each slot in use, then frees the blocks it no longer needs. The header
 * field oldHeaderCopy links the two steps: while it is set, the second is still to be done.
 */
#include "runtime/datafiles/file/OldHeaderConversion.h"

#include <algorithm>
#include <string>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/file/DirectoryRecords.h"
#include "runtime/datafiles/format/OldHeader.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/text/Windows1252.h"

namespace pardo {
namespace {

constexpr TextId kConvertDataFileQuestion{505};
constexpr TextId kConvertLibraryQuestion{508};
constexpr size_t kLongestQuestion = 145;
constexpr std::string_view kEllipsis = "...";

/// For the system blocks and the directories; each slot needs one more.
constexpr uint32_t kBlocksForConversion = 16;

uint32_t countFreeBlocks(DataFile& file, uint32_t enough) {
    uint32_t count = 0;
    for (const SegmentEntry& segment : file.header().segments) count += segment.size - segment.highWaterMark;
    // The count starts with the unused blocks above each high-water mark, and the free chain is
    // followed only as far as needed. That limit also ends the walk in a chain that runs in a
    // circle.
    for (BlockAddress address = file.header().freeChain; count < enough; ++count) {
        const BlockRef block = file.tryReadBlock(address);
        if (!block || !isFreeBlock(*block)) break;
        address = unpackAddress(file.layout(), *block, kNextBlockOffset);
    }
    return count;
}

/// Makes sure of the disk space before anything is changed. Later growth of segment 1 finds it there.
bool reserveRoom(DataFile& file, const OldHeader& old) {
    const auto unusedSlots = std::ranges::count_if(old.slotData, &BlockAddress::isNull);
    // This comes to 16 plus the slots in use. With 10 such slots 26 blocks are needed, and if 20
    // are free, 6 are missing. The minimum below keeps the unsigned difference from wrapping when
    // more are free.
    const auto needed = static_cast<uint32_t>(kBlocksForConversion + OldHeader::kSlotCount - unusedSlots);
    const uint32_t missing = needed - std::min(needed, countFreeBlocks(file, needed));
    const uint32_t end = file.header().segment(1).size;
    // The limit is checked first, so the file is not extended beyond what a segment can address.
    return end + missing <= kMaxSegmentBlocks &&
           file.segments().writeZeros({1, 0, end}, missing) == DataFileError::None;
}

BlockRef retype(DataFile& file, BlockAddress address, BlockType type) {
    // An address that leads to the header block is refused, so a damaged link cannot give the
    // header another type.
    BlockRef block = address.wholeBlock() == kHeaderAddress ? BlockRef() : file.tryReadBlock(address);
    if (block) {
        setBlockType(*block, type);
        file.markDirty(block);
    }
    return block;
}

void retypeUserTable(DataFile& file) {
    // A block that was given its new type is no longer taken for an old one, so a circle ends the walk.
    for (BlockAddress address = file.header().userTable; !address.isNull();) {
        const BlockRef block = file.tryReadBlock(address);
        if (!block || !OldHeader::isUserTableBlock(*block)) {
            // A chain with a bad block costs the file its whole user table, but it does not stop
            // the conversion.
            file.changeHeader().userTable = {};
            return;
        }
        retype(file, address, BlockType::UserTable);
        address = unpackAddress(file.layout(), *block, UserTable::kNextOffset);
    }
}

BlockAddress secondNameBlock(const DataFile& file, const BlockRef& first) {
    return first ? unpackAddress(file.layout(), *first, kNextBlockOffset) : BlockAddress{};
}

bool retypeSystemBlocks(DataFile& file, const OldHeader& old) {
    retypeUserTable(file);
    if (!old.fields.sortOrder.isNull() && !retype(file, old.fields.sortOrder, BlockType::SortOrder)) return false;
    // No slot names is a valid state, and so is a single names block. A names block that is given
    // but cannot be retyped makes the step fail.
    if (old.slotNames.isNull()) return true;
    const BlockRef names = retype(file, old.slotNames, BlockType::OldSlotNames);
    const BlockAddress second = secondNameBlock(file, names);
    return names && (second.isNull() || retype(file, second, BlockType::OldSlotNames));
}

// Stores only the name, the time and the address of the old description, which
// SlotRecord::oldDescription() reads back. The record takes the slot number as its sequence
// number.
bool addSlotRecord(Operation& operation, DataFile& file, uint32_t slot, std::string_view name, BlockAddress data) {
    std::array<uint8_t, kPackedAddressSize> packed{};
    packAddress(file.layout(), data, packed);
    SlotRecord record(file);
    record.setCell(slot_directory::kName, Value::ofText(name));
    record.setToNow(slot_directory::kCreated);
    record.setCell(slot_directory::kOldData, Value::ofBinary(packed));
    return record.add(operation, slot);
}

}  // namespace

bool confirmFileConversion(const FileObject& file, FileKind kind) {
    const TextId question = kind == FileKind::Library ? kConvertLibraryQuestion : kConvertDataFileQuestion;
    std::string name = fromUtf8(file.getName(true));
    // The name gets what the question leaves of 145 characters, but at least 3. A question of 100
    // leaves 45, so a name of 60 loses its first 18 and gets the dots in front, which makes 45 and
    // keeps the end of the path.
    const size_t room = kLongestQuestion - std::min(kLongestQuestion - kEllipsis.size(), resourceText(question).size());
    if (name.size() > room) name.replace(0, name.size() - room + kEllipsis.size(), kEllipsis);
    return dataFileHost().confirm(fillText(question, name));
}

bool convertOldHeader(Operation& operation, DataFile& file) {
    const BlockRef headerBlock = file.readBlock(operation, kHeaderAddress);
    const std::optional<OldHeader> old = headerBlock ? OldHeader::decode(*headerBlock) : std::nullopt;
    if (!old) return operation.fail(DataFileError::NotADataFile);
    if (!confirmFileConversion(file.segments().file(1), FileKind::Data)) return operation.fail(DataFileError::Declined);
    // reserveRoom() takes the segments and the free chain from the file's current header, so the
    // old fields have to be adopted before it runs.
    if (!file.adoptHeader(operation, old->fields)) return false;
    if (!reserveRoom(file, *old)) return operation.fail(DataFileError::NoRoomToConvert);

    const BlockRef copy = file.allocateBlock(operation);
    if (!copy) return false;
    // The old bytes must be copied before the header block is cleared. The steps after that use
    // the decoded values in old.
    std::copy_n(headerBlock->begin(), OldHeader::kUsedBytes, copy->begin());
    setBlockType(*copy, BlockType::OldHeaderCopy);
    headerBlock->fill(0);
    file.markDirty(headerBlock);
    file.changeHeader().oldHeaderCopy = copy.address();
    return retypeSystemBlocks(file, *old) || operation.fail(DataFileError::NotADataFile);
}

bool convertOldSlots(Operation& operation, DataFile& file) {
    if (file.header().oldHeaderCopy.isNull()) return true;
    const BlockRef copy = file.tryReadBlock(file.header().oldHeaderCopy);
    const bool isCopy = copy && blockType(*copy) == BlockType::OldHeaderCopy;
    const std::optional<OldHeader> old = isCopy ? OldHeader::decode(*copy) : std::nullopt;
    if (!old) return operation.fail(DataFileError::NotADataFile);
    const BlockRef first = file.tryReadBlock(old->slotNames);
    const BlockRef second = file.tryReadBlock(secondNameBlock(file, first));
    // A names block that cannot be read is replaced by zeros, so the loss of the names does not
    // keep the slots from being converted.
    const auto names = OldHeader::decodeSlotNames(first ? *first : Block{}, second ? *second : Block{});

    for (uint32_t slot = 1; slot <= OldHeader::kSlotCount; ++slot) {
        const BlockAddress data = old->slotData[slot - 1];
        // Slots count from 1 and the arrays from 0: slot 1 uses entry 0. A slot without data gets
        // no record and leaves its number free.
        if (data.isNull() || addSlotRecord(operation, file, slot, names[slot - 1], data)) continue;
        operation.setError(DataFileError::NoRoomToConvert, true);
        return false;
    }
    for (const BlockRef* block : {&second, &first, &copy}) {
        if (*block) file.freeBlock(operation, block->address());
    }
    // Marks the conversion as done. With a null address the next call returns at once.
    file.changeHeader().oldHeaderCopy = {};
    return !operation.failed();
}

}  // namespace pardo
