// The system's services: installed as units, started and waited for until they report that they run, and deleted.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "Corecmd.h"
#include "platform/Descriptor.h"
#include "platform/Environment.h"
#include "platform/service/ServiceManager.h"

extern char** environ;

namespace corecmd::services {
namespace {

constexpr int kCheckPointMilliseconds = 30'000;  ///< the longest wait for the next report of a starting service
constexpr const char* kReady = "READY=1";
constexpr const char* kSystemdRunning = "/run/systemd/system";
constexpr const char* kSystemctl = "systemctl";

[[noreturn]] void fail(const char* text) {
    kes::ext::fail(kConversionCode, text);
}

/// A command line split as Windows programs split theirs: blanks separate words, quotes group them, and backslashes
/// count only before a quote.
std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            size_t slashes = 0;
            while (i < line.size() && line[i] == '\\') ++slashes, ++i;
            if (i < line.size() && line[i] == '"') {
                word.append(slashes / 2, '\\');
                if (slashes % 2)
                    word += '"';
                else
                    quoted = !quoted;
            } else {
                word.append(slashes, '\\');
                --i;
            }
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

platform::ServiceManager manager() {
    try {
        return platform::ServiceManager();
    } catch (const std::system_error&) {
        fail("Cannot open Service Manager");
    }
}

std::string requiredName(const CommandParameters& parameters) {
    parameters.require(1);
    const std::string name = parameters.text(1).getValue().toUtf8();
    if (name.empty()) fail("Missing service name.");
    return name;
}

bool isInstalled(const platform::ServiceManager& services, const std::string& name) {
    try {
        return services.isInstalled(name);
    } catch (const std::system_error&) {
        return false;
    }
}

/// The exit status of a program run with these arguments, or -1 when it cannot be started.
int runProgram(std::vector<std::string> arguments, char** environment = environ) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, pointers[0], nullptr, nullptr, pointers.data(), environment) != 0) return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The words of a unit's "ExecStart=" line and its "Environment=" setting, as the unit file writes them.
struct UnitCommand {
    std::vector<std::string> words;
    std::string environment;
};

std::string unquoted(std::string_view word) {
    std::string text;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '"') continue;
        if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%') {
            text += '%';
            ++i;
        } else if (word[i] == '\\' && i + 3 < word.size() && word[i + 1] == 'x') {
            text += static_cast<char>(std::stoi(std::string(word.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            text += word[i];
        }
    }
    return text;
}

UnitCommand unitCommand(const std::string& name) {
    const std::string folder = platform::environmentVariable("QUELVANE_UNIT_DIR");
    std::ifstream unit(std::filesystem::path(folder.empty() ? "/etc/systemd/system" : folder) / (name + ".service"));
    UnitCommand command;
    for (std::string line; std::getline(unit, line);) {
        if (line.starts_with("ExecStart=:")) {
            std::string_view rest = std::string_view(line).substr(std::string_view("ExecStart=:").size());
            for (size_t start = 0; start < rest.size();) {
                const size_t end = std::min(rest.find("\" ", start), rest.size());
                command.words.push_back(unquoted(rest.substr(start, end + 1 - start)));
                start = end + 2;
            }
        } else if (line.starts_with("Environment=")) {
            command.environment = unquoted(std::string_view(line).substr(std::string_view("Environment=").size()));
        }
    }
    return command;
}

/// Starts the unit's program apart from this process, as the service manager would, with a socket of ours for its
/// reports, and waits until it reports that it runs. Each report counts as progress; a start that makes none for
/// the time of a check point has failed. A program that cannot be started fails with the reason.
bool startDetached(const std::string& name) {
    const UnitCommand command = unitCommand(name);
    if (command.words.empty()) return false;
    const std::filesystem::path socketFolder =
        std::filesystem::temp_directory_path() / ("quelvane-start-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::create_directories(socketFolder);
    const std::string address = (socketFolder / "notify").string();
    platform::Descriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_un where{.sun_family = AF_UNIX};
    address.copy(where.sun_path, sizeof where.sun_path - 1);
    ::unlink(address.c_str());
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) return false;

    std::vector<std::string> environment{"NOTIFY_SOCKET=" + address};
    if (!command.environment.empty()) environment.push_back(command.environment);
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    std::vector<char*> pointers;
    for (std::string& variable : environment) pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    std::vector<std::string> words = command.words;
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int started = ::posix_spawn(&child, arguments[0], nullptr, &attributes, arguments.data(), pointers.data());
    posix_spawnattr_destroy(&attributes);
    if (started != 0) {
        std::filesystem::remove_all(socketFolder);
        fail(started == ENOENT || started == ENOTDIR ? "The service binary file could not be found"
                                                     : "No error text available");
    }
    bool running = false;
    for (pollfd waiting{socket.get(), POLLIN, 0}; !running;) {
        if (::poll(&waiting, 1, kCheckPointMilliseconds) <= 0) break;
        std::array<char, 512> report{};
        if (::recv(socket.get(), report.data(), report.size() - 1, 0) > 0)
            running = std::string_view(report.data()).find(kReady) != std::string_view::npos;
    }
    std::filesystem::remove_all(socketFolder);
    return running;
}

}  // namespace

void install(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(3);
    const platform::ServiceManager services = manager();
    platform::ServiceDefinition service{parameters.text(1).getValue().toUtf8(), parameters.text(2).getValue().toUtf8(),
                                        splitCommandLine(parameters.text(3).getValue().toUtf8())};
    try {
        if (service.command.empty()) throw std::system_error(std::make_error_code(std::errc::invalid_argument));
        services.install(service);
    } catch (const std::system_error&) {
        fail("Cannot create Service ");
    }
}

void remove(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    const std::string name = requiredName(parameters);
    const platform::ServiceManager services = manager();
    if (!isInstalled(services, name)) fail("Cannot find specified service");
    try {
        services.remove(name);
    } catch (const std::system_error& failure) {
        const bool refused =
            failure.code() == std::errc::permission_denied || failure.code() == std::errc::operation_not_permitted;
        fail(refused ? "The specified handle was not opened with DELETE access" : "No errortext available");
    }
}

void start(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    const std::string name = requiredName(parameters);
    const platform::ServiceManager services = manager();
    if (!isInstalled(services, name)) fail("Cannot find specified service");
    if (std::filesystem::exists(kSystemdRunning)) {
        if (runProgram({kSystemctl, "--quiet", "is-active", name}) == 0)
            fail("An instance of the service is already running");
        runProgram({kSystemctl, "start", name});
        if (runProgram({kSystemctl, "--quiet", "is-active", name}) != 0) fail("Cannot start service");
        return;
    }
    if (!startDetached(name)) fail("Cannot start service");
}

}  // namespace corecmd::services
