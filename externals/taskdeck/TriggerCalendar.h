#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "externals/taskdeck/Job.h"

/// When triggers start their jobs. Triggers read in local time; moments are whole minutes since the epoch. The one
/// calculator that the runner, the job list, the run times and the status all use.
namespace taskdeck {

using Minute = int64_t;

Minute currentMinute();
/// The local time of a minute, and the minute of a local time (its seconds dropped).
LocalTime localTimeOf(Minute minute);
/// The moment, to the millisecond.
LocalTime localTimeNow();
Minute minuteOf(const LocalTime& time);

/// The minutes in [from, to) at which the trigger starts its job, in order, at most `limit` of them. Triggers that
/// fire on events rather than times (idle, system start, logon) and disabled ones have none.
std::vector<Minute> dueMinutes(const Trigger& trigger, Minute from, Minute to, size_t limit);

/// The first minute from `from` on at which the trigger starts its job; none when it never can again.
std::optional<Minute> nextDueMinute(const Trigger& trigger, Minute from);
/// The same over all of the job's triggers.
std::optional<Minute> nextDueMinute(const std::vector<Trigger>& triggers, Minute from);

/// Where the run that the trigger started at `start` ends, for a trigger that ends its runs there.
std::optional<Minute> durationEnd(const Trigger& trigger, Minute start);

/// The trigger as a sentence, such as "At 03:04 every day, starting 2006-01-02".
std::string describe(const Trigger& trigger);

}  // namespace taskdeck
