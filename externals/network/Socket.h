#pragma once

#include <netinet/in.h>

#include <string>
#include <string_view>

namespace kes::net {

/// The system's text for a socket error number.
std::string getSystemErrorText(int number);

/// A non-blocking IPv4 stream socket whose waits end at the running command's deadline (CommandTimedOut).
/// Closed when the object goes.
class Socket {
public:
    Socket() = default;
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    /// False, with errno set, when no socket can be made.
    bool create();
    /// The system's text for the failure, empty when connected.
    std::string connect(in_addr_t address, in_port_t port);
    /// Sends every byte; the system's text for a failure, else empty.
    std::string sendAll(std::string_view bytes);
    /// Receives once, at most `limit` bytes; empty when the peer closed. The system's text for a failure goes to
    /// `failure`.
    std::string receiveOnce(size_t limit, std::string& failure);

    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor = -1;
};

}  // namespace kes::net
