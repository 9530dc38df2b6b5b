#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr int kNoTimeout = -1;

/// Runs a system call again when a signal interrupted it, and throws when it failed.
template <typename Call>
auto checked(const char* name, Call call) {
    const auto result = retryInterrupted(call);
    if (result < 0) throwLastError(name);
    return result;
}

/// As checked(), but nothing when the call would have had to wait.
template <typename Call>
auto checkedUnlessBlocked(const char* name, Call call) -> std::optional<decltype(call())> {
    const auto result = retryInterrupted(call);
    if (result >= 0) return result;
    if (errno != EAGAIN) throwLastError(name);
    return std::nullopt;
}

/// An address in the form that the socket calls take and fill in.
struct NativeAddress {
    sockaddr_in value{};
    socklen_t size = sizeof(sockaddr_in);

    NativeAddress() = default;
    explicit NativeAddress(const SocketAddress& address) {
        value.sin_family = AF_INET;
        value.sin_addr.s_addr = htonl(address.host);
        value.sin_port = htons(address.port);
    }

    sockaddr* get() { return reinterpret_cast<sockaddr*>(&value); }
    [[nodiscard]] SocketAddress address() const { return {ntohl(value.sin_addr.s_addr), ntohs(value.sin_port)}; }
};

struct Resolved {
    SocketAddress address;
    std::string officialName;
};

std::optional<Resolved> resolve(const char* host, const char* service) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = host != nullptr ? AI_CANONNAME : 0;
    addrinfo* answer = nullptr;
    if (::getaddrinfo(host, service, &hints, &answer) != 0) return std::nullopt;
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(answer, &::freeaddrinfo);
    NativeAddress native;
    std::memcpy(&native.value, answer->ai_addr, sizeof native.value);
    return Resolved{native.address(), answer->ai_canonname != nullptr ? answer->ai_canonname : ""};
}

}  // namespace

std::string SocketAddress::dottedHost() const {
    const in_addr native{htonl(host)};
    std::array<char, INET_ADDRSTRLEN> text{};
    ::inet_ntop(AF_INET, &native, text.data(), text.size());
    return text.data();
}

std::optional<HostEntry> resolveHost(const std::string& name) {
    auto resolved = resolve(name.c_str(), nullptr);
    if (!resolved) return std::nullopt;
    return HostEntry{resolved->address.host, std::move(resolved->officialName)};
}

std::optional<uint16_t> resolveService(const std::string& name) {
    const auto resolved = resolve(nullptr, name.c_str());
    if (!resolved) return std::nullopt;
    return resolved->address.port;
}

Socket::Socket(Kind kind)
    : m_descriptor(checked("socket", [kind] {
          return ::socket(AF_INET, (kind == Kind::Stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
      })) {}

SocketAddress Socket::localAddress() const {
    NativeAddress native;
    checked("getsockname", [&] { return ::getsockname(descriptor(), native.get(), &native.size); });
    return native.address();
}

void Socket::allowAddressReuse() {
    enableOption(SO_REUSEADDR);
}

void Socket::allowBroadcast() {
    enableOption(SO_BROADCAST);
}

void Socket::enableOption(int option) {
    const int enabled = 1;
    checked("setsockopt", [&] { return ::setsockopt(descriptor(), SOL_SOCKET, option, &enabled, sizeof enabled); });
}

void Socket::bind(const SocketAddress& address) {
    NativeAddress native(address);
    checked("bind", [&] { return ::bind(descriptor(), native.get(), native.size); });
}

void Socket::listen(int backlog) {
    checked("listen", [&] { return ::listen(descriptor(), backlog); });
}

void Socket::setNonBlocking() {
    setFlags(O_NONBLOCK);
}

void Socket::setFlags(int flags) {
    checked("fcntl", [&] { return ::fcntl(descriptor(), F_SETFL, flags); });
}

Socket Socket::accept(SocketAddress& peer) {
    NativeAddress native;
    Socket connection;
    connection.m_descriptor.reset(
        checked("accept", [&] { return ::accept4(descriptor(), native.get(), &native.size, SOCK_CLOEXEC); }));
    peer = native.address();
    return connection;
}

void Socket::connect(const SocketAddress& address) {
    NativeAddress native(address);
    checked("connect", [&] { return ::connect(descriptor(), native.get(), native.size); });
}

bool Socket::connect(const SocketAddress& address, std::chrono::milliseconds timeLimit) {
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    const int flags = checked("fcntl", [&] { return ::fcntl(descriptor(), F_GETFL); });
    setFlags(flags | O_NONBLOCK);
    NativeAddress native(address);
    // A connection that a signal interrupted goes on being made, as one that is in progress does.
    if (::connect(descriptor(), native.get(), native.size) < 0) {
        if (errno != EINPROGRESS && errno != EINTR) throwLastError("connect");
        if (!awaitSending(deadline)) return false;
        int failure = 0;
        socklen_t size = sizeof failure;
        checked("getsockopt", [&] { return ::getsockopt(descriptor(), SOL_SOCKET, SO_ERROR, &failure, &size); });
        if (failure != 0) throw std::system_error(failure, std::generic_category(), "connect");
    }
    setFlags(flags);
    return true;
}

bool Socket::awaitSending(std::chrono::steady_clock::time_point deadline) const {
    using namespace std::chrono;
    pollfd watched{descriptor(), POLLOUT, 0};
    for (;;) {
        const auto left = ceil<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) return false;
        const int readyCount = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (readyCount > 0) return true;
        if (readyCount < 0 && errno != EINTR) throwLastError("poll");
    }
}

void Socket::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto sent =
            checked("send", [&] { return ::send(descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL); });
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
}

