// The job runner. Without arguments it makes one wake at the current minute; "--now YYYY-MM-DDTHH:MM" makes one as
// at that minute; "--run NAME [--until MINUTE]" runs the job and watches it to its end.
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "externals/taskdeck/JobState.h"
#include "externals/taskdeck/JobStore.h"
#include "externals/taskdeck/Launch.h"
#include "externals/taskdeck/TriggerCalendar.h"
#include "kesbase/foundation/log/Log.h"
#include "platform/Path.h"
#include "platform/Process.h"

namespace {

using namespace taskdeck;
using namespace std::chrono;

constexpr int kUsageStatus = 2;
constexpr int kFailureStatus = 1;
constexpr int kNotStartedCode = 127;
constexpr int kSignalCodeBase = 128;
constexpr uint32_t kUnlimitedRunTime = 0xFFFFFFFF;
constexpr auto kStopGrace = seconds(10);
constexpr const char* kNowFormat = "%d-%d-%dT%d:%d";

std::optional<Minute> parseMinute(const std::string& text) {
    LocalTime time;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%u-%u-%uT%u:%u%c", &time.year, &time.month, &time.day, &time.hour, &time.minute,
                    &rest) != 5)
        return std::nullopt;
    return minuteOf(time);
}

/// The minute at which this machine started, from the kernel's boot time.
Minute bootMinute() {
    std::ifstream status("/proc/stat");
    for (std::string key; status >> key;) {
        if (key == "btime") {
            int64_t seconds = 0;
            status >> seconds;
            return seconds / 60;
        }
    }
    return 0;
}

/// When a trigger of the job wants it started in this wake: the minute it fell due, if it has one.
struct Start {
    std::optional<Minute> due;
    const Trigger* trigger;
};

std::optional<Start> dueStart(const Job& job, Minute from, Minute now, std::optional<Minute> lastWake) {
    const Minute boot = bootMinute();
    const std::optional<Minute> login = latestLoginMinute(ownerLogin());
    for (const Trigger& trigger : job.triggers) {
        if ((trigger.flags & TriggerDisabled) != 0) continue;
        const std::vector<Minute> due = dueMinutes(trigger, from, now + 1, 1);
        if (!due.empty()) return Start{due.front(), &trigger};
        const bool firstSinceBoot = trigger.type == TriggerType::AtSystemStart && (!lastWake || *lastWake < boot);
        const bool firstSinceLogin = trigger.type == TriggerType::AtLogon && login && (!lastWake || *lastWake < *login);
        if (firstSinceBoot || firstSinceLogin) return Start{std::nullopt, &trigger};
    }
    return std::nullopt;
}

void startWatcher(const Job& job, const Start& start) {
    std::vector<std::string> arguments = {platform::programPath().string(), "--run", job.name};
    if (const std::optional<Minute> end = start.due ? durationEnd(*start.trigger, *start.due) : std::nullopt) {
        arguments.emplace_back("--until");
        arguments.push_back(std::to_string(*end));
    }
    try {
        platform::startInOwnSession(arguments);
    } catch (const std::system_error& error) {
        KES_LOG_WARN("Cannot start the watcher of '%s': %s", job.name, error.what());
    }
}

int wake(Minute now) {
    const JobStore store;
    const StoreLock turn = store.awaitWakeTurn();
    const std::optional<Minute> last = store.lastWake();
    const Minute from = firstMinuteToWake(last, now);
    for (const JobStore::Entry& entry : store.list()) {
        if (!entry.job) {
            KES_LOG_WARN("The job '%s' cannot be read", entry.name);
            continue;
        }
        const Job& job = *entry.job;
        if ((job.flags & JobDisabled) != 0 || isRunning(job)) continue;
        if (const std::optional<Start> start = dueStart(job, from, now, last)) startWatcher(job, *start);
    }
    store.setLastWake(now);
    return 0;
}

