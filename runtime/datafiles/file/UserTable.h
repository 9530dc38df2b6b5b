#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/datafiles/blocks/BlockFile.h"

namespace pardo {

/// Tells which processes have a data file open shared. Nothing is written for that: each user locks one byte of a chain
/// of blocks, so the entry of a process ends with it. The first byte is the gate, which a process holds while it joins
/// and for as long as it has exclusive use. The gate is always taken before the whole-file lock.
class UserTable {
public:
    static constexpr size_t kNextOffset = 470;

    explicit UserTable(BlockFile& file) : m_file(file) {}

    /// Takes a user slot, making the table when the file has none. A read-only user of a file without a table, which
    /// nobody has ever shared, stays unregistered. `alone` says whether there are no other users; the gate is still
    /// held, so that this stays true until the caller calls unlockGate().
    DataFileError join(bool& alone);
    void leave();

    /// 0 when not registered.
    int32_t userNumber() const { return m_userNumber; }

    /// Takes the gate, if no other process has the file open.
    [[nodiscard]] bool lockOutOthers();
    void unlockGate();

private:
    bool createIfMissing(Operation& operation);
    bool lockGate();
    bool takeSlot(Operation& operation);
    bool takeSlotIn(BlockAddress block, int32_t position);
    BlockAddress addBlock(Operation& operation);
    BlockAddress nextBlock(BlockAddress address);
    bool hasOtherUsers();
    FileObject& fileOf(BlockAddress address) { return m_file.segments().file(address.segment); }

    BlockFile& m_file;
    BlockAddress m_gate;  ///< null unless it is held
    BlockAddress m_slot;
    int32_t m_userNumber = 0;
};

}  // namespace pardo
