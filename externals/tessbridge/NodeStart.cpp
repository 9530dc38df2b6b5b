// Row 1019: the node port of this process, and a node program of our own when none answers there. The nodes that
// this module started are stopped when the process ends, and no others.
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "externals/tessbridge/Bridge.h"
#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/app/ProcessExit.h"
#include "platform/Process.h"
#include "platform/Socket.h"

namespace tessbridge {
namespace {

using namespace std::chrono_literals;

constexpr const char* kProgramName = "TessNode";
constexpr const char* kPortOption = "-p";
constexpr const char* kLoopback = "127.0.0.1";
constexpr auto kPingInterval = 50ms;
/// How often the port is tried between pings, so that a node is found soon after it listens.
constexpr auto kListenInterval = 5ms;
constexpr auto kStartPatience = 10s;
constexpr const char* kStartFailedText = "Could not start an instance of TessNode: %s";
constexpr const char* kNoAnswerText = "The TessNode instance failed to start";
constexpr const char* kPortTakenText = "The TessNode instance failed to start: port %d is in use by another program";

/// How the start of a node ended.
enum class Start { Answered, Ended, Silent };

std::vector<int32_t>& startedPorts() {
    static std::vector<int32_t> ports;
    return ports;
}

void stopStartedNodes() {
    for (const int32_t port : std::exchange(startedPorts(), {})) CGridAPI::nms_kill_xmlrpc_server(kLoopback, port);
}

/// The node program of the installation that this module belongs to: it lies in the installation's external folder.
std::filesystem::path installedProgram() {
    Dl_info module{};
    if (::dladdr(reinterpret_cast<const void*>(&installedProgram), &module) == 0 || !module.dli_fname) return {};
    return std::filesystem::absolute(module.dli_fname).parent_path().parent_path() / kProgramName;
}

/// Starts the node; its process id, or the system's text for why it did not start.
std::variant<pid_t, std::string> spawnNode(int32_t port) {
    try {
        return platform::startInOwnSession({installedProgram().string(), kPortOption, std::to_string(port)},
                                           CKesInstance::getApplicationPath().toUtf8());
    } catch (const std::system_error& error) {
        return std::string(std::strerror(error.code().value()));
    }
}

bool hasEnded(pid_t child) {
    return ::waitpid(child, nullptr, WNOHANG) == child;
}

/// Whether something accepts connections on the loopback port, which costs far less than a ping.
bool isListening(int32_t port) {
    try {
        return platform::Socket(platform::Socket::Kind::Stream)
            .connect({platform::SocketAddress::kLoopbackHost, static_cast<uint16_t>(port)}, kPingInterval);
    } catch (const std::system_error&) {
        return false;
    }
}

/// Whether a program holds the port, so that no node can listen on it.
bool isPortTaken(int32_t port) {
    try {
        platform::Socket socket(platform::Socket::Kind::Stream);
        socket.allowAddressReuse();
        socket.bind({platform::SocketAddress::kAnyHost, static_cast<uint16_t>(port)});
        return false;
    } catch (const std::system_error& error) {
        return error.code() == std::errc::address_in_use;
    }
}

/// Pings the new node until it answers: every 50 ms, and as soon as its port listens. A node that has not answered
/// in time is stopped.
Start awaitAnswer(pid_t child, int32_t port) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kStartPatience;
    auto nextPing = Clock::now();
    while (Clock::now() < deadline) {
        if ((Clock::now() >= nextPing || isListening(port))) {
            if (CGridAPI::nms_ping(kLoopback, port)) return Start::Answered;
            nextPing = Clock::now() + kPingInterval;
        }
        if (hasEnded(child)) return Start::Ended;
        std::this_thread::sleep_for(kListenInterval);
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    return Start::Silent;
}

void rememberStarted(int32_t port) {
    static const bool registered = [] {
        startedPorts();  // made first, so that it is still there when the process ends
        sysAtExit(&stopStartedNodes);
        std::atexit(&stopStartedNodes);
        return true;
    }();
    (void)registered;
    startedPorts().push_back(port);
}

}  // namespace

void setDefaultPort(RuntimeCallback cb) {
    const int32_t port = kes::ext::CommandParameters{cb}.longNumber(1).getValue();
    CGridAPI::nms_set_default_port(port);
    if (CGridAPI::nms_ping(kLoopback, port)) return;
    const std::variant<pid_t, std::string> started = spawnNode(port);
    if (const auto* failure = std::get_if<std::string>(&started)) fail(kes::kLibraryCode, kStartFailedText, *failure);
    const pid_t child = std::get<pid_t>(started);
    const Start start = awaitAnswer(child, port);
    // A node ends at once when it cannot listen, and a port that another program holds is the usual reason.
    if (start == Start::Ended && isPortTaken(port)) fail(kes::kLibraryCode, kPortTakenText, port);
    if (start != Start::Answered) fail(kes::kLibraryCode, kNoAnswerText);
    rememberStarted(port);
    // Nobody else waits for the node's end.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
}

}  // namespace tessbridge
