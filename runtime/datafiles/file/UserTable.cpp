/*
 * Registers each user of a data file by a byte lock on a slot in a chain of table blocks. A second
 * lock, the gate on the table's first block, is held while a user takes a slot or shuts others
 * out, so the question whether anyone else is there cannot be overtaken by a newcomer. Slots are
 * never written to the blocks; only the locks count.
 */
#include "runtime/datafiles/file/UserTable.h"

#include "runtime/datafiles/format/CycleGuard.h"
#include "runtime/datafiles/io/LockWait.h"

namespace pardo {
namespace {

constexpr uint16_t kFirstSlot = 1;
constexpr uint16_t kLastSlot = 451;

bool isUserTableBlock(const BlockRef& block) {
    return block && blockType(*block) == BlockType::UserTable;
}

}  // namespace

DataFileError UserTable::join(bool& alone) {
    Operation operation;
    const bool hasTable = createIfMissing(operation);
    // The table is committed before the gate is waited for, so that wait does not happen inside
    // the operation that created it.
    const DataFileError created = operation.endOperation(true);
    alone = false;
    // A read-only file without a table ends here with None: the user has joined without a slot or
    // number, and alone stays false.
    if (created != DataFileError::None || !hasTable) return created;

    for (LockWait wait; !lockGate();) {
        if (!wait.pause()) return DataFileError::Locked;
    }
    // Others are looked for only with the gate and a slot in hand. The gate stays locked on
    // success; a failure gives up both through leave().
    if (m_file.lockFile(operation) && m_file.readHeader(operation) && takeSlot(operation)) alone = !hasOtherUsers();
    const DataFileError result = operation.endOperation(true);
    if (result != DataFileError::None) leave();
    return result;
}

void UserTable::leave() {
    if (!m_slot.isNull()) fileOf(m_slot).unlockByte(m_slot.bytePosition());
    m_slot = {};
    m_userNumber = 0;
    unlockGate();
}

bool UserTable::lockOutOthers() {
    const BlockFile::ReadScope scope(m_file);
    Operation reader;
    if (!m_file.readHeader(reader)) return false;
    if (m_file.header().userTable.isNull()) return true;
    // The gate comes first, so nobody can join between the check and the result. It stays locked
    // when this gives true.
    if (lockGate() && !hasOtherUsers()) return true;
    unlockGate();
    return false;
}

bool UserTable::lockGate() {
    const BlockAddress gate = m_file.header().userTable.wholeBlock();
    if (!fileOf(gate).lockByte(gate.bytePosition())) return false;
    m_gate = gate;
    return true;
}

void UserTable::unlockGate() {
    // Uses the remembered address, because the header may name another table by now.
    if (!m_gate.isNull()) fileOf(m_gate).unlockByte(m_gate.bytePosition());
    m_gate = {};
}

bool UserTable::createIfMissing(Operation& operation) {
    if (!m_file.lockFile(operation) || !m_file.readHeader(operation)) return false;
    // A first block that is damaged still serves as the place to lock, as long as it can be read.
    if (m_file.tryReadBlock(m_file.header().userTable)) return true;
    if (m_file.isReadOnly()) return false;
    const BlockAddress first = addBlock(operation);
    m_file.changeHeader().userTable = first;
    return !first.isNull();
}

bool UserTable::takeSlot(Operation& operation) {
    CycleGuard guard;
    BlockAddress block = m_file.header().userTable;
    for (int32_t position = 0; !takeSlotIn(block, position); ++position) {
        BlockAddress next = nextBlock(block);
        // At the end of the chain, or where it turns back on itself, a new block is linked behind
        // the current one. That replaces the link that closed the circle.
        if (next.isNull() || !guard.visit(next)) {
            const BlockRef last = m_file.readBlock(operation, block);
            if (!isUserTableBlock(last)) return operation.fail(DataFileError::NotADataFile);
            next = addBlock(operation);
            if (next.isNull()) return false;
            packAddress(m_file.layout(), next, *last, kNextOffset);
            m_file.markDirty(last);
        }
        block = next;
    }
    return true;
}

bool UserTable::takeSlotIn(BlockAddress block, int32_t position) {
    for (uint16_t slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        if (fileOf(block).lockByte(block.withSlot(slot).bytePosition())) {
            m_slot = block.withSlot(slot);
            // The fifth slot of the third block gives 2 * kBlockSize + 5, so no two slots share a
            // number.
            m_userNumber = position * static_cast<int32_t>(kBlockSize) + slot;
            return true;
        }
    }
    return false;
}

BlockAddress UserTable::addBlock(Operation& operation) {
    const BlockRef block = m_file.allocateBlock(operation);
    if (!block) return {};
    setBlockType(*block, BlockType::UserTable);
    return block.address();
}

BlockAddress UserTable::nextBlock(BlockAddress address) {
    const BlockRef block = m_file.tryReadBlock(address);
    if (!isUserTableBlock(block)) return {};
    const BlockAddress next = unpackAddress(m_file.layout(), *block, kNextOffset);
    // The link counts only if it leads to another table block; a damaged one is treated as the end
    // of the chain.
    return isUserTableBlock(m_file.tryReadBlock(next)) ? next : BlockAddress{};
}

bool UserTable::hasOtherUsers() {
    CycleGuard guard;
    for (BlockAddress block = m_file.header().userTable; !block.isNull() && guard.visit(block);
         block = nextBlock(block)) {
        if (fileOf(block).isLockedByOthers(block.withSlot(kFirstSlot).bytePosition(), kLastSlot)) return true;
    }
    return false;
}

}  // namespace pardo
