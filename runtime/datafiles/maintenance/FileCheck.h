#pragma once

#include <vector>

#include "runtime/datafiles/file/DataFile.h"

namespace pardo {

/// Checking and repairing a data file; see docs/check-and-repair.md. Findings go into the maintenanceReport(). Every
/// operation holds the whole-file lock throughout and commits as it goes, in the caller's operation or one of its own,
/// and gives ReadOnly in such a file. Declined means that problems were found and are still there.

struct CheckRequest {
    std::vector<uint32_t> slots;  ///< whose records and indexes are meant
    bool structure = true;
    bool records = true;
    bool indexes = true;
    bool repair = false;
};

/// UserBreak when the user broke a check off; a repair runs to its end.
DataFileError check(Operation& caller, DataFile& file, const CheckRequest& request);

/// The quick check: reports the damage that everyday work has come across and marked in the file.
DataFileError checkDirectories(Operation& caller, DataFile& file);

/// Repairs what the open entries of the report say about this file.
DataFileError repairFromReport(Operation& caller, DataFile& file);

/// Repairs the structure without reporting, and gives the number of free blocks that there are afterwards.
DataFileError repairStructure(Operation& caller, DataFile& file, uint32_t& freeBlocks);

}  // namespace pardo
