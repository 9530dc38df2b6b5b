#include "tessnode/grid/discovery/CKesNodeServer.h"

#include <stdexcept>
#include <thread>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/log/CKesSystemLog.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/foundation/util/SystemHelpers.h"
#include "tessnode/grid/wire/NodeAddress.h"
#include "tessnode/grid/xmlrpc/XmlRpcSocket.h"

namespace grid {
namespace {

// Nothing tells when the last node has answered, so these times are fixed.
constexpr std::chrono::milliseconds kStartAnswerTime{600};
constexpr std::chrono::milliseconds kStateAnswerTime{300};

}  // namespace

CKesNodeServer::CKesNodeServer() {
    handleOneAtATime();
    processCallback([this](S_THREAD_PARAM request) { processMessage(std::move(request)); });
}

CKesNodeServer::~CKesNodeServer() {
    if (isValid()) stop();
}

// Starting and stopping

Outcome CKesNodeServer::startOn(int port) {
    if (m_nodePort.exchange(port) != port) m_nodes.forgetAll();
    setListenAddress(KesString::fromUtf8(listenAddress()), KesString::fromUtf8(broadcastAddress()));
    if (start(port, true)) return Outcome::success();

    Outcome failure = Outcome::failure(kes::format("Cannot look for nodes on port {}. {}", port, getLastErrorText()));
    if (isValid()) stop();
    return failure;
}

bool CKesNodeServer::post_start() {
    const CKesINIFile settings;
    const std::vector<MessageField> fields = {
        {"LastMessageTime", settings.readString("Messaging", "LastMessageTime", "")},
        {"NodeDescription", settings.readString("NodeIdentification", "NodeDescription", "")},
    };
    m_settledAt = Clock::now() + kStartAnswerTime;
    broadcastCommand(command::kAskState, fields);
    return broadcastCommand(command::kAttachGrid, fields) ||
           fail(kes::format("Nothing can be sent to {}.", broadcastAddress()));
}

/// The server stops whether or not the others can be told.
bool CKesNodeServer::pre_stop() {
    broadcastCommand(command::kDetachGrid);
    return true;
}

// The lists

CKesMemTable CKesNodeServer::getNodeTable() {
    std::this_thread::sleep_until(m_settledAt.load());
    return m_nodes.nodeList();
}

CKesMemTable CKesNodeServer::getNodeStates() {
    std::this_thread::sleep_until(m_settledAt.load());
    m_nodes.setAllOffline();
    broadcastCommand(command::kAskState);
    std::this_thread::sleep_for(kStateAnswerTime);
    return m_nodes.stateList();
}

// Receiving

void CKesNodeServer::processMessage(S_THREAD_PARAM request) {
    CKesBuffer datagram;
    try {
        request.pSocket->read(datagram, kMaxDatagramSize);
        auto message = parseMessage(datagram.view());
        if (!message) return;

        const std::string sender = request.pSocket->getHost().toUtf8();
        for (const auto& [name, value] : *message) KES_TRACE(5, "%s: %s=%s\n", nodeId(sender), name, value);
        message->insert({{"NodeID", nodeId(sender)}, {"NodeIP", sender}, {"NodePort", std::to_string(request.iPort)}});
        message->try_emplace("NodeCommand");
        if (sender != "127.0.0.1") m_nodes.registerNode(*message);
        react(*message, sender);
    } catch (const std::exception&) {
        CKesSystemLog::write(
            CKesSystemLog::Kind::Fatal,
            fmt::format("Exception while processing node message. Message content: {}", datagram.view()));
    }
}

/// A node that detaches stays in the table; the next state list shows it as offline.
void CKesNodeServer::react(const NodeFields& message, const std::string& sender) {
    const std::string& received = message.at("NodeCommand");
    if (received == command::kAttachGrid) {
        sendCommandTo(command::kAttachAck, sender);
    } else if (received == command::kAskState) {
        replyState();
    } else if (received == command::kReplyState) {
        m_nodes.setNodeOnline(message);
    } else if (received == command::kNodeInterrupt) {
        m_nodes.setNodeInterrupted(message);
        CKesSystemLog::info(fmt::format("Node {} was interrupted", nodeId(sender)));
    } else if (received == command::kNodeCrash) {
        m_nodes.setNodeCrashed(message);
        CKesSystemLog::info(fmt::format("Node {} crashed", nodeId(sender)));
    }
}

// Sending

bool CKesNodeServer::replyState() const {
    const std::vector<MessageField> fields = {
        {"OSType", KesString::fromUtf8(GetPlatformName())},
        {"OSName", KesString::fromUtf8(GetOSVersionText())},
        {"Arch", KesString::fromUtf8(GetProcessorName())},
        {"Version", KesString::fromUtf8(CKesInstance::getProductVersionStr())},
    };
    return broadcastCommand(command::kReplyState, fields);
}

bool CKesNodeServer::broadcastCommand(const char* command, const std::vector<MessageField>& extraFields) const {
    return send(composeBroadcast(command, extraFields), broadcastAddress());
}

bool CKesNodeServer::sendCommandTo(const char* command, const std::string& host) const {
    KES_TRACE(5, "Command '%s' send to %s\n", command, nodeId(host));
    return send(composeDirected(command), host);
}

/// Others know a node by the address that its datagrams come from, so that has to be the one it listens on.
bool CKesNodeServer::send(const std::string& datagram, const std::string& host) const {
    using XmlRpc::XmlRpcSocket::resolve;
    try {
        platform::Socket socket(platform::Socket::Kind::Datagram);
        socket.allowBroadcast();
        socket.bind(resolve(listenAddress(), 0));
        socket.sendTo(datagram, resolve(host, m_nodePort));
        return true;
    } catch (const std::runtime_error& failure) {
        KES_LOG_ERROR("Cannot send a node message to %s: %s", nodeId(host), failure.what());
        return false;
    }
}

std::string CKesNodeServer::nodeId(const std::string& host) const {
    return fmt::format("{}:{}", host, m_nodePort.load());
}

}  // namespace grid
