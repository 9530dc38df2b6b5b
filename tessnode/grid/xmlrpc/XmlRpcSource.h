#pragma once

#include <chrono>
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

    /// The longest that a polling source waits for its next call.
    static constexpr std::chrono::milliseconds kPollInterval{10};

    /// Does what can be done without waiting for the peer.
    virtual Awaits handleEvent() = 0;
    /// Whether handleEvent() is to be called at every pass of the loop, also without an event on the socket.
    virtual bool isPolling() const { return false; }

    platform::Socket& socket() { return m_socket; }

private:
    platform::Socket m_socket;
};

}  // namespace XmlRpc
