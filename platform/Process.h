#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

int processId();

/// The program and the arguments that this process was started with.
std::vector<std::string> processArguments();

/// The same, separated by blanks; an argument that is empty or holds a blank stands in double quotes.
std::string commandLine();

struct ProcessTimes {
    std::chrono::milliseconds elapsed;  ///< Since the process was started.
    std::chrono::milliseconds kernel;   ///< Processor time.
    std::chrono::milliseconds user;     ///< Processor time.
};

/// Throws std::system_error.
ProcessTimes processTimes();

/// Starts the program whose path is the first argument, with this process's environment and working folder, and
/// does not wait for it. Throws std::system_error.
void startProcess(const std::vector<std::string>& arguments);

/// Starts the program (a path, or a name found on PATH) in a session and process group of its own, in `folder`
/// unless that is empty, with its standard streams on the null device and none of this process's descriptors. Its
/// process id, which the caller waits for. Throws std::system_error.
pid_t startInOwnSession(const std::vector<std::string>& arguments, const std::filesystem::path& folder = {});

}  // namespace platform
