#pragma once

#include <vector>

#include "runtime/datafiles/blocks/Operation.h"
#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

class FileClass;

/// The record locks that this process holds in one file class. Other processes see them either as entries of the
/// locked-record list or as byte locks in the class's lock block, where 510 positions serve all records.
class RecordLocks {
public:
    explicit RecordLocks(FileClass& fileClass) : m_class(fileClass) {}

    bool isHeld(BlockAddress record) const;

    /// Never waits for the record. Locked, which is not recorded, when another process holds it.
    DataFileError lockRecord(Operation& operation, BlockAddress record);
    void unlockRecord(Operation& operation, BlockAddress record);

private:
    struct Held {
        BlockAddress record;
        BlockAddress lockByte;  ///< null unless the lock is a byte lock
        bool listed = false;
    };

    DataFileError makeLockBlock(Operation& caller);
    bool holdsByte(BlockAddress lockByte) const;

    FileClass& m_class;
    std::vector<Held> m_held;
};

}  // namespace pardo
