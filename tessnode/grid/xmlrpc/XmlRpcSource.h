#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include "platform/Socket.h"

namespace XmlRpc {

/// A socket that an XmlRpcDispatch watches, and what to do when it is ready.
class XmlRpcSource {
public:
    /// What the source waits for next. With Nothing it is deleted, which closes its socket.
    enum class Awaits { Nothing, Readable, Writable };

    explicit XmlRpcSource(platform::Socket socket) : m_socket(std::move(socket)) {}
    XmlRpcSource(const XmlRpcSource&) = delete;
    XmlRpcSource& operator=(const XmlRpcSource&) = delete;
    virtual ~XmlRpcSource() = default;

    /// Does what can be done without waiting for the peer.
    virtual Awaits handleEvent() = 0;
    /// Whether handleEvent() is to be called at every pass of the loop, also without an event on the socket: when
    /// something else than the peer wakes the loop, or the deadline has come.
    virtual bool isPolling() const { return false; }
    /// When a polling source is to be called at the latest. Nothing for no limit.
    virtual std::optional<std::chrono::steady_clock::time_point> deadline() const { return std::nullopt; }

    platform::Socket& socket() { return m_socket; }

private:
    platform::Socket m_socket;
};

}  // namespace XmlRpc
