#pragma once

#include <functional>
#include <map>

#include "runtime/datafiles/file/DirectoryRecords.h"
#include "runtime/datafiles/format/IndexHeader.h"
#include "runtime/datafiles/format/SlotDescriptor.h"

namespace pardo {

/// Every class and index of a data file, taken from the directory records themselves. The directories' indexes play no
/// part, since they are among the things that a check has yet to look at.
struct DirectoryListing {
    struct Slot {
        BlockAddress record;
        SlotDescriptor descriptor;
    };

    struct Index {
        BlockAddress record;
        uint32_t slot = 0;
        IndexHeader header;
    };

    /// What to do with a class whose old description cannot be converted.
    enum class Unconvertible { Fail, PassOver };

    std::map<uint32_t, Slot> slots;
    std::map<uint32_t, Index> indexes;

    /// Needs an operation that holds the lock. Classes from an older file are converted on the way, and everything is
    /// committed, so that the listing is that of the file. False with the error recorded: DirectoryIndexDamaged when a
    /// directory record is lost or cannot be read.
    [[nodiscard]] bool read(Operation& operation, DataFile& file, Unconvertible unconvertible = Unconvertible::Fail);
};

}  // namespace pardo
