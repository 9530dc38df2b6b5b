#pragma once

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/maintenance/Findings.h"

namespace pardo {

class Operation;

/// What a check of the records means for the indexes of the class.
struct RecordCheckResult {
    bool numbersTooHigh = false;  ///< so that two records may have been given the same one
    bool recordsChanged = false;  ///< a repair gave up records or emptied fields
};

/// Checks the record blocks of a class along their chains: the slot tables, the pieces of every record and of its
/// large values, and the counts and the last sequence number in the descriptor. A slot that does not exist is passed
/// over.
///
/// A repair gives up a block whose slot table is damaged and a record whose pieces are, and empties a field whose
/// large value is lost. Broken chains of blocks are only reported; checkStructure() mends them.
DataFileError checkClassRecords(Operation& caller, Findings& findings, uint32_t slot, RecordCheckResult& result);

}  // namespace pardo
