#pragma once

#include <cstdint>
#include <string>

#include "externals/taskdeck/Job.h"

/// A trigger as one row of the trigger list: what rows 3 and 9 write and read, and what the schedule page edits.
namespace taskdeck {

enum TriggerColumn : unsigned {
    BeginColumn = 0,  ///< "YYYYMMDDHHmm"
    EndColumn,        ///< "YYYYMMDD"
    DurationColumn,
    IntervalColumn,
    HasEndDateColumn,
    KillAtEndColumn,
    DisabledColumn,
    TypeColumn,
    DaysIntervalColumn,
    WeeksIntervalColumn,
    DaysOfWeekColumn,
    DaysOfMonthColumn,
    MonthsColumn,
    WhichWeekColumn,
    DescriptionColumn,  ///< read only
    TriggerColumnCount,
};

/// The cells of one row, whatever holds them.
class TriggerRow {
public:
    virtual ~TriggerRow() = default;
    virtual std::string text(unsigned column) const = 0;
    /// The cell as a whole number, as the runtime converts it.
    virtual uint32_t number(unsigned column) const = 0;
    virtual void setText(unsigned column, const std::string& text) = 0;
};

/// Writes every column but those of the other trigger types, which keep what they held.
void writeTrigger(TriggerRow& row, const Trigger& trigger);
Trigger readTrigger(const TriggerRow& row);
/// What the scheduler refuses in a trigger record.
bool isValid(const Trigger& trigger);

}  // namespace taskdeck
