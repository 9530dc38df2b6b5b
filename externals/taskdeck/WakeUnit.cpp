// What wakes the job runner each minute: a user timer of the service manager, or one crontab line where no user
// service manager runs. Written by the first Job Create, and left in place afterwards.
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "externals/taskdeck/Commands.h"
#include "externals/taskdeck/WakeLines.h"
#include "platform/Environment.h"

namespace taskdeck {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnitFolderVariable = "QUELVANE_UNIT_DIR";
constexpr const char* kHomeVariable = "QUELVANE_HOME";
constexpr const char* kServiceName = "quelvane-jobs.service";
constexpr const char* kTimerName = "quelvane-jobs.timer";
constexpr const char* kTimerWants = "timers.target.wants";
constexpr const char* kUserUnitFolder = ".config/systemd/user";

constexpr const char* kServiceTemplate = R"([Unit]
Description=Starts the scheduled jobs that are due

[Service]
Type=oneshot
ExecStart={program}
# The runner starts each due job in a process of its own and ends; the jobs outlive it.
KillMode=process
{environment}
)";

constexpr const char* kTimerTemplate = R"([Unit]
Description=Wakes the runner of scheduled jobs each minute

[Timer]
OnCalendar=*-*-* *:*:00
AccuracySec=1s

[Install]
WantedBy=timers.target
)";

bool writeUnit(const fs::path& file, const std::string& text) {
    std::ofstream stream(file, std::ios::trunc);
    return static_cast<bool>(stream << text) && static_cast<bool>(stream.flush());
}

/// Passes QUELVANE_HOME on, so that the runner finds this store.
std::string environmentLine() {
    const std::string home = platform::environmentVariable(kHomeVariable);
    if (home.empty()) return {};
    const std::string setting = fmt::format("{}={}", kHomeVariable, fs::absolute(home).string());
    return "Environment=" + unitQuoted(setting, UnitValue::plain);
}

bool hasUserServiceManager() {
    const std::string runtime = platform::environmentVariable("XDG_RUNTIME_DIR");
    return !runtime.empty() && fs::exists(fs::path(runtime) / "systemd" / "private");
}

int runShell(const std::string& command) {
    return std::system(command.c_str());
}

/// Adds the runner's line to the user's crontab unless it is there.
std::string addCrontabLine(const std::string& program) {
    if (runShell("command -v crontab >/dev/null 2>&1") != 0)
        return "there is neither a user service manager nor crontab";
    return runShell(crontabInstallCommand(crontabLine(program))) == 0 ? std::string() : "crontab refused the line";
}

}  // namespace

std::string ensureWake() {
    const std::string program = runnerProgram().string();
    // Neither a crontab line nor a unit's line can hold a line break; every other character is quoted.
    if (program.find_first_of("\r\n") != std::string::npos) return "the runner's path holds a line break";
    const std::string chosen = platform::environmentVariable(kUnitFolderVariable);
    const std::string home = platform::environmentVariable("HOME");
    if (chosen.empty() && !hasUserServiceManager()) return addCrontabLine(program);
    const fs::path folder = chosen.empty() ? fs::path(home) / kUserUnitFolder : fs::path(chosen);
    const fs::path timer = folder / kTimerName;
    if (fs::exists(timer)) return {};
    std::error_code error;
    fs::create_directories(folder / kTimerWants, error);
    const std::string service =
        fmt::format(kServiceTemplate, fmt::arg("program", unitQuoted(program, UnitValue::command)),
                    fmt::arg("environment", environmentLine()));
    if (!writeUnit(folder / kServiceName, service) || !writeUnit(timer, kTimerTemplate))
        return "cannot write the units in " + folder.string();
    fs::create_symlink(timer, folder / kTimerWants / kTimerName, error);
    if (error) return error.message();
    // A folder of the caller's choice belongs to a service manager of the caller's; the user's own is told.
    if (chosen.empty() && runShell("systemctl --user daemon-reload && systemctl --user start quelvane-jobs.timer") != 0)
        return "the service manager did not start the timer";
    return {};
}

}  // namespace taskdeck
