/*
 * Runs a single-threaded loop that waits for the sockets, lets the ready or polling sources act,
 * removes those that are done and then accepts at most one new connection. What handleEvent()
 * returns decides whether a connection is next watched for reading or writing, or is dropped.
 * Polling sources also shorten the wait through timeToDeadline(). Destroying an entry of
 * m_connections destroys its source.
 */
#include "tessnode/grid/xmlrpc/XmlRpcDispatch.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/ScopeExit.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"

namespace XmlRpc {
namespace {

using Awaits = XmlRpcSource::Awaits;

constexpr std::chrono::milliseconds kAcceptRetryDelay{100};
/// The most that one wait for the sockets may take.
constexpr std::chrono::milliseconds kLongestWait{std::numeric_limits<int32_t>::max()};

}  // namespace

void XmlRpcDispatch::work(platform::Socket listener, const SourceFactory& makeSource) {
    // Runs also when the wait or a source throws.
    const platform::ScopeExit closeAll([this] { m_connections.clear(); });
    std::vector<platform::SocketWaiter::Watch> watches;
    while (true) {
        watches.clear();
        for (const Connection& connection : m_connections)
            watches.push_back({&connection.source->socket(), connection.awaits == Awaits::Writable});
        watches.push_back({&listener});
        if (!m_waiter.waitForAny(watches, timeToDeadline()) && m_isExiting) return;

        // Watch i belongs to connection i, and the listener is the last watch. Hence nothing is
        // erased or added until this loop is through.
        for (size_t i = 0; i < m_connections.size(); ++i) {
            Connection& connection = m_connections[i];
            if (!watches[i].isReady && !connection.source->isPolling()) continue;
            connection.awaits = connection.source->handleEvent();
            // Polling alone does not count as a sign of life from the client; dropQuietest() goes
            // by this time.
            if (watches[i].isReady) connection.lastEvent = std::chrono::steady_clock::now();
        }
        std::erase_if(m_connections, [](const Connection& one) { return one.awaits == Awaits::Nothing; });
        if (watches.back().isReady) accept(listener, makeSource);
    }
}

std::optional<std::chrono::milliseconds> XmlRpcDispatch::timeToDeadline() const {
    std::optional<std::chrono::steady_clock::time_point> first;
    for (const Connection& connection : m_connections) {
        const auto deadline = connection.source->isPolling() ? connection.source->deadline() : std::nullopt;
        if (deadline && (!first || *deadline < *first)) first = deadline;
    }
    if (!first) return std::nullopt;
    // Rounded up: with 0.3 ms left it waits 1 ms, where 0 would make the loop spin until the
    // deadline. A deadline already past gives zero.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*first - std::chrono::steady_clock::now());
    return std::clamp(left, std::chrono::milliseconds::zero(), kLongestWait);
}

void XmlRpcDispatch::accept(platform::Socket& listener, const SourceFactory& makeSource) {
    try {
        auto socket = listener.tryAccept();
        if (!socket) return;
        if (m_connections.size() == kMaxConnections) dropQuietest();
        m_connections.push_back({makeSource(std::move(*socket))});
    } catch (const std::system_error& failure) {
        XmlRpcUtil::error("XmlRpcDispatch: cannot accept a connection (%s).", failure.what());
        // Dropping a connection frees a descriptor for the next pass. In other cases the loop
        // pauses, as the listener may stay ready and the same failure would repeat without a
        // break.
        if (failure.code() == std::errc::too_many_files_open && !m_connections.empty()) return dropQuietest();
        (void)m_waiter.waitForAny({}, kAcceptRetryDelay);
    }
}

void XmlRpcDispatch::dropQuietest() {
    // Needs at least one connection, which both callers ensure. Among equal times the one accepted
    // first goes.
    m_connections.erase(std::min_element(m_connections.begin(), m_connections.end(),
                                         [](const auto& a, const auto& b) { return a.lastEvent < b.lastEvent; }));
}

}  // namespace XmlRpc
