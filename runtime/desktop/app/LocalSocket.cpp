/*
 * Carries length-prefixed messages between processes over Unix domain stream sockets. One side
 * binds a path with listen and polls tryAccept; the other calls connect, which reports failure as
 * an empty result where most other calls throw. Both write through sendFrame, but there are two
 * ways to read: receiveFrame blocks until a whole frame is in, while receiveWaiting takes what is
 * there and FrameReader gathers the pieces until a frame is complete. Use one way per connection,
 * since bytes held in a FrameReader are out of receiveFrame's sight.
 */
#include "runtime/desktop/app/LocalSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/Path.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo {
namespace {

constexpr mode_t kOwnerOnly = 0700;
constexpr int kBacklog = 8;
// The code at offset 0 and the body's length at offset 4, so 8 bytes stand ahead of each body.
constexpr size_t kFrameHead = 2 * sizeof(uint32_t);

/// A socket's address. A path longer than an address holds, as a home deep in a build folder gives, is reached
/// through a descriptor of its folder, whose name under /proc/self/fd is short; the descriptor stays open as long as
/// the address is in use.
class SocketAddress {
public:
    explicit SocketAddress(const std::filesystem::path& path) {
        m_address.sun_family = AF_UNIX;
        std::string name = path.native();
        if (name.size() >= sizeof(m_address.sun_path)) {
            m_folder = platform::Descriptor(::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!m_folder) platform::throwLastError(path.parent_path().native());
            name = "/proc/self/fd/" + std::to_string(m_folder.get()) + "/" + path.filename().native();
        }
        // Tested again because the short route still carries the file name, which can be too long
        // by itself. Equal size is refused too, as the closing zero needs a place.
        if (name.size() >= sizeof(m_address.sun_path))
            throw std::system_error(ENAMETOOLONG, std::generic_category(), path.native());
        std::memcpy(m_address.sun_path, name.c_str(), name.size() + 1);
    }

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    static socklen_t size() { return sizeof(sockaddr_un); }

private:
    sockaddr_un m_address{};
    platform::Descriptor m_folder;
};

platform::Descriptor newSocket() {
    platform::Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) platform::throwLastError("socket");
    return socket;
}

}  // namespace

std::filesystem::path userSocketFolder() {
    std::filesystem::path folder;
    if (const auto home = platform::homeFolder()) {
        folder = *home / "run";
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        folder = std::filesystem::path(runtime) / "quelvane";
    } else {
        folder = std::filesystem::temp_directory_path() / ("quelvane-" + std::to_string(::getuid()));
    }
    std::filesystem::create_directories(folder.parent_path());
    // Made apart from its parents so that the owner-only mode applies to this folder alone. One
    // that exists is accepted here and judged by the checks below.
    if (::mkdir(folder.c_str(), kOwnerOnly) != 0 && errno != EEXIST) platform::throwLastError(folder.native());
    // A folder that another user made, or may write in, could hand this user's programs a socket of theirs.
    struct stat status {};
    // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test instead
    // of passing for its target.
    if (::lstat(folder.c_str(), &status) != 0) platform::throwLastError(folder.native());
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw std::system_error(EACCES, std::generic_category(), folder.native() + " is not the user's own");
    return folder;
}

LocalSocket LocalSocket::listen(const std::filesystem::path& path) {
    platform::Descriptor socket = newSocket();
    // Must outlive the bind: a long path goes through the folder descriptor that this object holds
    // open.
    const SocketAddress address(path);
    ::unlink(path.c_str());
    if (::bind(socket.get(), address.get(), SocketAddress::size()) != 0) platform::throwLastError(path.native());
    if (::listen(socket.get(), kBacklog) != 0) platform::throwLastError(path.native());
    // Lets tryAccept return at once when nobody waits. On Linux accepted sockets do not inherit
    // the flag, so they start out blocking.
    if (::fcntl(socket.get(), F_SETFL, O_NONBLOCK) != 0) platform::throwLastError(path.native());
    return LocalSocket(std::move(socket));
}

std::optional<LocalSocket> LocalSocket::connect(const std::filesystem::path& path) {
    platform::Descriptor socket = newSocket();
    const SocketAddress address(path);
    const int result =
        platform::retryInterrupted([&] { return ::connect(socket.get(), address.get(), SocketAddress::size()); });
    // Every failure of the call itself counts as nobody listening; a path that makes no address
    // has already thrown above.
    if (result != 0) return std::nullopt;
    return LocalSocket(std::move(socket));
}

std::optional<LocalSocket> LocalSocket::tryAccept() const {
    const int accepted =
        platform::retryInterrupted([&] { return ::accept4(descriptor(), nullptr, nullptr, SOCK_CLOEXEC); });
    if (accepted < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return std::nullopt;
        platform::throwLastError("accept");
    }
    return LocalSocket(platform::Descriptor(accepted));
}

