#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Descriptor.h"

namespace pardo {

/// The folder of the per-user sockets: QUELVANE_HOME's "run" when that is set, else "quelvane" in the user's runtime
/// folder. It is made, readable by its owner only, when missing; one that is no folder of this user's, or that others
/// may write in, is refused with a system error.
std::filesystem::path userSocketFolder();

/// One end of a stream socket in the file system, between processes of one user. Blocking; closed on destruction;
/// not inherited by child processes. Failures are std::system_error.
class LocalSocket {
public:
    LocalSocket() = default;
    explicit LocalSocket(platform::Descriptor descriptor) : m_descriptor(std::move(descriptor)) {}

    /// Listens at the path, replacing a socket file that is left there.
    static LocalSocket listen(const std::filesystem::path& path);
    /// Nothing when nobody listens there.
    static std::optional<LocalSocket> connect(const std::filesystem::path& path);

    bool isOpen() const { return static_cast<bool>(m_descriptor); }
    int descriptor() const { return m_descriptor.get(); }
    /// Nothing when no connection is waiting.
    std::optional<LocalSocket> tryAccept() const;
    /// The user of the process at the other end.
    uid_t peerUser() const;
    /// A send or receive that makes no progress for that long fails instead of waiting on.
    void setStallLimit(std::chrono::milliseconds limit) const;

    void send(const std::vector<uint8_t>& bytes) const;
    /// Exactly that many bytes; false when the peer closed first.
    bool receive(std::vector<uint8_t>& bytes, size_t count) const;
    enum class Arrival : uint8_t { Some, None, Closed };
    /// Adds what has arrived, at most `limit` bytes, without waiting: None when nothing was there.
    Arrival receiveWaiting(std::vector<uint8_t>& bytes, size_t limit) const;

private:
    platform::Descriptor m_descriptor;
};

/// One message of the host protocol: a code (the request, or the answer's result), then bytes.
/// On the wire: the code and the length as 32-bit little-endian numbers, then the bytes.
struct HostFrame {
    uint32_t code = 0;
    std::vector<uint8_t> bytes;

    static constexpr uint32_t kMaxLength = 1 << 20;
};

void sendFrame(const LocalSocket& socket, const HostFrame& frame);
/// Nothing when the peer closed, or announced more bytes than a frame may hold.
std::optional<HostFrame> receiveFrame(const LocalSocket& socket);

/// Frames out of bytes that arrive in pieces: whole frames are taken from the front of the bytes.
class FrameReader {
public:
    /// Adds bytes; false once they announce a frame longer than a frame may be.
    bool add(std::span<const uint8_t> bytes);
    /// The next whole frame, taken out; nothing while it has not all arrived.
    std::optional<HostFrame> next();
    /// The code of the next frame once it has all arrived.
    [[nodiscard]] std::optional<uint32_t> nextCode() const;
    /// Some of the next frame has arrived, but not all of it.
    [[nodiscard]] bool isWithinFrame() const { return !m_bytes.empty() && !hasWholeFrame(); }
    /// The bytes that wait to be taken.
    [[nodiscard]] size_t size() const { return m_bytes.size(); }

private:
    void checkLength();
    bool hasWholeFrame() const;

    std::vector<uint8_t> m_bytes;
    bool m_tooLong = false;
};

}  // namespace pardo
