#include "externals/taskdeck/JobState.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace taskdeck {
namespace {

/// How far a wake looks back for minutes that fell due while nothing woke the runner.
constexpr Minute kLongestCatchUp = 31 * 24 * 60;

constexpr size_t kAccountBufferSize = 4096;
constexpr Minute kSecondsPerMinute = 60;

/// In /proc/PID/stat, after the program's name: the state and the 18 fields before the start time.
constexpr int kFieldsBeforeStart = 19;

bool isEnabled(const Trigger& trigger) {
    return (trigger.flags & TriggerDisabled) == 0;
}

bool firesOnEvents(const Trigger& trigger) {
    return trigger.type == TriggerType::AtSystemStart || trigger.type == TriggerType::AtLogon;
}

}  // namespace

std::string ownerLogin() {
    std::array<char, kAccountBufferSize> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::to_string(::getuid());
    return found->pw_name;
}

std::optional<Minute> latestLoginMinute(const std::string& user, const std::filesystem::path& records) {
    if (::utmpname(records.empty() ? _PATH_UTMP : records.c_str()) != 0) return std::nullopt;
    std::optional<Minute> latest;
    ::setutent();
    while (const utmp* entry = ::getutent()) {
        if (entry->ut_type != USER_PROCESS) continue;
        if (std::string(entry->ut_user, ::strnlen(entry->ut_user, sizeof entry->ut_user)) != user) continue;
        const Minute minute = entry->ut_tv.tv_sec / kSecondsPerMinute;
        if (!latest || minute > *latest) latest = minute;
    }
    ::endutent();
    return latest;
}

uint64_t processStartOf(int32_t process) {
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return 0;
    // The program's name, in parentheses, may hold blanks and parentheses itself; the fields after it are plain.
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string skipped;
    for (int field = 0; field < kFieldsBeforeStart && fields >> skipped; ++field) {
    }
    uint64_t start = 0;
    return fields >> start ? start : 0;
}

bool isRunning(const Job& job) {
    if (job.runningProcess <= 0 || ::kill(job.runningProcess, 0) != 0) return false;
    // A store written before starts were recorded holds none.
    return job.processStart == 0 || processStartOf(job.runningProcess) == job.processStart;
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

Minute firstMinuteToWake(std::optional<Minute> lastWake, Minute now) {
    if (!lastWake || *lastWake > now) return now;
    return std::max(*lastWake + 1, now - kLongestCatchUp);
}

}  // namespace taskdeck
