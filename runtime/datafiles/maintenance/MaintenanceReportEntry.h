#pragma once

#include "runtime/datafiles/format/BlockAddress.h"
#include "runtime/foundation/text/CountedString.h"

namespace pardo {

class DataFile;

/// What a line of the maintenance report is about.
enum class Finding : int32_t {
    EndOfCheck = 0,
    FreeSpaceWrong = 1,
    FreeCountCorrected = 2,
    ChainsBroken = 3,
    CountsCorrected = 4,
    SlotTableDamaged = 5,
    RecordTooShort = 6,
    PiecesBroken = 7,
    RecordDamaged = 8,
    IndexMarkedDamaged = 9,
    IndexPageFault = 10,
    EntryWithoutRecord = 11,
    RecordNotIndexed = 12,
    UnknownBlock = 13,
    ForeignBlockInChain = 14,
    Title = 15,
    Interrupted = 16,
    SlotTableExplanation = 17,
    RecordExplanation = 18,
    NumbersTooHigh = 19,
    RecordRenumbered = 20,
};

enum class FindingState : int32_t { Information, Open, Repaired, Rebuilt, Removed };

/// One line of the maintenance report. Which of the fields count depends on the type.
struct MaintenanceReportEntry {
    DataFile* file = nullptr;
    Finding type = Finding::EndOfCheck;
    uint32_t slot = 0;
    uint32_t index = 0;
    int32_t number = 0;
    int32_t secondNumber = 0;
    BlockAddress address;
    FindingState state = FindingState::Information;  ///< set by the report

    /// Whether an entry of this type starts as an open problem.
    bool isProblem() const;
    /// Whether a repair of what `mended` names also settles this entry. A null address there stands for every one.
    bool isSettledBy(const MaintenanceReportEntry& mended) const;
    FindingState stateAfterRepair() const;
    bool isOpen() const { return state == FindingState::Open; }
    /// The line as it is shown, with the names that the data file has now.
    CountedString text() const;
};

}  // namespace pardo