size_t Socket::receive(std::span<char> target) {
    return static_cast<size_t>(checked("recv", [&] { return ::recv(descriptor(), target.data(), target.size(), 0); }));
}

std::optional<Socket> Socket::tryAccept() {
    const auto accepted =
        checkedUnlessBlocked("accept", [&] { return ::accept4(descriptor(), nullptr, nullptr, SOCK_CLOEXEC); });
    if (!accepted) return std::nullopt;
    Socket connection;
    connection.m_descriptor.reset(*accepted);
    return connection;
}

std::optional<size_t> Socket::tryReceive(std::span<char> target) {
    return checkedUnlessBlocked("recv",
                                [&] { return ::recv(descriptor(), target.data(), target.size(), MSG_DONTWAIT); });
}

size_t Socket::trySend(std::string_view bytes) {
    const auto send = [&] { return ::send(descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT); };
    return static_cast<size_t>(checkedUnlessBlocked("send", send).value_or(0));
}

void Socket::sendTo(std::string_view datagram, const SocketAddress& address) {
    NativeAddress native(address);
    checked("sendto", [&] {
        return ::sendto(descriptor(), datagram.data(), datagram.size(), MSG_NOSIGNAL, native.get(), native.size);
    });
}

Socket::Datagram Socket::receiveFrom(std::span<char> target) {
    NativeAddress native;
    const auto size = checked("recvfrom", [&] {
        return ::recvfrom(descriptor(), target.data(), target.size(), MSG_TRUNC, native.get(), &native.size);
    });
    return {static_cast<size_t>(size), native.address()};
}

void Socket::endSending() noexcept {
    if (isOpen()) ::shutdown(descriptor(), SHUT_WR);
}

void Socket::shutdown() noexcept {
    if (isOpen()) ::shutdown(descriptor(), SHUT_RDWR);
}

SocketWaiter::SocketWaiter() : m_wakeUp(checked("eventfd", [] { return ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); })) {}

bool SocketWaiter::waitForAny(std::span<Watch> watches, std::optional<std::chrono::milliseconds> timeout) {
    std::vector<pollfd> watched;
    watched.reserve(watches.size() + 1);
    for (const Watch& watch : watches)
        watched.push_back({watch.socket->descriptor(), static_cast<short>(watch.forSending ? POLLOUT : POLLIN), 0});
    watched.push_back({m_wakeUp.get(), POLLIN, 0});

    const int limit = timeout ? static_cast<int>(timeout->count()) : kNoTimeout;
    const int readyCount = checked("poll", [&] { return ::poll(watched.data(), watched.size(), limit); });
    for (size_t i = 0; i < watches.size(); ++i) watches[i].isReady = watched[i].revents != 0;
    const bool isWoken = watched.back().revents != 0;
    if (isWoken) consumeWake();
    return readyCount > 0 && !isWoken;
}

void SocketWaiter::consumeWake() noexcept {
    eventfd_t count = 0;
    ::eventfd_read(m_wakeUp.get(), &count);
    // interrupt() sets the flag before it writes: a write that was taken here as a wake is made again.
    if (m_isInterrupted) interrupt();
}

std::optional<size_t> SocketWaiter::waitForInput(std::span<const Socket* const> sockets,
                                                 std::optional<std::chrono::milliseconds> timeout) {
    std::vector<Watch> watches(sockets.size());
    std::transform(sockets.begin(), sockets.end(), watches.begin(), [](const Socket* socket) { return Watch{socket}; });
    if (!waitForAny(watches, timeout)) return std::nullopt;

    while (!watches[m_nextTurn % watches.size()].isReady) ++m_nextTurn;
    return m_nextTurn++ % watches.size();
}

void SocketWaiter::interrupt() noexcept {
    m_isInterrupted = true;
    wake();
}

void SocketWaiter::wake() const noexcept {
    ::eventfd_write(m_wakeUp.get(), 1);
}

}  // namespace platform
