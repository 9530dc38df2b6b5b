// The job commands: list, run, stop, create, configure and delete the jobs of the store.
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <system_error>
#include <thread>

#include "externals/taskdeck/Commands.h"
#include "externals/taskdeck/JobState.h"
#include "externals/taskdeck/TriggerCalendar.h"
#include "kesbase/foundation/log/Log.h"
#include "platform/Process.h"

namespace taskdeck {
namespace {

using kes::ext::CommandParameters;

constexpr int kTraceLevel = 2;
constexpr size_t kMaxRunTimes = 1440;
constexpr size_t kSettingsColumns = 17;
constexpr const char* kRunOption = "--run";

enum Code : int32_t {
    RunTimesNotFound = 8,
    RunTimesFailed = 9,
    RunNotFound = 10,
    RunFailed = 11,
    TerminateNotFound = 12,
    TerminateFailed = 13,
    CreateFailed = 14,
    CreateSaveFailed = 24,
    SettingsColumns = 34,
    SettingsNotFound = 35,
    SettingsSaveFailed = 44,
    DeleteFailed = 45,
};

/// The job list's columns.
enum Column : unsigned {
    NameColumn = 0,
    StatusColumn,
    CommentColumn,
    ProgramColumn,
    AccountColumn,
    CreatorColumn,
    NextRunColumn,
    LastRunColumn,
    IdleMinutesColumn,
    IdleDeadlineColumn,
    RetryCountColumn,
    RetryIntervalColumn,
    ExitCodeColumn,
    FlagsColumn,
    MaxRunTimeColumn,
    PriorityColumn,
    TaskFlagsColumn,
};

const char* statusText(JobStatus status) {
    switch (status) {
        case JobStatus::Ready: return "Ready";
        case JobStatus::Running: return "Running";
        case JobStatus::Disabled: return "Disabled";
        case JobStatus::NotRunYet: return "Not run yet";
        case JobStatus::NoMoreRuns: return "No more runs";
        case JobStatus::Scheduled: return "Scheduled";
        case JobStatus::Terminated: return "Terminated";
        case JobStatus::NoValidTriggers: return "No valid triggers";
    }
    return "Unknown";
}

void writeJob(KesCBList& list, unsigned row, const Job& job, Minute now) {
    const std::optional<Minute> next = nextDueMinute(job.triggers, now);
    list.setValue(row, NameColumn, KesString(job.name));
    list.setValue(row, ProgramColumn, KesString(job.program));
    list.setValue(row, StatusColumn, statusText(statusOf(job, now)));
    list.setValue(row, CommentColumn, KesString(job.comment));
    list.setValue(row, CreatorColumn, KesString(job.creator));
    list.setValue(row, AccountColumn, KesString(ownerLogin()));
    list.setValue(row, NextRunColumn, KesString(timeText(next ? localTimeOf(*next) : LocalTime{})));
    list.setValue(row, LastRunColumn, KesString(timeText(job.lastRun.value_or(LocalTime{}))));
    setNumber(list, row, IdleMinutesColumn, job.idleMinutes);
    setNumber(list, row, IdleDeadlineColumn, job.idleDeadline);
    setNumber(list, row, RetryCountColumn, job.retryCount);
    setNumber(list, row, RetryIntervalColumn, job.retryInterval);
    setNumber(list, row, ExitCodeColumn, static_cast<uint32_t>(job.exitCode));
}

std::vector<Minute> pastRunTimes(const Job& job) {
    const Minute from = minuteOf({.year = 2000, .month = 1, .day = 1});
    const Minute to = currentMinute() + 1;
    std::set<Minute> times;
    for (const Trigger& trigger : job.triggers) {
        for (const Minute minute : dueMinutes(trigger, from, to, kMaxRunTimes)) times.insert(minute);
    }
    std::vector<Minute> ordered(times.begin(), times.end());
    if (ordered.size() > kMaxRunTimes) ordered.resize(kMaxRunTimes);
    return ordered;
}

/// Starts the runner on the job, which runs and watches it; nobody else waits for the runner's end.
bool startRun(const Job& job) {
    try {
        const pid_t runner = platform::startInOwnSession({runnerProgram().string(), kRunOption, job.name});
        std::thread([runner] { ::waitpid(runner, nullptr, 0); }).detach();
        return true;
    } catch (const std::system_error& error) {
        KES_LOG_ERROR("Cannot start the job runner: %s", error.what());
        return false;
    }
}

std::string textOf(const CommandParameters& parameters, unsigned k) {
    return std::string(parameters.textValue(k).bytes());
}

}  // namespace

std::string timeText(const LocalTime& t) {
    return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}{:04}", t.year, t.month, t.day, t.hour, t.minute, t.second,
                       t.millisecond);
}