/// Waits for the process's end until the deadline; false when it is still running then.
bool awaitEnd(int descriptor, std::optional<steady_clock::time_point> deadline) {
    pollfd entry{.fd = descriptor, .events = POLLIN, .revents = 0};
    for (;;) {
        const int timeout = deadline ? static_cast<int>(std::max<int64_t>(
                                           0, duration_cast<milliseconds>(*deadline - steady_clock::now()).count()))
                                     : -1;
        const int ready = ::poll(&entry, 1, timeout);
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true;
    }
}

int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return kSignalCodeBase + WTERMSIG(status);
    return status;
}

/// Watches the job's process to its end, which comes at the latest at the deadline; its exit code.
int watch(pid_t process, std::optional<steady_clock::time_point> deadline) {
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, process, 0));
    if (descriptor >= 0 && !awaitEnd(descriptor, deadline)) {
        ::kill(-process, SIGTERM);
        if (!awaitEnd(descriptor, steady_clock::now() + kStopGrace)) ::kill(-process, SIGKILL);
    }
    if (descriptor >= 0) ::close(descriptor);
    int status = 0;
    while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {
    }
    return exitCodeOf(status);
}

std::optional<steady_clock::time_point> deadlineOf(const Job& job, std::optional<Minute> until) {
    std::optional<steady_clock::time_point> deadline;
    if (job.maxRunTime != kUnlimitedRunTime && job.maxRunTime != 0)
        deadline = steady_clock::now() + milliseconds(job.maxRunTime);
    if (until) {
        const auto left = minutes(*until) - duration_cast<milliseconds>(system_clock::now().time_since_epoch());
        const auto end = steady_clock::now() + left;
        if (!deadline || end < *deadline) deadline = end;
    }
    return deadline;
}

int run(const std::string& name, std::optional<Minute> until) {
    const JobStore store;
    const std::optional<Job> job = store.find(name);
    if (!job) {
        KES_LOG_WARN("There is no job '%s' to run", name);
        return kFailureStatus;
    }
    std::vector<std::string> arguments = splitArguments(job->parameters);
    arguments.insert(arguments.begin(), job->program);
    pid_t process = 0;
    try {
        process = platform::startInOwnSession(arguments, job->folder);
    } catch (const std::system_error& error) {
        KES_LOG_WARN("The job '%s' did not start: %s", name, error.what());
        store.update(name, [&](Job& stored) {
            stored.lastRun = localTimeNow();
            stored.exitCode = kNotStartedCode;
        });
        return kFailureStatus;
    }
    store.update(name, [&](Job& stored) {
        stored.lastRun = localTimeNow();
        stored.runningProcess = process;
        stored.processStart = processStartOf(process);
        stored.terminated = false;
    });
    const int exitCode = watch(process, deadlineOf(*job, until));
    store.update(name, [&](Job& stored) {
        stored.runningProcess = 0;
        stored.processStart = 0;
        stored.exitCode = exitCode;
    });
    const std::optional<Job> after = store.find(name);
    if (after && (after->flags & DeleteWhenDone) != 0 && !canRunAgain(*after, currentMinute() + 1)) store.remove(name);
    return 0;
}

int usage() {
    std::fputs("Usage: JobRunner [--now YYYY-MM-DDTHH:MM | --run NAME [--until MINUTE]]\n", stderr);
    return kUsageStatus;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        if (arguments.empty()) return wake(currentMinute());
        if (arguments.size() == 2 && arguments[0] == "--now") {
            const std::optional<Minute> minute = parseMinute(arguments[1]);
            return minute ? wake(*minute) : usage();
        }
        if (arguments.size() == 2 && arguments[0] == "--run") return run(arguments[1], std::nullopt);
        if (arguments.size() == 4 && arguments[0] == "--run" && arguments[2] == "--until")
            return run(arguments[1], std::stoll(arguments[3]));
    } catch (const std::exception& error) {
        KES_LOG_ERROR("The job runner failed: %s", error.what());
        return kFailureStatus;
    }
    return usage();
}
