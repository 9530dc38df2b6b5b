#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/Socket.h"

/// What the client and the server share in their use of sockets.
namespace XmlRpc::XmlRpcSocket {

/// The most that is taken from a socket in one go.
inline constexpr size_t kChunkSize = size_t{64} << 10;

/// An empty host stands for all local addresses. Throws std::runtime_error.
inline platform::SocketAddress resolve(const std::string& host, int port) {
    if (port < 0 || port > std::numeric_limits<uint16_t>::max()) throw std::runtime_error("there is no such port");
    const auto entry = host.empty() ? platform::HostEntry() : platform::resolveHost(host);
    if (!entry) throw std::runtime_error("there is no such host");
    return {entry->address, static_cast<uint16_t>(port)};
}

}  // namespace XmlRpc::XmlRpcSocket