// The kernel recorded these credentials when the connection was made, so the peer cannot choose
// them in what it sends.
uid_t LocalSocket::peerUser() const {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(descriptor(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        platform::throwLastError("SO_PEERCRED");
    return credentials.uid;
}

// timeval wants whole seconds and a rest below one million microseconds: 1500 ms becomes 1 s and
// 500000 us. The kernel reads zero as no limit.
void LocalSocket::setStallLimit(std::chrono::milliseconds limit) const {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
    const timeval interval{.tv_sec = static_cast<time_t>(seconds.count()),
                           .tv_usec = static_cast<suseconds_t>(
                               std::chrono::duration_cast<std::chrono::microseconds>(limit - seconds).count())};
    for (const int option : {SO_RCVTIMEO, SO_SNDTIMEO}) {
        if (::setsockopt(descriptor(), SOL_SOCKET, option, &interval, sizeof(interval)) != 0)
            platform::throwLastError("stall limit");
    }
}

void LocalSocket::send(const std::vector<uint8_t>& bytes) const {
    for (size_t sent = 0; sent < bytes.size();) {
        // A stream may take only part of the bytes, so the loop goes on from there, and a stall
        // limit starts anew with each call. MSG_NOSIGNAL turns a vanished peer into an error
        // instead of a SIGPIPE that would end the process.
        const ssize_t count = platform::retryInterrupted(
            [&] { return ::send(descriptor(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL); });
        if (count < 0) platform::throwLastError("send");
        sent += static_cast<size_t>(count);
    }
}

// Replaces what the vector held. A count of 0 succeeds without touching the socket, as for a frame
// with no body.
bool LocalSocket::receive(std::vector<uint8_t>& bytes, size_t count) const {
    bytes.resize(count);
    for (size_t received = 0; received < count;) {
        const ssize_t got = platform::retryInterrupted(
            [&] { return ::recv(descriptor(), bytes.data() + received, count - received, 0); });
        if (got < 0) platform::throwLastError("receive");
        if (got == 0) return false;
        received += static_cast<size_t>(got);
    }
    return true;
}

void sendFrame(const LocalSocket& socket, const HostFrame& frame) {
    std::vector<uint8_t> bytes(kFrameHead + frame.bytes.size());
    storeLittle<uint32_t>(bytes, 0, frame.code);
    storeLittle<uint32_t>(bytes, sizeof(uint32_t), static_cast<uint32_t>(frame.bytes.size()));
    // Head and body share one buffer, so they go out in a single send call where the socket takes
    // it all.
    copyBytes(frame.bytes, MutableBytes(bytes).subspan(kFrameHead));
    socket.send(bytes);
}

// The limit must be above zero, since a read of 0 bytes means Closed.
LocalSocket::Arrival LocalSocket::receiveWaiting(std::vector<uint8_t>& bytes, size_t limit) const {
    const size_t before = bytes.size();
    bytes.resize(before + limit);
    const ssize_t got =
        platform::retryInterrupted([&] { return ::recv(descriptor(), bytes.data() + before, limit, MSG_DONTWAIT); });
    // Cuts the vector back to what came: 10 bytes held and 300 read leave 310, and an error leaves
    // the 10. Shrinking allocates nothing, so errno still holds recv's error for the tests below.
    bytes.resize(before + static_cast<size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Arrival::None;
    // A peer that closed before it read all it was sent resets the connection: it has closed all the same.
    if (got < 0 && errno == ECONNRESET) return Arrival::Closed;
    if (got < 0) platform::throwLastError("receive");
    return got == 0 ? Arrival::Closed : Arrival::Some;
}

// Once the flag is set it stays, so each later call returns false, even one that adds no bytes.
bool FrameReader::add(std::span<const uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    checkLength();
    return !m_tooLong;
}

// Looks only at the frame now at the front. A length of 1048576 passes and 1048577 sets the flag.
void FrameReader::checkLength() {
    if (m_bytes.size() >= kFrameHead && loadLittle<uint32_t>(m_bytes, sizeof(uint32_t)) > HostFrame::kMaxLength)
        m_tooLong = true;
}

// The head test comes first so that the subtraction cannot wrap below zero. With a length of 5,
// the frame is whole from 13 bytes on.
bool FrameReader::hasWholeFrame() const {
    return !m_tooLong && m_bytes.size() >= kFrameHead &&
           m_bytes.size() - kFrameHead >= loadLittle<uint32_t>(m_bytes, sizeof(uint32_t));
}

std::optional<uint32_t> FrameReader::nextCode() const {
    if (!hasWholeFrame()) return std::nullopt;
    return loadLittle<uint32_t>(m_bytes, 0);
}

std::optional<HostFrame> FrameReader::next() {
    if (!hasWholeFrame()) return std::nullopt;
    const uint32_t length = loadLittle<uint32_t>(m_bytes, sizeof(uint32_t));
    HostFrame frame{.code = loadLittle<uint32_t>(m_bytes, 0)};
    const auto body = m_bytes.begin() + static_cast<std::ptrdiff_t>(kFrameHead);
    frame.bytes.assign(body, body + length);
    m_bytes.erase(m_bytes.begin(), body + length);
    // Another head may have moved to the front, and its length has not been checked yet.
    checkLength();
    return frame;
}

std::optional<HostFrame> receiveFrame(const LocalSocket& socket) {
    std::vector<uint8_t> head;
    if (!socket.receive(head, kFrameHead)) return std::nullopt;
    HostFrame frame{.code = loadLittle<uint32_t>(head, 0)};
    const uint32_t length = loadLittle<uint32_t>(head, sizeof(uint32_t));
    // The length is tested before receive sizes its buffer by it. After a refusal the body stays
    // unread, so the stream no longer stands at the start of a frame.
    if (length > HostFrame::kMaxLength || !socket.receive(frame.bytes, length)) return std::nullopt;
    return frame;
}

}  // namespace pardo
