/*
 * Lets a command maintain a data file with no more than its handle: the calls fetch the current
 * record context where one is needed and pass the work on. Slot and index names leave through the
 * outbound map and enter through the inbound one. Analysing, checking and asking for obstacles are
 * calls of their own, so a caller that wants them before a change has to make them first.
 */
#pragma once

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/context/Translation.h"
#include "runtime/datafiles/maintenance/ClassDeletion.h"
#include "runtime/datafiles/maintenance/FileCheck.h"
#include "runtime/datafiles/maintenance/MaintenanceReport.h"
#include "runtime/datafiles/maintenance/Redefinition.h"
#include "runtime/datafiles/maintenance/SegmentMaintenance.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"

/// The maintenance of an open data file, in the current record context and with names translated on request. The
/// functions that they call say what each does; those that need neither a context nor a name are called directly.
namespace pardo {

// Slots.

/// The table is left alone after an error.
DataFileError dataFileSlotUsage(DataFileHandle& handle, SlotUsageTable& table);
// Needs the usage table that dataFileSlotUsage fills. Without a slot to describe, the result is
// empty and nothing is translated.
std::optional<SlotInfo> dataFileSlotInfo(DataFileHandle& handle, const SlotUsageTable& usage, uint32_t slot,
                                         Translate translate = Translate::No);
// With the default Translate::No the name comes back unmapped.
CountedString dataFileSlotName(DataFileHandle& handle, uint32_t slot, Translate translate = Translate::No);
// For callers that have the data file but no handle; dataFileSlotName ends here too.
CountedString dataFileObjectSlotName(DataFile& file, uint32_t slot, Translate translate = Translate::No);
CountedString dataFileIndexDescription(DataFileHandle& handle, uint32_t index, Translate translate = Translate::No);
// A name that was read with Translate::Yes is in the outer form, so it needs Translate::Yes here
// as well.
uint32_t dataFileFindSlotByName(DataFileHandle& handle, std::string_view name, Translate translate = Translate::No);
// The new name takes the same way in as a name that is searched for, so both have the same form
// when they are compared.
DataFileError dataFileRenameSlot(DataFileHandle& handle, uint32_t slot, std::string_view name,
                                 Translate translate = Translate::No);

/// Whether the slot is marked as built in, as the two directories are.
bool dataFileSlotFlag(DataFileHandle& handle, uint32_t slot);

// The slot is passed on by reference, so that the result can serve as the condition of a loop over
// the slots.
inline bool dataFileNextSlot(DataFileHandle& handle, uint32_t& slot) {
    return nextSlot(currentRecordContext(), handle.dataFile(), slot);
}

inline DataFileError dataFileSetSlotLockTable(DataFileHandle& handle, uint32_t slot, bool useList) {
    return setSlotLockTable(currentRecordContext(), handle.dataFile(), slot, useList);
}

// The list belongs to the caller.
inline std::unique_ptr<DefinitionList> dataFileSlotDefinitions(DataFile& file, uint32_t slot) {
    return classStoredDefinitions(currentRecordContext(), file, slot);
}

// Classes and their indexes.

inline DataFileError dataFileCheckSlotsDeletable(DataFileHandle& handle, std::span<const uint32_t> slots,
                                                 SlotConnection& obstacle) {
    // The connection in the way can be learnt only here, since dataFileDeleteSlots has no
    // parameter for it.
    return checkSlotsDeletable(currentRecordContext(), handle.dataFile(), slots, obstacle);
}

// The slots go over together in one call, not one after another.
inline DataFileError dataFileDeleteSlots(DataFileHandle& handle, std::span<const uint32_t> slots) {
    return deleteSlots(currentRecordContext(), handle.dataFile(), slots);
}

inline DataFileError dataFileAnalyseDefinitionChange(DataFileHandle& handle, uint32_t slot,
                                                     const NewDefinitions& wanted, ChangeAnalysis& analysis) {
    // The same wanted definitions can go to dataFileChangeClassDefinitions afterwards, with a
    // level chosen from the analysis.
    return analyseDefinitionChange(currentRecordContext(), handle.dataFile(), slot, wanted, analysis);
}

inline DataFileError dataFileChangeClassDefinitions(DataFileHandle& handle, uint32_t slot, const NewDefinitions& wanted,
                                                    ChangeLevel requested = ChangeLevel::AsNeeded) {
    return changeDefinitions(currentRecordContext(), handle.dataFile(), slot, wanted, requested);
}

// This and the three index functions below go through DataFile::changeClass: a read-only file
// gives ReadOnly, and a slot without a class gives NoSuchClass.
inline DataFileError dataFileConvertOlderLayout(DataFileHandle& handle, uint32_t slot) {
    return handle.dataFile().convertOlderLayout(currentRecordContext(), slot);
}

// Indexes whose first column is the sequence number stay. The others lose their pages and are
// marked for rebuilding, so a rebuild has to follow before they are of use again.
inline DataFileError dataFileClearIndexes(DataFileHandle& handle, uint32_t slot) {
    return handle.dataFile().clearIndexes(currentRecordContext(), slot);
}

// Takes only the indexes that are not being maintained; if there are none, the result is None and
// nothing is rebuilt.
inline DataFileError dataFileRebuildDamagedIndexes(DataFileHandle& handle, uint32_t slot) {
    return handle.dataFile().rebuildDamagedIndexes(currentRecordContext(), slot);
}

// Unlike dataFileRebuildDamagedIndexes, this does not pick indexes by their state first.
inline DataFileError dataFileRebuildAll(DataFileHandle& handle, uint32_t slot, RebuildOptions options = {}) {
    return handle.dataFile().rebuildIndexes(currentRecordContext(), slot, options);
}

// The whole file.

inline DataFileError dataFileCheck(DataFileHandle& handle, const CheckRequest& request) {
    return check(currentRecordContext(), handle.dataFile(), request);
}

inline DataFileError dataFileCheckDirectories(DataFileHandle& handle) {
    return checkDirectories(currentRecordContext(), handle.dataFile());
}

inline DataFileError dataFileRepairFromReport(DataFileHandle& handle) {
    return repairFromReport(currentRecordContext(), handle.dataFile());
}

inline DataFileError dataFileRepairStructure(DataFileHandle& handle, uint32_t& freeBlocks) {
    return repairStructure(currentRecordContext(), handle.dataFile(), freeBlocks);
}

// The answer comes from what the report holds about this data file; no check is started. The
// entries go when the DataFile object is destroyed.
inline bool dataFileHasNoOpenProblems(const DataFileHandle& handle) {
    return maintenanceReport().hasNoOpenProblems(handle.dataFile());
}

// Segments. Names come from the system, so they may be translated as they enter.

inline uint16_t dataFileSegmentCount(const DataFileHandle& handle) {
    return segmentCount(handle.dataFile());
}

// DataFile counts its segments from 1.
inline uint32_t dataFileSegmentSize(const DataFileHandle& handle, uint16_t segment) {
    return segmentSize(handle.dataFile(), segment);
}

inline FileObject dataFileSegmentFile(const DataFileHandle& handle, uint16_t segment) {
    return segmentFileRecord(handle.dataFile(), segment);
}

inline bool dataFileCanAddSegment(const DataFileHandle& handle) {
    return canAddSegment(handle.dataFile());
}

// The result holds at most 255 characters, also when the whole path is asked for.
inline CountedString dataFileObjectSegmentName(const DataFile& file, uint16_t segment, bool wholePath,
                                               Translate translate = Translate::No) {
    return incomingName(segmentFileName(file, segment, wholePath), translate);
}

inline CountedString dataFileSegmentName(const DataFileHandle& handle, uint16_t segment, bool wholePath,
                                         Translate translate = Translate::No) {
    return dataFileObjectSegmentName(handle.dataFile(), segment, wholePath, translate);
}

inline StorageSizes dataFileSpaceUsage(DataFileHandle& handle) {
    return storageSizes(currentRecordContext(), handle.dataFile());
}

// The size is passed on by reference, so the caller's variable may hold another value afterwards;
// dataFileAddSegment takes its size by value.
inline DataFileError dataFileExtendSegment(DataFileHandle& handle, uint16_t segment, uint32_t& size) {
    return extendSegment(currentRecordContext(), handle.dataFile(), segment, size);
}

inline DataFileError dataFileAddSegment(DataFileHandle& handle, uint32_t size, const Folder& folder = {},
                                        std::string_view namePrefix = {}) {
    return addSegment(currentRecordContext(), handle.dataFile(), size, folder, namePrefix);
}

// Segments are numbered without gaps: DataFile walks them from 1 and stops at the first number
// that is missing, so a gap would hide those behind it.
inline DataFileError dataFileRemoveLastSegment(DataFileHandle& handle, uint16_t segment) {
    return removeLastSegment(currentRecordContext(), handle.dataFile(), segment);
}

}  // namespace pardo
