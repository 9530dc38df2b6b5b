#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Descriptor.h"

namespace platform {

/// An IPv4 address and a port, both in host byte order.
struct SocketAddress {
    static constexpr uint32_t kAnyHost = 0;
    static constexpr uint32_t kLoopbackHost = 0x7F000001;

    uint32_t host = kAnyHost;
    uint16_t port = 0;

    /// The host in dotted form, such as "127.0.0.1".
    [[nodiscard]] std::string dottedHost() const;

    bool operator==(const SocketAddress&) const = default;
};

/// What the resolver knows about a host.
struct HostEntry {
    uint32_t address = SocketAddress::kAnyHost;
    std::string officialName;
};

/// Looks up a host name or a dotted address; nothing when it has no IPv4 address.
std::optional<HostEntry> resolveHost(const std::string& name);

/// The port of a TCP service such as "http"; nothing when the services database lacks it.
std::optional<uint16_t> resolveService(const std::string& name);

/// One blocking IPv4 socket, closed on destruction and not inherited by child processes.
///
/// Failures are thrown as std::system_error; a send to a closed peer is such a failure, never a signal.
/// One thread may send while another receives, and shutdown() may be called from any thread.
class Socket {
public:
    enum class Kind { Stream, Datagram };

    /// What receiveFrom() found. A size above the capacity given means that the rest was lost.
    struct Datagram {
        size_t size = 0;
        SocketAddress sender;
    };

    Socket() = default;
    explicit Socket(Kind kind);

    [[nodiscard]] bool isOpen() const { return static_cast<bool>(m_descriptor); }
    [[nodiscard]] int descriptor() const { return m_descriptor.get(); }
    [[nodiscard]] SocketAddress localAddress() const;

    /// Call before bind(). A stream socket can then take a port that was given up a moment ago (but not one
    /// that is being listened on); datagram sockets that all ask for it share the address and its broadcasts.
    void allowAddressReuse();
    void allowBroadcast();

    void bind(const SocketAddress& address);
    void listen(int backlog);
    /// For a listener that uses tryAccept().
    void setNonBlocking();
    /// Waits for the next connection and tells where it comes from.
    [[nodiscard]] Socket accept(SocketAddress& peer);
    /// Waits for as long as the system gives a connection.
    void connect(const SocketAddress& address);
    /// False when the peer has not taken the connection within the time limit, as happens with a host that drops
    /// packets or a listener whose backlog is full; the socket is then of no further use. A refusal throws.
    [[nodiscard]] bool connect(const SocketAddress& address, std::chrono::milliseconds timeLimit);

    /// Returns when every byte has been sent.
    void send(std::string_view bytes);
    /// Waits for at least one byte; 0 once the peer has closed its side.
    [[nodiscard]] size_t receive(std::span<char> target);

    /// For a loop that serves many sockets: these never wait, and answer nothing when they would have to.
    [[nodiscard]] std::optional<Socket> tryAccept();
    [[nodiscard]] std::optional<size_t> tryReceive(std::span<char> target);
    /// The number of bytes that the socket took.
    [[nodiscard]] size_t trySend(std::string_view bytes);

    void sendTo(std::string_view datagram, const SocketAddress& address);
    [[nodiscard]] Datagram receiveFrom(std::span<char> target);

    /// Tells the peer that nothing more will be sent.
    void endSending() noexcept;
    /// Ends both directions, which also releases a thread that is blocked in receive() or send().
    void shutdown() noexcept;
    void close() noexcept { m_descriptor.reset(); }

private:
    void enableOption(int option);
    void setFlags(int flags);
    /// False when the time runs out before the socket can send.
    [[nodiscard]] bool awaitSending(std::chrono::steady_clock::time_point deadline) const;

    Descriptor m_descriptor;
};

/// Lets one thread wait until any of several sockets has input, and any other thread end that wait.
class SocketWaiter {
public:
    /// One socket of a waitForAny(), and what became of it.
    struct Watch {
        const Socket* socket = nullptr;
        bool forSending = false;
        bool isReady = false;  ///< also when the socket has failed or its peer has gone
    };

    SocketWaiter();

    /// Waits until a socket is ready, and marks all that are. False when the time has run out, or wake() or interrupt()
    /// was called.
    [[nodiscard]] bool waitForAny(std::span<Watch> watches, std::optional<std::chrono::milliseconds> timeout = {});

    /// The index of a socket on which accept() or a receive will not block. Nothing when the time has run out
    /// or interrupt() was called. Sockets take turns, so that a busy one does not starve the others.
    [[nodiscard]] std::optional<size_t> waitForInput(std::span<const Socket* const> sockets,
                                                     std::optional<std::chrono::milliseconds> timeout = {});

    /// Ends the current wait and every later one.
    void interrupt() noexcept;
    /// Ends the current wait, or the next one if none is under way. Any thread may call it.
    void wake() const noexcept;

private:
    /// Makes the wake-up descriptor quiet again after a wake(), but never after an interrupt().
    void consumeWake() noexcept;

    Descriptor m_wakeUp;
    std::atomic<bool> m_isInterrupted = false;
    size_t m_nextTurn = 0;
};

}  // namespace platform
