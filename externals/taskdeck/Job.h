#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A scheduled job as the store keeps it: what to run, its settings, its triggers and what its last run left.
namespace taskdeck {

/// The trigger record's flags and work-item flags that this system acts on.
enum TriggerFlag : uint32_t { HasEndDate = 1, KillAtDurationEnd = 2, TriggerDisabled = 4 };
enum JobFlag : uint32_t { DeleteWhenDone = 2, JobDisabled = 4 };

enum class TriggerType : uint32_t {
    Once = 0,
    Daily,
    Weekly,
    MonthlyDate,
    MonthlyDayOfWeek,
    OnIdle,
    AtSystemStart,
    AtLogon
};

/// When a job is due, with the fields of the scheduler's trigger record. In the masks bit 0 is Sunday, day 1 and
/// January; week 5 of a month is its last.
struct Trigger {
    uint32_t beginYear = 0, beginMonth = 0, beginDay = 0;
    uint32_t endYear = 0, endMonth = 0, endDay = 0;
    uint32_t startHour = 0, startMinute = 0;
    uint32_t minutesDuration = 0;  ///< the span in which the start repeats
    uint32_t minutesInterval = 0;  ///< between repeated starts; 0 starts once
    uint32_t flags = 0;
    TriggerType type = TriggerType::Once;
    uint32_t daysInterval = 0;   ///< daily
    uint32_t weeksInterval = 0;  ///< weekly
    uint32_t daysOfWeek = 0;     ///< weekly and monthly by day of the week
    uint32_t daysOfMonth = 0;    ///< monthly by date
    uint32_t months = 0;         ///< both monthly kinds
    uint32_t whichWeek = 0;      ///< monthly by day of the week

    bool operator==(const Trigger&) const = default;
};

/// A moment to the millisecond in local time, as the job list shows it; all zeros for none.
struct LocalTime {
    uint32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

struct Job {
    std::string name;  ///< bytes, as the caller gave them
    std::string program;
    std::string parameters;
    std::string folder;
    std::string comment;
    std::string creator;
    uint32_t flags = DeleteWhenDone;
    // Stored for the caller; the runner does not act on these.
    uint32_t idleMinutes = 0, idleDeadline = 0;
    uint32_t retryCount = 0, retryInterval = 0;
    uint32_t priority = 0, taskFlags = 0;
    uint32_t maxRunTime = 0xFFFFFFFF;  ///< milliseconds; all bits set means no limit
    std::vector<Trigger> triggers;

    // What runs left.
    std::optional<LocalTime> lastRun;
    int32_t exitCode = 0;
    int32_t runningProcess = 0;  ///< the running process's id, which is also its group's; 0 when none runs
    uint64_t processStart = 0;   ///< when that process started, so that a later one with its id is not taken for it
    bool terminated = false;     ///< ended by Job Terminate, until the next run starts
};

}  // namespace taskdeck
