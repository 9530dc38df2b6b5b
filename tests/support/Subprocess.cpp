/*
 * Starts child processes, follows them to their end, and hands out ports that test processes
 * running side by side do not share. A child writes its output to files in m_streams, which
 * output() and errors() read back, so it cannot stall on a pipe that nobody empties. isRunning()
 * collects the exit code of an ended child in m_exitCode, and signal(), wait() and the destructor
 * ask it first. eventually() is the polling loop behind wait().
 */
#include "tests/support/Subprocess.h"
#include "platform/Socket.h"

#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <csignal>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

namespace test {
namespace {

using platform::File;

// As in a shell: a child ended by SIGKILL, number 9, gives 137.
constexpr int kSignalExitBase = 128;
// Also the exit code when the working folder cannot be entered.
constexpr int kCannotExecute = 127;

/// Below the range from which the system picks the ports of unbound sockets.
constexpr int kFirstTestPort = 20000;
// The ports are 20000 to 31999.
constexpr int kTestPortCount = 12000;

// The command's entries replace inherited ones of the same name: with LC_ALL set to C, an
// inherited "LC_ALL=de_DE" is left out.
std::vector<std::string> environmentFor(const Command& command) {
    std::vector<std::string> entries;
    for (const auto& [name, value] : command.environment) entries.push_back(name + "=" + value);
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!command.environment.contains(text.substr(0, text.find('=')))) entries.push_back(text);
    }
    return entries;
}

// The pointers borrow from the texts, which must outlive them unchanged. The null at the end is
// how exec finds the end of the list.
std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

/// Not open when the address is taken.
template <typename Address>
platform::Descriptor boundSocket(int family, int type, const Address& address) {
    platform::Descriptor socket(::socket(family, type | SOCK_CLOEXEC, 0));
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == -1) socket.reset();
    return socket;
}

/// A name that starts with a zero byte leaves no file, and is free again when its process ends.
platform::Descriptor reserve(uint16_t port) {
    // Copying starts at index 1, so the first byte stays zero. The whole structure is bound, zeros
    // included, so equal ports give equal names in every process.
    sockaddr_un address{.sun_family = AF_UNIX};
    ("quelvane-test-port-" + std::to_string(port)).copy(&address.sun_path[1], sizeof address.sun_path - 1);
    return boundSocket(AF_UNIX, SOCK_DGRAM, address);
}

}  // namespace

Subprocess::Subprocess(const Command& command) {
    const File input("/dev/null", File::Access::Read);
    const File output(m_streams / "output", File::Access::Append, File::Creation::CreateNew);
    const File errors(m_streams / "errors", File::Access::Append, File::Creation::CreateNew);
    // The lists are built before the fork, because in the child of a program with threads an
    // allocation could wait forever for a lock held by a thread that no longer exists. The texts
    // have names of their own to stay alive behind the pointers.
    const auto environmentTexts = environmentFor(command);
    const auto environment = pointersTo(environmentTexts);
    const auto arguments = pointersTo(command.arguments);

    m_id = ::fork();
    if (m_id == -1) platform::throwLastError("fork");
    // Only the child goes on from here, and it leaves through exec or _exit, without running the
    // parent's destructors or exit handlers.
    if (m_id != 0) return;

    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(input.descriptor(), STDIN_FILENO);
    ::dup2(output.descriptor(), STDOUT_FILENO);
    ::dup2(errors.descriptor(), STDERR_FILENO);
    if (command.folder.empty() || ::chdir(command.folder.c_str()) == 0) {
        ::execvpe(arguments[0], arguments.data(), environment.data());
    }
    ::_exit(kCannotExecute);
}

Subprocess::~Subprocess() {
    // Once the child has been waited for, its number may belong to another process, which must not
    // be killed.
    if (!isRunning()) return;
    ::kill(m_id, SIGKILL);
    ::waitpid(m_id, nullptr, 0);
}

bool Subprocess::isRunning() {
    // A known exit code skips waitpid, as a child can be collected only once. WNOHANG gives 0
    // while it still runs.
    if (int status = 0; !m_exitCode && ::waitpid(m_id, &status, WNOHANG) == m_id) {
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalExitBase + WTERMSIG(status);
    }
    return !m_exitCode;
}

void Subprocess::signal(int number) {
    if (isRunning()) ::kill(m_id, number);
}

std::string Subprocess::output() const {
    return readFile(m_streams / "output");
}

std::string Subprocess::errors() const {
    return readFile(m_streams / "errors");
}

Outcome Subprocess::wait(std::chrono::milliseconds limit) {
    // On a timeout the child is still running, and the destructor ends it. Otherwise isRunning()
    // has set the exit code that is read next.
    if (!eventually([this] { return !isRunning(); }, limit)) throw std::runtime_error("The process hangs. " + errors());
    return {*m_exitCode, output(), errors()};
}

Outcome run(const Command& command, std::chrono::milliseconds limit) {
    return Subprocess(command).wait(limit);
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    constexpr std::chrono::milliseconds kPause{2};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The condition is tested before the time, so it gets one try even with a limit of zero.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPause);
    }
    return true;
}

uint16_t freePort() {
    static std::mutex mutex;
    // Open until the process ends, these keep a port taken between this call and the moment its
    // user binds it, and also after a server on it stops.
    static std::vector<platform::Descriptor> reservations;
    const std::lock_guard lock(mutex);
    std::random_device chance;
    for (int attempt = 0; attempt < kTestPortCount; ++attempt) {
        // A draw of 345 gives port 20345. Draws may repeat, and a port reserved before fails in
        // reserve().
        const auto port = static_cast<uint16_t>(kFirstTestPort + chance() % kTestPortCount);
        const sockaddr_in everywhere{.sin_family = AF_INET, .sin_port = htons(port)};
        platform::Descriptor reservation = reserve(port);
        // The name is reserved before the port is tried, so two processes cannot both settle on
        // it. The trial sockets are temporaries that are gone after the condition, leaving the
        // port free for the caller.
        if (!reservation || !boundSocket(AF_INET, SOCK_STREAM, everywhere) ||
            !boundSocket(AF_INET, SOCK_DGRAM, everywhere))
            continue;
        reservations.push_back(std::move(reservation));
        return port;
    }
    throw std::runtime_error("There is no free port.");
}

bool isListening(uint16_t port) {
    // A listener whose backlog is full takes no connection and refuses none either: waiting for the system to give
    // up on it would hold the caller for minutes.
    constexpr std::chrono::milliseconds kAnswerTime{1000};
    platform::Socket socket(platform::Socket::Kind::Stream);
    try {
        return socket.connect({.host = platform::SocketAddress::kLoopbackHost, .port = port}, kAnswerTime);
    } catch (const std::system_error&) {
        // A failed attempt counts as no listener, so callers can poll while a server starts.
        return false;
    }
}

}  // namespace test
