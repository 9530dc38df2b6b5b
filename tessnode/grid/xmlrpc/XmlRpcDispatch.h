#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Socket.h"
#include "tessnode/grid/xmlrpc/XmlRpcSource.h"

namespace XmlRpc {

/// The event loop of a server: it accepts connections and serves those that are ready, one after another, on the
/// thread that calls work(). Only exit() may be called from another.
class XmlRpcDispatch {
public:
    using SourceFactory = std::function<std::unique_ptr<XmlRpcSource>(platform::Socket connection)>;

    /// One more connection displaces the one that has been silent longest, so that stalled clients lock nobody out.
    static constexpr size_t kMaxConnections = 256;

    /// Runs until exit(), and closes every socket however it ends. Throws std::system_error when the wait fails.
    void work(platform::Socket listener, const SourceFactory& makeSource);
    /// Ends the loop after its current pass, and any later one at once.
    void exit() noexcept {
        m_isExiting = true;
        m_waiter.interrupt();
    }
    /// Has the loop pass, to call the sources that poll. Any thread may call it.
    void wake() const noexcept { m_waiter.wake(); }

private:
    struct Connection {
        std::unique_ptr<XmlRpcSource> source;
        XmlRpcSource::Awaits awaits = XmlRpcSource::Awaits::Readable;
        std::chrono::steady_clock::time_point lastEvent = std::chrono::steady_clock::now();
    };

    void accept(platform::Socket& listener, const SourceFactory& makeSource);
    void dropQuietest();
    /// The time to wait for an event: until the first deadline of a polling source.
    std::optional<std::chrono::milliseconds> timeToDeadline() const;

    platform::SocketWaiter m_waiter;
    std::atomic<bool> m_isExiting = false;
    std::vector<Connection> m_connections;
};

}  // namespace XmlRpc
