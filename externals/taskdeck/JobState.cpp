#include "externals/taskdeck/JobState.h"

#include <signal.h>

#include <algorithm>

namespace taskdeck {
namespace {

bool isEnabled(const Trigger& trigger) {
    return (trigger.flags & TriggerDisabled) == 0;
}

bool firesOnEvents(const Trigger& trigger) {
    return trigger.type == TriggerType::AtSystemStart || trigger.type == TriggerType::AtLogon;
}

}  // namespace

bool isRunning(const Job& job) {
    return job.runningProcess > 0 && ::kill(job.runningProcess, 0) == 0;
}

bool canRunAgain(const Job& job, Minute from) {
    return std::any_of(job.triggers.begin(), job.triggers.end(), [&](const Trigger& trigger) {
        return isEnabled(trigger) && (firesOnEvents(trigger) || nextDueMinute(trigger, from).has_value());
    });
}

JobStatus statusOf(const Job& job, Minute now) {
    if (isRunning(job)) return JobStatus::Running;
    if ((job.flags & JobDisabled) != 0) return JobStatus::Disabled;
    if (std::none_of(job.triggers.begin(), job.triggers.end(), isEnabled)) return JobStatus::NoValidTriggers;
    if (!canRunAgain(job, now)) return JobStatus::NoMoreRuns;
    if (!job.lastRun) return JobStatus::NotRunYet;
    if (job.terminated) return JobStatus::Terminated;
    return JobStatus::Ready;
}

}  // namespace taskdeck
