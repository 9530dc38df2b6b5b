#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "kesbase/transport/socket/CKesSocketServer.h"
#include "tessnode/grid/Outcome.h"
#include "tessnode/grid/discovery/NodeMessage.h"
#include "tessnode/grid/discovery/NodeTable.h"

namespace grid {

/// The announcement server of a node. On the node's UDP port it tells the others of its start and stop, answers their
/// questions, and keeps what it hears, its own broadcasts included, in a NodeTable.
///
/// Starting and stopping are for one thread at a time; the rest is for any.
class CKesNodeServer final : public CKesSocketServer {
public:
    CKesNodeServer();
    ~CKesNodeServer() override;

    /// Listens on the addresses in the settings. After a failure it does not run.
    Outcome startOn(int port);

    /// Both first give the answers to the start-up announcement time to arrive.
    CKesMemTable getNodeTable();
    /// Asks all nodes for their state, and waits 300 ms for them.
    CKesMemTable getNodeStates();

    /// False when the datagram could not be sent, which is logged.
    bool broadcastCommand(const char* command, const std::vector<MessageField>& extraFields = {}) const;

protected:
    bool post_start() override;
    bool pre_stop() override;

private:
    using Clock = std::chrono::steady_clock;

    void processMessage(S_THREAD_PARAM request);
    void react(const NodeFields& message, const std::string& sender);
    bool sendCommandTo(const char* command, const std::string& host) const;
    bool replyState() const;
    bool send(const std::string& datagram, const std::string& host) const;
    std::string nodeId(const std::string& host) const;

    NodeTable m_nodes;
    std::atomic<int> m_nodePort = 0;
    std::atomic<Clock::time_point> m_settledAt;
};

}  // namespace grid
