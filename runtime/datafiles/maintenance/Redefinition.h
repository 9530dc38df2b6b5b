#pragma once

#include <memory>

#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/maintenance/DefinitionChanges.h"

namespace pardo {

/// Making a stored class follow new definitions. The two operations work in the caller's operation or one of their
/// own, and give ReadOnly and NoSuchClass.

struct ChangeAnalysis {
    ChangeLevel level = ChangeLevel::None;
    bool needsRewrite = false;
    bool hasOlderLayout = false;
    bool recordsDamaged = false;
    bool hasIndexWithPageFault = false;
    bool hasIndexWithFailedInsertion = false;
};

DataFileError analyseDefinitionChange(Operation& caller, DataFile& file, uint32_t slot, const NewDefinitions& wanted,
                                      ChangeAnalysis& analysis);

/// Goes as deep as `requested` or as the change needs, whichever is more, and does all of it or nothing. Only
/// DefinitionsOnly is never raised: it leaves records and indexes alone, and so each field keeps its stored form.
/// NoSequenceIndex, IndexDamaged or RecordGone when not every record can be reached and read for converting; Declined
/// when a new index lacks records that are unreadable.
DataFileError changeDefinitions(Operation& caller, DataFile& file, uint32_t slot, const NewDefinitions& wanted,
                                ChangeLevel requested = ChangeLevel::AsNeeded);

/// Analyses the change and carries it out as deep as it needs; a change that leaves records and indexes alone still
/// stores the new names and descriptions. Nothing is done when the definitions are the same.
DataFileError followDefinitions(Operation& caller, DataFile& file, uint32_t slot, const NewDefinitions& wanted);

/// The stored definitions of an open class with the indexes that it has now. Null when the class is not open, or with
/// the error recorded.
std::unique_ptr<DefinitionList> classStoredDefinitions(Operation& operation, DataFile& file, uint32_t slot);

}  // namespace pardo
