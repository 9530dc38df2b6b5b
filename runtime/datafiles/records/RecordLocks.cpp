/*
 * Takes and releases record locks for one file class, and keeps a list of those held so that they
 * can be undone in the way they were taken. In a shared, writable file a lock is either an entry
 * in the locked-record list or a pair of byte locks, as the class descriptor says; in any other
 * file it is only noted in the list. The byte form needs a lock block, which is made on first use.
 */
#include "runtime/datafiles/records/RecordLocks.h"

#include <algorithm>

#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/records/FileClass.h"

namespace pardo {
namespace {

constexpr size_t kLockPositions = 510;
constexpr size_t kPositionsPerSlot = 32;

size_t lockPosition(BlockAddress record) {
    // Different records can share a position: block 100, slot 3 and block 132, slot 2 both give
    // 196, and block 500, slot 2 wraps from 564 to 54. Unlocking has to allow for that.
    return (record.block + kPositionsPerSlot * record.slot) % kLockPositions;
}

/// The lock block may go again with the operation that made it, while the lock lasts. So the record's own byte, which
/// also backs an entry of the locked-record list, is taken as well.
uint64_t ownByte(BlockAddress record) {
    return BlockFile::kRecordLockBytes + static_cast<uint32_t>(LockedRecordList::lockKey(record));
}

bool lockBytes(Segments& segments, BlockAddress record, BlockAddress lockByte) {
    // Both bytes or neither: when the shared position is refused, the record's own byte is given
    // back before reporting failure.
    if (!segments.file(1).lockByte(ownByte(record))) return false;
    if (segments.file(lockByte.segment).lockByte(lockByte.bytePosition())) return true;
    segments.file(1).unlockByte(ownByte(record));
    return false;
}

}  // namespace

bool RecordLocks::isHeld(BlockAddress record) const {
    return std::ranges::find(m_held, record, &Held::record) != m_held.end();
}

bool RecordLocks::holdsByte(BlockAddress lockByte) const {
    return std::ranges::find(m_held, lockByte, &Held::lockByte) != m_held.end();
}

DataFileError RecordLocks::lockRecord(Operation& operation, BlockAddress record) {
    DataFile& file = m_class.dataFile();
    Held held{record, {}, false};
    if (file.isShared() && !file.isReadOnly()) {
        // The descriptor decides the kind of lock and gives the lock block's address, so it is
        // brought up to date before either is read.
        if (!m_class.refresh(operation)) return DataFileError::Pending;
        held.listed = m_class.descriptor().usesLockedRecordList;
        const DataFileError result =
            held.listed ? file.lockedRecords().add(operation, record) : operation.note(makeLockBlock(operation));
        if (result != DataFileError::None) return result;
        if (!held.listed) held.lockByte = m_class.descriptor().lockBlock.withSlot(lockPosition(record));
    }
    if (!held.lockByte.isNull() && !lockBytes(file.segments(), record, held.lockByte)) return DataFileError::Locked;
    // Reached only once the lock is complete, so no failed attempt leaves an entry.
    m_held.push_back(held);
    return DataFileError::None;
}

void RecordLocks::unlockRecord(Operation& operation, BlockAddress record) {
    const auto found = std::ranges::find(m_held, record, &Held::record);
    if (found == m_held.end()) return;
    const Held held = *found;
    // Erased before holdsByte is asked, or the record's own entry would keep the shared byte
    // locked. The copy above outlives the erased element.
    m_held.erase(found);

    DataFile& file = m_class.dataFile();
    if (held.listed) file.lockedRecords().remove(operation, record);
    if (held.lockByte.isNull()) return;
    if (!holdsByte(held.lockByte)) file.segments().file(held.lockByte.segment).unlockByte(held.lockByte.bytePosition());
    file.segments().file(1).unlockByte(ownByte(record));
}

DataFileError RecordLocks::makeLockBlock(Operation& caller) {
    const auto hasLockBlock = [this] {
        return m_class.dataFile().header().hasSegment(m_class.descriptor().lockBlock.segment);
    };
    if (hasLockBlock()) return DataFileError::None;
    return runInOperation(caller, [&](Operation& operation) {
        // Looks again after the refresh, since another process may have made the block since the
        // first look; a second one would split the locks over two blocks.
        if (!m_class.refresh(operation) || hasLockBlock()) return DataFileError::None;
        if (const BlockRef block = m_class.dataFile().allocateBlock(operation)) {
            platform::storeBig<uint32_t>(*block, 0, m_class.number());
            setBlockType(*block, BlockType::Locks);
            m_class.changeDescriptor().lockBlock = block.address();
        }
        return DataFileError::None;
    });
}

}  // namespace pardo
