#pragma once

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/maintenance/Findings.h"

namespace pardo {

class Operation;

/// Checks or repairs a data file above the level of records: that every block is somebody's, the free space, the
/// chains of each class's record blocks, the counts of blocks and pages, and the indexes of the two directories.
///
/// A check corrects only counts. A repair keeps the header marked damaged until it is done. Neither changes a block
/// when a directory record is lost or unreadable, which gives DirectoryIndexDamaged.
DataFileError checkStructure(Operation& caller, Findings& findings);

}  // namespace pardo
