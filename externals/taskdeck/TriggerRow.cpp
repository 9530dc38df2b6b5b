// A trigger as a row of the trigger list.
#include "externals/taskdeck/TriggerRow.h"

#include <cstdlib>

#include <fmt/format.h>

#include "externals/taskdeck/TriggerCalendar.h"

namespace taskdeck {
namespace {

constexpr size_t kTriggerTextLimit = 255;
constexpr uint32_t kHighestType = static_cast<uint32_t>(TriggerType::AtLogon);
constexpr uint32_t kHoursPerDay = 24;
constexpr uint32_t kMinutesPerHour = 60;
constexpr uint32_t kMonthsPerYear = 12;
constexpr uint32_t kLongestMonth = 31;

uint32_t flagOf(const Trigger& trigger, uint32_t flag) {
    return (trigger.flags & flag) != 0 ? 1 : 0;
}

void writeNumber(TriggerRow& row, unsigned column, uint32_t value) {
    row.setText(column, std::to_string(value));
}

/// The piece of a date text at a 1-based position, read as the standard library reads a number; 0 when missing.
uint32_t pieceOf(const std::string& text, size_t position, size_t length) {
    if (position - 1 >= text.size()) return 0;
    return static_cast<uint32_t>(std::atoi(text.substr(position - 1, length).c_str()));
}

}  // namespace

void writeTrigger(TriggerRow& row, const Trigger& t) {
    std::string description = describe(t);
    if (description.size() > kTriggerTextLimit) description.resize(kTriggerTextLimit);
    row.setText(DescriptionColumn, description);
    row.setText(BeginColumn, fmt::format("{:04}{:02}{:02}{:02}{:02}", t.beginYear, t.beginMonth, t.beginDay,
                                         t.startHour, t.startMinute));
    row.setText(EndColumn, fmt::format("{:04}{:02}{:02}", t.endYear, t.endMonth, t.endDay));
    writeNumber(row, DurationColumn, t.minutesDuration);
    writeNumber(row, IntervalColumn, t.minutesInterval);
    writeNumber(row, HasEndDateColumn, flagOf(t, HasEndDate));
    writeNumber(row, KillAtEndColumn, flagOf(t, KillAtDurationEnd));
    writeNumber(row, DisabledColumn, flagOf(t, TriggerDisabled));
    writeNumber(row, TypeColumn, static_cast<uint32_t>(t.type));
    switch (t.type) {
        case TriggerType::Daily: writeNumber(row, DaysIntervalColumn, t.daysInterval); break;
        case TriggerType::Weekly:
            writeNumber(row, WeeksIntervalColumn, t.weeksInterval);
            writeNumber(row, DaysOfWeekColumn, t.daysOfWeek);
            break;
        case TriggerType::MonthlyDate:
            writeNumber(row, DaysOfMonthColumn, t.daysOfMonth);
            writeNumber(row, MonthsColumn, t.months);
            break;
        case TriggerType::MonthlyDayOfWeek:
            writeNumber(row, WhichWeekColumn, t.whichWeek);
            writeNumber(row, DaysOfWeekColumn, t.daysOfWeek);
            writeNumber(row, MonthsColumn, t.months);
            break;
        default: break;
    }
}

Trigger readTrigger(const TriggerRow& row) {
    Trigger t;
    const std::string begin = row.text(BeginColumn);
    const std::string end = row.text(EndColumn);
    t.beginYear = pieceOf(begin, 1, 4);
    t.beginMonth = pieceOf(begin, 5, 2);
    t.beginDay = pieceOf(begin, 7, 2);
    t.startHour = pieceOf(begin, 9, 2);
    t.startMinute = pieceOf(begin, 11, 2);
    t.endYear = pieceOf(end, 1, 4);
    t.endMonth = pieceOf(end, 5, 2);
    t.endDay = pieceOf(end, 7, 2);
    t.minutesDuration = row.number(DurationColumn);
    t.minutesInterval = row.number(IntervalColumn);
    const auto isSet = [&](unsigned column) { return static_cast<int32_t>(row.number(column)) > 0; };
    const auto flagIf = [&](unsigned column, TriggerFlag flag) { return isSet(column) ? uint32_t{flag} : 0U; };
    t.flags = flagIf(HasEndDateColumn, HasEndDate) | flagIf(KillAtEndColumn, KillAtDurationEnd) |
              flagIf(DisabledColumn, TriggerDisabled);
    t.type = static_cast<TriggerType>(row.number(TypeColumn));
    switch (t.type) {
        case TriggerType::Daily: t.daysInterval = row.number(DaysIntervalColumn); break;
        case TriggerType::Weekly:
            t.weeksInterval = row.number(WeeksIntervalColumn);
            t.daysOfWeek = row.number(DaysOfWeekColumn);
            break;
        case TriggerType::MonthlyDate:
            t.daysOfMonth = row.number(DaysOfMonthColumn);
            t.months = row.number(MonthsColumn);
            break;
        case TriggerType::MonthlyDayOfWeek:
            t.whichWeek = row.number(WhichWeekColumn);
            t.daysOfWeek = row.number(DaysOfWeekColumn);
            t.months = row.number(MonthsColumn);
            break;
        default: break;
    }
    return t;
}

bool isValid(const Trigger& t) {
    const bool validDay =
        t.beginMonth >= 1 && t.beginMonth <= kMonthsPerYear && t.beginDay >= 1 && t.beginDay <= kLongestMonth;
    const bool validEnd = (t.flags & HasEndDate) == 0 || (t.endMonth >= 1 && t.endMonth <= kMonthsPerYear &&
                                                          t.endDay >= 1 && t.endDay <= kLongestMonth);
    const bool validRepetition = t.minutesInterval == 0 || t.minutesInterval <= t.minutesDuration;
    return static_cast<uint32_t>(t.type) <= kHighestType && validDay && validEnd && validRepetition &&
           t.startHour < kHoursPerDay && t.startMinute < kMinutesPerHour;
}

}  // namespace taskdeck
