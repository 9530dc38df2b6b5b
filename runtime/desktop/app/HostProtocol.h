#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop/app/LocalSocket.h"
#include "runtime/desktop/windows/MessagePump.h"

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
/// frame time is closed on. Each connection's requests are answered in the order sent; a request whose work the
/// runtime gives up on the way back to its main loop (a fatal error, or an abandon) is still answered, as one that
/// failed.
class HostServer final : public PeerRequests {
public:
    static constexpr size_t kMostConnections = 16;
    static constexpr std::chrono::milliseconds kFrameTime{10000};

    explicit HostServer(HostRequests& requests, std::chrono::milliseconds frameTime = kFrameTime);
    HostServer(const HostServer&) = delete;
    HostServer& operator=(const HostServer&) = delete;
    ~HostServer() override;

    /// The descriptors to watch for input: the listener's and those of the connections.
    std::vector<int> descriptors() const;
    /// Takes new connections and answers every request that has arrived, without waiting for more.
    void serveWaiting();
    /// While work runs: takes new connections and answers the requests that ask nothing of the application (a
    /// hello, the process id, the blocks) where no other request waits ahead of them, so that a peer can reach the
    /// work; a request to give the work up is answered, and gives it up. The others wait for serveWaiting().
    void serveDuringWork() override;

    /// In host mode: the window id that the host's hello is told of.
    void setHostWindow(uint64_t window) { m_hostWindow = window; }
    /// Tells the hosts that the main window is gone.
    void noticeMainWindowGone();

private:
    struct Connection {
        LocalSocket socket;
        bool isHost = false;
        FrameReader reader;
        /// The peer has closed its end, or sent what no frame may be: the frames that arrived whole are still
        /// answered.
        bool closed = false;
        /// An answer could not be sent: nothing more goes to it.
        bool broken = false;
        /// Since when the frame at the front has been arriving.
        std::optional<std::chrono::steady_clock::time_point> frameBegun;
        /// A request to give the work up came behind the request that runs, and is answered after it.
        bool abandonOwed = false;
    };

    void acceptWaiting();
    /// Adds what has arrived, as far as the reader takes more.
    void receive(Connection& connection);
    /// Answers the frames that have arrived whole, in order.
    void serveArrived(Connection& connection);
    /// Answers the requests at the front that ask nothing of the application; true when one gave the work up.
    bool serveWithoutWork(Connection& connection);
    void run(Connection& connection, const HostFrame& request);
    /// The answer, and after a host's hello the notice of the main window.
    void reply(Connection& connection, const HostFrame& request, const HostFrame& answer);
    /// The answer of the application; one that could not be made because the work was given up goes out in its
    /// place as the exception passes.
    HostFrame answerOrGiveUp(Connection& connection, const HostFrame& request);
    HostFrame answer(Connection& connection, const HostFrame& request);
    void send(Connection& connection, const HostFrame& frame);
    bool hasEnded(const Connection& connection, std::chrono::steady_clock::time_point now) const;

    HostRequests& m_requests;
    std::chrono::milliseconds m_frameTime;
    std::filesystem::path m_path;
    LocalSocket m_listener;
    /// Held by pointer: a connection taken while a request runs must leave the one that runs where it is.
    std::vector<std::unique_ptr<Connection>> m_connections;
    /// The connection whose request runs now.
    Connection* m_running = nullptr;
    std::optional<uint64_t> m_hostWindow;
    Service<PeerRequests>::Scope m_peerScope{*this};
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
