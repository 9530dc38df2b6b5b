#include "externals/network/Socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "externals/network/Deadline.h"

namespace kes::net {

std::string getSystemErrorText(int number) {
    return std::strerror(number);
}

Socket::Socket(Socket&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    std::swap(m_descriptor, other.m_descriptor);
    return *this;
}

Socket::~Socket() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

bool Socket::create() {
    m_descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return m_descriptor >= 0;
}

std::string Socket::connect(in_addr_t address, in_port_t port) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    target.sin_port = port;
    if (::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) return {};
    if (errno != EINPROGRESS) return getSystemErrorText(errno);
    awaitDescriptor(m_descriptor, POLLOUT);
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    return error == 0 ? std::string() : getSystemErrorText(error);
}

std::string Socket::sendAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(m_descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            awaitDescriptor(m_descriptor, POLLOUT);
        } else if (errno != EINTR) {
            return getSystemErrorText(errno);
        }
    }
    return {};
}

std::string Socket::receiveOnce(size_t limit, std::string& failure) {
    std::string bytes(limit, '\0');
    for (;;) {
        const ssize_t received = ::recv(m_descriptor, bytes.data(), bytes.size(), 0);
        if (received >= 0) {
            bytes.resize(static_cast<size_t>(received));
            return bytes;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            awaitDescriptor(m_descriptor, POLLIN);
        } else if (errno != EINTR) {
            failure = getSystemErrorText(errno);
            return {};
        }
    }
}

}  // namespace kes::net
