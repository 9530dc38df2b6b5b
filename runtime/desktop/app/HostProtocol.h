#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop/app/LocalSocket.h"

namespace pardo {

/// The requests by which another program of the same user drives a running runtime, and the notices that the runtime
/// sends to the program that hosts it. See docs/formats/host-protocol.md.
enum class HostRequest : uint32_t {
    Hello = 0,
    OpenLibrary = 1,
    CloseLibrary = 2,
    SetBackground = 3,
    ExecuteCommand = 4,
    AllocateBlock = 5,
    FreeBlock = 6,
    ProcessId = 7,
    HostReady = 8,  ///< a notice to the host
    EvaluateItem = 10,
    MainWindowGone = 11,  ///< a notice to the host
    AbandonWork = 12,
    HandOverLibrary = 14,
};

/// The answer to a hello says that a runtime listens there.
inline constexpr std::string_view kHelloMark = "pardorun";
/// The argument of a hello from the program that hosts the runtime, which then receives the notices.
inline constexpr uint32_t kHostHello = 1;

/// Where the runtime of a process listens.
std::filesystem::path instanceSocketPath(pid_t process);

/// What the requests ask of the application. The answers here are those of a runtime without open libraries, a
/// method engine or a command service.
class HostRequests {
public:
    virtual ~HostRequests() = default;
    /// 0, or the error that kept the library from opening.
    virtual int32_t openLibrary(std::string_view path, bool runStartup);
    /// False when no library of that name is open.
    virtual bool closeLibrary(std::string_view /*name*/) { return false; }
    /// -1 for none.
    virtual void setHostBackground(int32_t /*colour*/) {}
    /// The command service's answer; 0 when the library is not open.
    virtual int32_t executeCommand(std::string_view /*library*/, std::string_view /*command*/) { return 0; }
    /// The value of a calculation as text, in the scope of the library (none for an empty name); nothing when the
    /// library is not open or the text does not translate.
    virtual std::optional<std::string> evaluateItem(std::string_view /*item*/, std::string_view /*library*/) {
        return std::nullopt;
    }
    /// A second start hands its library over: the main window comes forward, restored when minimised.
    virtual void bringForward() {}
    /// Gives up the work in progress and goes back to the main loop; it need not return.
    virtual void abandonWork() {}
    virtual bool isAltDown() const { return false; }
};

/// Listens for requests at this process's socket and answers them on the runtime's thread. Connections from
/// processes of other users are refused, and so are those beyond a handful at a time. Requests are read as far as
/// they have arrived, so a slow peer never holds the runtime; one that leaves a frame unfinished for longer than the
/// frame time is closed on.
class HostServer {
public:
    static constexpr size_t kMostConnections = 16;
    static constexpr std::chrono::milliseconds kFrameTime{10000};

    explicit HostServer(HostRequests& requests, std::chrono::milliseconds frameTime = kFrameTime);
    HostServer(const HostServer&) = delete;
    HostServer& operator=(const HostServer&) = delete;
    ~HostServer();

    /// The descriptors to watch for input: the listener's and those of the connections.
    std::vector<int> descriptors() const;
    /// Takes new connections and answers every request that has arrived, without waiting for more.
    void serveWaiting();

    /// In host mode: the window id that the host's hello is told of.
    void setHostWindow(uint64_t window) { m_hostWindow = window; }
    /// Tells the hosts that the main window is gone.
    void noticeMainWindowGone();

private:
    struct Connection {
        LocalSocket socket;
        bool isHost = false;
        FrameReader reader;
        /// When the frame that has not all arrived began to.
        std::chrono::steady_clock::time_point frameBegun;
    };

    void acceptWaiting();
    /// False when the connection has ended.
    bool serve(Connection& connection);
    /// False when the answer could not be sent.
    bool run(Connection& connection, const HostFrame& request);
    HostFrame answer(Connection& connection, const HostFrame& request);

    HostRequests& m_requests;
    std::chrono::milliseconds m_frameTime;
    std::filesystem::path m_path;
    LocalSocket m_listener;
    std::vector<Connection> m_connections;
    std::optional<uint64_t> m_hostWindow;
};

/// The other end: a program that sends requests to a running runtime.
class HostClient {
public:
    /// Nothing when no runtime of that process answers a hello.
    static std::optional<HostClient> connect(pid_t process, bool asHost = false);

    /// The answer, or nothing when the runtime went away.
    std::optional<HostFrame> request(HostRequest code, std::vector<uint8_t> bytes = {}) const;
    /// The next notice; nothing when the runtime went away.
    std::optional<HostFrame> nextNotice() const { return receiveFrame(m_socket); }

private:
    explicit HostClient(LocalSocket socket) : m_socket(std::move(socket)) {}
    LocalSocket m_socket;
};

/// Two texts, each ended by a zero byte, as requests 4 and 10 carry them.
std::vector<uint8_t> hostTexts(std::string_view first, std::string_view second);
std::vector<uint8_t> hostNumber(uint32_t number);

}  // namespace pardo
