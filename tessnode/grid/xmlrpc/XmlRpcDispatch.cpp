#include "tessnode/grid/xmlrpc/XmlRpcDispatch.h"

#include <algorithm>
#include <system_error>

#include "platform/ScopeExit.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"

namespace XmlRpc {
namespace {

using Awaits = XmlRpcSource::Awaits;

constexpr std::chrono::milliseconds kAcceptRetryDelay{100};

}  // namespace

void XmlRpcDispatch::work(platform::Socket listener, const SourceFactory& makeSource) {
    const platform::ScopeExit closeAll([this] { m_connections.clear(); });
    std::vector<platform::SocketWaiter::Watch> watches;
    while (true) {
        watches.clear();
        for (const Connection& connection : m_connections)
            watches.push_back({&connection.source->socket(), connection.awaits == Awaits::Writable});
        watches.push_back({&listener});
        if (!m_waiter.waitForAny(watches, pollInterval()) && m_isExiting) return;

        for (size_t i = 0; i < m_connections.size(); ++i) {
            Connection& connection = m_connections[i];
            if (!watches[i].isReady && !connection.source->isPolling()) continue;
            connection.awaits = connection.source->handleEvent();
            if (watches[i].isReady) connection.lastEvent = std::chrono::steady_clock::now();
        }
        std::erase_if(m_connections, [](const Connection& one) { return one.awaits == Awaits::Nothing; });
        if (watches.back().isReady) accept(listener, makeSource);
    }
}

std::optional<std::chrono::milliseconds> XmlRpcDispatch::pollInterval() const {
    const bool isAnyPolling = std::any_of(m_connections.begin(), m_connections.end(),
                                          [](const auto& one) { return one.source->isPolling(); });
    return isAnyPolling ? std::optional(XmlRpcSource::kPollInterval) : std::nullopt;
}

void XmlRpcDispatch::accept(platform::Socket& listener, const SourceFactory& makeSource) {
    try {
        auto socket = listener.tryAccept();
        if (!socket) return;
        if (m_connections.size() == kMaxConnections) dropQuietest();
        m_connections.push_back({makeSource(std::move(*socket))});
    } catch (const std::system_error& failure) {
        XmlRpcUtil::error("XmlRpcDispatch: cannot accept a connection (%s).", failure.what());
        if (failure.code() == std::errc::too_many_files_open && !m_connections.empty()) return dropQuietest();
        (void)m_waiter.waitForAny({}, kAcceptRetryDelay);
    }
}

void XmlRpcDispatch::dropQuietest() {
    m_connections.erase(std::min_element(m_connections.begin(), m_connections.end(),
                                         [](const auto& a, const auto& b) { return a.lastEvent < b.lastEvent; }));
}

}  // namespace XmlRpc
