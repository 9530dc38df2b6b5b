/*
 * Reads, replaces, deletes and steps through records kept as images of equal length that may run
 * across block boundaries. oldFixedRecord() moves the bytes in either direction, and the other
 * methods work on the image it fills or stores. An updated row stays at its address: it is packed
 * into the old space, and what does not fit goes into a chain of pieces named in the image.
 * Stepping relies on m_walked, which is emptied when the cursor is null.
 */
#include "runtime/datafiles/oldformat/FixedLengthRecords.h"

#include <algorithm>

#include "runtime/datafiles/WorkProgress.h"
#include "runtime/foundation/rows/RowValue.h"

namespace pardo {
namespace {

/// The first byte of an image.
enum ImageKind : uint8_t {
    kOldImage = 0,
    kContinuedRow = 0x40,  ///< the address of the rest of a packed row, then its start
    kWholeRow = 0xC0,
    kDeleted = 0xFF,
};

constexpr size_t kKindSize = 1;
constexpr size_t kContinuedHeadSize = kKindSize + kPackedAddressSize;
// The records of a block end where the address of the next block begins.
constexpr size_t kDataBytesPerBlock = kNextBlockOffset;

}  // namespace

uint32_t FixedLengthRecords::ownerOf(const Block& block) {
    const uint32_t owner = block[kBlockTypeCopyOffset];
    return block[kBlockTypeOffset] == 0 && owner <= kLastOldSlot ? owner : 0;
}

// An empty reference also stands for a block of another class, so a stray link can neither be read
// as a record nor written to.
BlockRef FixedLengthRecords::readOwnBlock(BlockAddress address) const {
    BlockRef block = file().tryReadBlock(address);
    return block && ownerOf(*block) == fileClass().number() ? std::move(block) : BlockRef();
}

// If a block held 500 data bytes, an image of 100 at offset 470 would take 30 bytes there and 70
// from the start of the next block. An offset of exactly 500 copies nothing and moves on; a larger
// one is refused before subspan() would leave the block.
bool FixedLengthRecords::oldFixedRecord(Transfer transfer, BlockAddress record, MutableBytes image) const {
    for (BlockAddress address = record; !image.empty();) {
        const BlockRef block = readOwnBlock(address);
        if (!block || address.slot > kDataBytesPerBlock) return false;
        const MutableBytes place = MutableBytes(*block).first(kDataBytesPerBlock).subspan(address.slot);
        if (transfer == Transfer::Write) file().markDirty(block);
        image = image.subspan(transfer == Transfer::Write ? copyBytes(image, place) : copyBytes(place, image));
        address = unpackAddress(file().layout(), *block, kNextBlockOffset).wholeBlock();
    }
    return true;
}

// The length must at least hold the head of a continued row, which read() and update() rely on. A
// deleted record gives an empty image, as does an unknown first byte.
std::vector<uint8_t> FixedLengthRecords::readImage(BlockAddress record) const {
    if (table().recordLength < kContinuedHeadSize || table().recordLength > UINT16_MAX) return {};
    std::vector<uint8_t> image(table().recordLength);
    if (!oldFixedRecord(Transfer::Read, record, image)) return {};
    if (image.front() != kOldImage && image.front() != kWholeRow && image.front() != kContinuedRow) return {};
    return image;
}

DataFileError FixedLengthRecords::read(Operation& operation, RowValue& row, BlockAddress record) {
    std::vector<uint8_t> image = readImage(record);
    if (image.empty()) return DataFileError::RecordNotFound;
    if (image.front() == kOldImage) {
        convertOldRecord(image, row);
    } else if (image.front() == kWholeRow) {
        row.setPackedBytes(Bytes(image).subspan(kKindSize));
    } else {
        const Chain rest{unpackAddress(file().layout(), image, kKindSize), PieceTag::Record, false};
        // The rest is appended to the start of the row already in the image, so the packed row
        // follows the head in one piece.
        const DataFileError result = fileClass().chains().readChain(operation, rest, image);
        if (result != DataFileError::None) return result;
        row.setPackedBytes(Bytes(image).subspan(kContinuedHeadSize));
    }
    return DataFileError::None;
}

// An empty image comes from readImage() finding no record; update() and remove() learn of it here,
// before they write.
DataFileError FixedLengthRecords::deleteContinuation(Operation& operation, Bytes image) const {
    if (image.empty()) return DataFileError::RecordNotFound;
    if (image.front() != kContinuedRow) return DataFileError::None;
    const Chain rest{unpackAddress(file().layout(), image, kKindSize), PieceTag::Record, false};
    return fileClass().chains().deleteChain(operation, rest);
}

DataFileError FixedLengthRecords::update(Operation& operation, BlockAddress record, Bytes packedRow) {
    std::vector<uint8_t> image = readImage(record);
    DataFileError result = deleteContinuation(operation, image);
    if (result != DataFileError::None) return result;

    zeroBytes(image);
    // With a record length of 100, a packed row of 99 bytes fits beside the kind byte, while one
    // of 100 is split.
    const bool fits = kKindSize + packedRow.size() <= image.size();
    image.front() = fits ? kWholeRow : kContinuedRow;
    const size_t kept = copyBytes(packedRow, MutableBytes(image).subspan(fits ? kKindSize : kContinuedHeadSize));
    if (!fits) {
        Chain rest{{}, PieceTag::Record, false};
        result = fileClass().chains().writeChain(operation, rest, packedRow.subspan(kept));
        // The address is known only after writeChain() has stored the rest, so it is packed into
        // the image last.
        packAddress(file().layout(), rest.address, image, kKindSize);
    }
    return oldFixedRecord(Transfer::Write, record, image) ? result : DataFileError::RecordNotFound;
}

DataFileError FixedLengthRecords::remove(Operation& operation, BlockAddress record) {
    const DataFileError result = deleteContinuation(operation, readImage(record));
    if (result != DataFileError::None) return result;
    // Overwrites just the head. readImage() has made sure that the record is at least this long,
    // so the next image is not touched.
    std::array<uint8_t, kContinuedHeadSize> head{kDeleted};
    countBytes(table().recordLength, 0);
    return oldFixedRecord(Transfer::Write, record, head) ? result : DataFileError::RecordNotFound;
}

DataFileError FixedLengthRecords::nextOlderRecord(Operation& operation, BlockAddress& cursor) {
    DataFileError result = nextPlace(operation, cursor);
    for (std::array<uint8_t, kKindSize> kind{}; result == DataFileError::None; result = nextPlace(operation, cursor)) {
        if (!oldFixedRecord(Transfer::Read, cursor, kind) || kind.front() != kDeleted) break;
    }
    return result;
}

DataFileError FixedLengthRecords::nextPlace(Operation& operation, BlockAddress& cursor) {
    size_t position = size_t{cursor.slot} + table().recordLength;
    if (cursor.isNull()) {
        cursor = table().firstRecord;
        position = cursor.slot;
        m_walked = {};
        // A length of 0 would leave the cursor in one place for good.
        if (table().recordLength == 0 || !m_walked.insert(cursor)) return DataFileError::EndOfRecords;
    }
    // Position is the end of the current image, counted from the start of the cursor's block. With
    // 500 data bytes per block, an image of 200 at offset 400 ends at 600; one block further that
    // is offset 100, where the next image starts.
    while (!cursor.isNull() && (position > kDataBytesPerBlock || cursor.withSlot(position) != table().endOfRecords)) {
        const BlockRef block = readOwnBlock(cursor);
        if (block && position < kDataBytesPerBlock) {
            cursor = cursor.withSlot(position);
            return DataFileError::None;
        }
        if (block) cursor = unpackAddress(file().layout(), *block, kNextBlockOffset);
        // A chain may end exactly where an image does, but not in the middle of one. A block
        // entered twice means a circle. Both mark the records damaged.
        if (!block || (cursor.isNull() ? position > kDataBytesPerBlock : !m_walked.insert(cursor))) {
            fileClass().markDamaged(operation, ClassDamage::Records);
            return DataFileError::RecordNotFound;
        }
        position -= kDataBytesPerBlock;
    }
    return DataFileError::EndOfRecords;
}

void FixedLengthRecords::dropFixedLengthChain(Operation& operation) const {
    WorkProgress progress;
    BlockSet dropped;
    for (BlockAddress address = table().firstRecord; dropped.insert(address); progress.advance()) {
        const BlockRef block = readOwnBlock(address);
        if (!block) return;
        // The link is read before the block is freed, and a block of another class ends the loop
        // unfreed.
        address = unpackAddress(file().layout(), *block, kNextBlockOffset);
        fileClass().blocks().freeRecordBlock(operation, block.address());
    }
}

}  // namespace pardo