void jobList(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    KES_TRACE(kTraceLevel, "enter joblist");
    KES_TRACE(kTraceLevel, "get enumerator");
    KesCBList list = parameters.list(1);
    const Minute now = currentMinute();
    unsigned row = 0;
    for (const JobStore::Entry& entry : store().list()) {
        if (entry.job) {
            writeJob(list, row++, *entry.job, now);
            continue;
        }
        KES_LOG_WARN("The job '%s' cannot be read", entry.name);
        list.setValue(row, NameColumn, KesString(entry.name));
        list.setValue(row++, StatusColumn, "Unknown");
    }
    KES_TRACE(kTraceLevel, "leave joblist");
}

void runTimes(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    const Job job = lookUp(parameters, RunTimesNotFound);
    KesCBList list = parameters.list(2);
    unsigned row = 0;
    for (const Minute minute : pastRunTimes(job)) list.setValue(row++, 0, KesString(timeText(localTimeOf(minute))));
}

void runJob(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    if (!startRun(lookUp(parameters, RunNotFound))) fail(RunFailed, "Failed to run task");
}

void terminateJob(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    const Job job = lookUp(parameters, TerminateNotFound);
    if (!isRunning(job) || ::kill(-job.runningProcess, SIGTERM) != 0) fail(TerminateFailed, "Failed to terminate task");
    try {
        store().update(job.name, [](Job& stored) { stored.terminated = true; });
    } catch (const StoreError& error) {
        KES_LOG_ERROR("%s", error.what());
    }
}

void createJob(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(7);
    Job job;
    job.name = textOf(parameters, 1);
    job.program = textOf(parameters, 2);
    job.parameters = textOf(parameters, 3);
    job.folder = textOf(parameters, 4);
    job.comment = textOf(parameters, 7);
    job.creator = ownerLogin();
    // No accounts here: the user and the password of parameters 5 and 6 are not kept.
    job.flags = parameters.count() >= 8 ? static_cast<uint32_t>(parameters.longNumber(8).getValue()) : DeleteWhenDone;
    if (job.name.empty()) fail(CreateFailed, "Unable to create task. Please check your settings.");
    if (store().find(job.name)) fail(CreateFailed, "A task with this name already exists.");
    if (const std::string reason = ensureWake(); !reason.empty()) {
        KES_LOG_ERROR("The job runner cannot be woken: %s", reason);
        fail(CreateFailed, "Create New Task failure");
    }
    bool created = false;
    try {
        created = store().create(job);
    } catch (const StoreError& error) {
        KES_LOG_ERROR("%s", error.what());
        fail(CreateSaveFailed, "Could not save object");
    }
    if (!created) fail(CreateFailed, "A task with this name already exists.");
}

void setSettings(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    KesCBList list = parameters.list(2);
    if (list.getNoOfColumns() < kSettingsColumns) fail(SettingsColumns, "List does not contain enough columns");
    const Job job = lookUp(parameters, SettingsNotFound);
    const auto setFromList = [&](Job& stored) {
        stored.retryCount = list.getLongValue(0, RetryCountColumn);
        stored.retryInterval = list.getLongValue(0, RetryIntervalColumn);
        stored.flags = list.getLongValue(0, FlagsColumn);
        stored.idleMinutes = list.getLongValue(0, IdleMinutesColumn);
        stored.idleDeadline = list.getLongValue(0, IdleDeadlineColumn);
        stored.maxRunTime = list.getLongValue(0, MaxRunTimeColumn);
        stored.priority = list.getLongValue(0, PriorityColumn);
        stored.taskFlags = list.getLongValue(0, TaskFlagsColumn);
    };
    change(job.name, setFromList, SettingsSaveFailed);
}

void deleteJob(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    bool removed = false;
    try {
        removed = store().removeIgnoringCase(textOf(parameters, 1));
    } catch (const StoreError& error) {
        KES_LOG_ERROR("%s", error.what());
    }
    if (!removed) fail(DeleteFailed, "Unable to delete job");
}

}  // namespace taskdeck
