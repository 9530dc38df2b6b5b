// The trigger commands: read a job's triggers into a list, add one from a list's first row, delete one.
#include <cstdlib>
#include <string>

#include "externals/taskdeck/Commands.h"
#include "externals/taskdeck/TriggerCalendar.h"
#include "kesbase/foundation/log/Log.h"

namespace taskdeck {
namespace {

using kes::ext::CommandParameters;

constexpr int kTraceLevel = 2;
constexpr size_t kTriggerTextLimit = 255;
constexpr uint32_t kHighestType = static_cast<uint32_t>(TriggerType::AtLogon);
constexpr uint32_t kHoursPerDay = 24;
constexpr uint32_t kMinutesPerHour = 60;
constexpr uint32_t kMonthsPerYear = 12;
constexpr uint32_t kLongestMonth = 31;

enum Code : int32_t {
    TriggersNotFound = 3,
    AddNotFound = 25,
    AddRefused = 27,
    AddSaveFailed = 29,
    DeleteNotFound = 30,
    DeleteRefused = 31,
    DeleteSaveFailed = 33,
};

/// The trigger list's columns.
enum Column : unsigned {
    BeginColumn = 0,
    EndColumn,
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
    DescriptionColumn,
};

uint32_t flagOf(const Trigger& trigger, uint32_t flag) {
    return (trigger.flags & flag) != 0 ? 1 : 0;
}

void writeTrigger(KesCBList& list, unsigned row, const Trigger& t) {
    std::string description = describe(t);
    if (description.size() > kTriggerTextLimit) description.resize(kTriggerTextLimit);
    list.setValue(row, DescriptionColumn, KesString(description));
    list.setValue(
        row, BeginColumn,
        fmt::format("{:04}{:02}{:02}{:02}{:02}", t.beginYear, t.beginMonth, t.beginDay, t.startHour, t.startMinute)
            .c_str());
    list.setValue(row, EndColumn, fmt::format("{:04}{:02}{:02}", t.endYear, t.endMonth, t.endDay).c_str());
    setNumber(list, row, DurationColumn, t.minutesDuration);
    setNumber(list, row, IntervalColumn, t.minutesInterval);
    setNumber(list, row, HasEndDateColumn, flagOf(t, HasEndDate));
    setNumber(list, row, KillAtEndColumn, flagOf(t, KillAtDurationEnd));
    setNumber(list, row, DisabledColumn, flagOf(t, TriggerDisabled));
    setNumber(list, row, TypeColumn, static_cast<uint32_t>(t.type));
    switch (t.type) {
        case TriggerType::Daily: setNumber(list, row, DaysIntervalColumn, t.daysInterval); break;
        case TriggerType::Weekly:
            setNumber(list, row, WeeksIntervalColumn, t.weeksInterval);
            setNumber(list, row, DaysOfWeekColumn, t.daysOfWeek);
            break;
        case TriggerType::MonthlyDate:
            setNumber(list, row, DaysOfMonthColumn, t.daysOfMonth);
            setNumber(list, row, MonthsColumn, t.months);
            break;
        case TriggerType::MonthlyDayOfWeek:
            setNumber(list, row, WhichWeekColumn, t.whichWeek);
            setNumber(list, row, DaysOfWeekColumn, t.daysOfWeek);
            setNumber(list, row, MonthsColumn, t.months);
            break;
        default: break;
    }
}

/// The piece of a date text at a 1-based position, read as the standard library reads a number; 0 when missing.
uint32_t pieceOf(const std::string& text, size_t position, size_t length) {
    if (position - 1 >= text.size()) return 0;
    return static_cast<uint32_t>(std::atoi(text.substr(position - 1, length).c_str()));
}

Trigger triggerFromRow(KesCBList& list) {
    Trigger t;
    const std::string begin(KesString(list.getStringValue(0, BeginColumn)).bytes());
    const std::string end(KesString(list.getStringValue(0, EndColumn)).bytes());
    t.beginYear = pieceOf(begin, 1, 4);
    t.beginMonth = pieceOf(begin, 5, 2);
    t.beginDay = pieceOf(begin, 7, 2);
    t.startHour = pieceOf(begin, 9, 2);
    t.startMinute = pieceOf(begin, 11, 2);
    t.endYear = pieceOf(end, 1, 4);
    t.endMonth = pieceOf(end, 5, 2);
    t.endDay = pieceOf(end, 7, 2);
    t.minutesDuration = list.getLongValue(0, DurationColumn);
    t.minutesInterval = list.getLongValue(0, IntervalColumn);
    const auto isSet = [&](unsigned column) { return static_cast<int32_t>(list.getLongValue(0, column)) > 0; };
    const auto flagIf = [&](unsigned column, TriggerFlag flag) { return isSet(column) ? uint32_t{flag} : 0U; };
    t.flags = flagIf(HasEndDateColumn, HasEndDate) | flagIf(KillAtEndColumn, KillAtDurationEnd) |
              flagIf(DisabledColumn, TriggerDisabled);
    t.type = static_cast<TriggerType>(list.getLongValue(0, TypeColumn));
    switch (t.type) {
        case TriggerType::Daily: t.daysInterval = list.getLongValue(0, DaysIntervalColumn); break;
        case TriggerType::Weekly:
            t.weeksInterval = list.getLongValue(0, WeeksIntervalColumn);
            t.daysOfWeek = list.getLongValue(0, DaysOfWeekColumn);
            break;
        case TriggerType::MonthlyDate:
            t.daysOfMonth = list.getLongValue(0, DaysOfMonthColumn);
            t.months = list.getLongValue(0, MonthsColumn);
            break;
        case TriggerType::MonthlyDayOfWeek:
            t.whichWeek = list.getLongValue(0, WhichWeekColumn);
            t.daysOfWeek = list.getLongValue(0, DaysOfWeekColumn);
            t.months = list.getLongValue(0, MonthsColumn);
            break;
        default: break;
    }
    return t;
}

/// What the scheduler refuses in a trigger record.
bool isValid(const Trigger& t) {
    const bool validDay =
        t.beginMonth >= 1 && t.beginMonth <= kMonthsPerYear && t.beginDay >= 1 && t.beginDay <= kLongestMonth;
    const bool validEnd = (t.flags & HasEndDate) == 0 || (t.endMonth >= 1 && t.endMonth <= kMonthsPerYear &&
                                                          t.endDay >= 1 && t.endDay <= kLongestMonth);
    const bool validRepetition = t.minutesInterval == 0 || t.minutesInterval <= t.minutesDuration;
    return static_cast<uint32_t>(t.type) <= kHighestType && validDay && validEnd && validRepetition &&
           t.startHour < kHoursPerDay && t.startMinute < kMinutesPerHour;
}

}  // namespace

void getTriggers(RuntimeCallback cb) {
    KES_TRACE(kTraceLevel, "enter TriggerList");
    const CommandParameters parameters{cb};
    parameters.require(2);
    const Job job = lookUp(parameters, TriggersNotFound);
    KesCBList list = parameters.list(2);
    for (size_t row = 0; row < job.triggers.size(); ++row)
        writeTrigger(list, static_cast<unsigned>(row), job.triggers[row]);
    KES_TRACE(kTraceLevel, " leave TriggerList");
}

void addTrigger(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    Job job = lookUp(parameters, AddNotFound);
    KesCBList list = parameters.list(2);
    const Trigger trigger = triggerFromRow(list);
    if (!isValid(trigger)) fail(AddRefused, "Failed to set trigger to desired values");
    job.triggers.push_back(trigger);
    save(job, AddSaveFailed);
}

void deleteTrigger(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    Job job = lookUp(parameters, DeleteNotFound);
    const int16_t index = parameters.shortNumber(2).getValue();
    if (index < 0 || static_cast<size_t>(index) >= job.triggers.size()) fail(DeleteRefused, "Unable to delete trigger");
    job.triggers.erase(job.triggers.begin() + index);
    save(job, DeleteSaveFailed);
}

}  // namespace taskdeck
