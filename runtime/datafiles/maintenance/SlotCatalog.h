#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/file/DirectoryRecords.h"
#include "runtime/datafiles/oldformat/OldRecords.h"

namespace pardo {

/// What the directories of a data file say about its classes, which maintenance calls slots. The two directories are
/// slots themselves. Questions need no active operation; one that cannot be answered has recorded its error.

/// For each slot of an older file, its share of the blocks of slot-less pieces, which the classes use together.
using SlotUsageTable = std::array<int32_t, kLastOldSlot + 1>;

struct SlotInfo {
    std::string name;
    int fieldCount = 0;
    uint32_t recordCount = 0;
    uint32_t averageRecord = 0;
    uint32_t longestRecord = 0;
    int32_t blocks = 0;  ///< with its indexes; -1 when they are not counted
    bool usesLockedRecordList = false;
};

/// Loads the directory record of a slot into the buffer. False when there is none.
bool findSlot(Operation& operation, SlotRecord& record, uint32_t slot);

std::optional<SlotUsageTable> slotUsage(Operation& operation, DataFile& file);
/// Steps through the slots in the order of their names, from 0. At the end false, and `slot` is 0 again.
bool nextSlot(Operation& operation, DataFile& file, uint32_t& slot);
std::optional<SlotInfo> slotInfo(Operation& operation, DataFile& file, const SlotUsageTable& usage, uint32_t slot);
/// Empty when there is no such slot.
std::string slotName(Operation& operation, DataFile& file, uint32_t slot);
/// Case does not count, but a slot of exactly that name comes first. 0 when there is none.
uint32_t findSlotByName(Operation& operation, DataFile& file, std::string_view name);
/// The parts of the key, as in "(CITY,NAME)"; empty when there is no such index.
std::string indexDescription(Operation& operation, DataFile& file, uint32_t index);

/// Both work in the caller's operation or one of their own. ReadOnly; ClassRecordMissing when there is no such slot.
DataFileError renameSlot(Operation& caller, DataFile& file, uint32_t slot, std::string_view name);
/// Chooses whether the class's records are locked in the locked-record list or in its lock block.
DataFileError setSlotLockTable(Operation& caller, DataFile& file, uint32_t slot, bool useList);

}  // namespace pardo
