#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "externals/taskdeck/Job.h"
#include "externals/taskdeck/TriggerCalendar.h"

namespace taskdeck {

/// The scheduler's status codes of a job.
enum class JobStatus : uint32_t {
    Ready = 0x00041300,
    Running = 0x00041301,
    Disabled = 0x00041302,
    NotRunYet = 0x00041303,
    NoMoreRuns = 0x00041304,
    Scheduled = 0x00041305,
    Terminated = 0x00041306,
    NoValidTriggers = 0x00041307,
};

/// The login of the store's owner, as whom every job runs; its number when it has no name.
std::string ownerLogin();

/// The minute of the latest login of `user` that the login records hold: the system's, or those of the file given.
std::optional<Minute> latestLoginMinute(const std::string& user, const std::filesystem::path& records = {});

/// When the process started, in the kernel's clock ticks since boot; 0 when there is no such process.
uint64_t processStartOf(int32_t process);

/// Whether the process of the job's last run still lives: its id names a process that started when that one did.
bool isRunning(const Job& job);

/// Whether any enabled trigger can start the job from `from` on; system start and logon always can again.
bool canRunAgain(const Job& job, Minute from);

JobStatus statusOf(const Job& job, Minute now);

/// The first minute whose due starts a wake at `now` makes: the one after the last wake, at most a month back; the
/// wake's own when there was none or the last lies ahead (the clock went back); after `now` when the last wake was at
/// `now`, which has started what was due then already.
Minute firstMinuteToWake(std::optional<Minute> lastWake, Minute now);

}  // namespace taskdeck
