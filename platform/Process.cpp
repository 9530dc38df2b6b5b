#include "platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Descriptor.h"

namespace platform {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::seconds;

milliseconds toDuration(const timeval& time) {
    return duration_cast<milliseconds>(seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec));
}

milliseconds timeSinceBoot() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return duration_cast<milliseconds>(seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

milliseconds startSinceBoot() {
    constexpr const char* kStatusFile = "/proc/self/stat";
    constexpr int kFieldsBetweenNameAndStart = 19;
    std::string status;
    std::getline(std::ifstream(kStatusFile), status, '\0');
    std::istringstream fields(status.substr(status.rfind(')') + 1));  // The name, in brackets, may hold anything.
    std::string skipped;
    for (int field = 0; field < kFieldsBetweenNameAndStart; ++field) fields >> skipped;
    int64_t ticks = 0;
    if (!(fields >> ticks)) throw std::system_error(std::make_error_code(std::errc::io_error), kStatusFile);
    return milliseconds(seconds(ticks)) / ::sysconf(_SC_CLK_TCK);
}

}  // namespace

int processId() {
    return ::getpid();
}

std::vector<std::string> processArguments() {
    std::vector<std::string> arguments;
    std::ifstream file("/proc/self/cmdline");
    for (std::string argument; std::getline(file, argument, '\0');) arguments.push_back(argument);
    return arguments;
}

std::string commandLine() {
    std::string line;
    for (const std::string& argument : processArguments()) {
        if (!line.empty()) line += ' ';
        line += argument.empty() || argument.find(' ') != std::string::npos ? '"' + argument + '"' : argument;
    }
    return line;
}

ProcessTimes processTimes() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) == -1) throwLastError("process times");
    return {timeSinceBoot() - startSinceBoot(), toDuration(usage.ru_stime), toDuration(usage.ru_utime)};
}

void startProcess(const std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    pid_t child = 0;
    if (const int error = ::posix_spawn(&child, arguments.at(0).c_str(), nullptr, nullptr, pointers.data(), environ))
        throw std::system_error(error, std::generic_category(), arguments.front());
    std::thread([child] { retryInterrupted([&] { return ::waitpid(child, nullptr, 0); }); }).detach();
}

pid_t startInOwnSession(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
    constexpr const char* kNullDevice = "/dev/null";
    constexpr int kFirstInherited = 3;
    std::vector<char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::posix_spawn_file_actions_addopen(&actions, stream, kNullDevice, stream == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                           0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, kFirstInherited);
    if (!folder.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, arguments.at(0).c_str(), &actions, &attributes, pointers.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (error != 0) throw std::system_error(error, std::generic_category(), arguments.front());
    return child;
}

}  // namespace platform
