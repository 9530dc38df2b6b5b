#include "tessnode/grid/node/CKesNodeMgmt.h"

#include <csignal>
#include <cstdlib>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"
#include "platform/Immortal.h"
#include "tessnode/grid/node/Listener.h"
#include "tessnode/grid/wire/CKesXMLRPCValue.h"
#include "tessnode/grid/wire/NodeClient.h"

namespace grid {
namespace {

constexpr int kListAttempts = 2;

NodeClient localNode(int port, int attempts = 1) {
    return {localNodeHost("localhost"), port, "XMLRPC", attempts};
}

KesString variableKey(const KesString& name) {
    KesString key(name.toUtf16());
    key.toUpperCase();
    return key;
}

void handleErrorSignal(int signal, void* /*data*/) {
    if (signal == SIGINT)
        nodeMgmt().announceInterrupt();
    else
        nodeMgmt().announceCrash();
    Listener::instance().stopXmlRpcListener();
}

/// So that other nodes learn of this one's end, however it comes. Registered this late, the handler runs before the
/// application's own, which ends the process.
void watchForEndOfProcess() {
    static std::once_flag once;
    std::call_once(once, [] {
        CKesInstance::registerHandler(handleErrorSignal, nullptr, {SIGILL, SIGSEGV, SIGFPE, SIGINT});
        std::atexit([] { nodeMgmt().stopNode(); });
    });
}

}  // namespace

CKesNodeMgmt& nodeMgmt() {
    static platform::Immortal<CKesNodeMgmt> manager;
    return manager.value;
}

Outcome CKesNodeMgmt::ensureNode() {
    const std::lock_guard lock(m_stateMutex);
    if (m_ready) return Outcome::success();
    m_ready = !m_serving && !m_nodeHere && NodeClient::reaches(localNodeHost("127.0.0.1"), m_port, "nms_ping");
    if (m_ready) return Outcome::success();

    m_nodeHere = true;
    Outcome started = m_nodeServer.startOn(m_port);
    m_ready = static_cast<bool>(started);
    watchForEndOfProcess();
    return started;
}

void CKesNodeMgmt::stopNode() {
    const std::lock_guard lock(m_stateMutex);
    if (!m_nodeHere.exchange(false)) return;
    if (std::exchange(m_ready, false)) m_nodeServer.stop();
}

void CKesNodeMgmt::beginServing() {
    const std::lock_guard lock(m_stateMutex);
    stopNode();
    m_ready = false;
    m_serving = true;
}

void CKesNodeMgmt::endServing() {
    const std::lock_guard lock(m_stateMutex);
    m_serving = false;
    stopNode();
}

Outcome CKesNodeMgmt::getNodeList(CKesMemTable& table) {
    return getList("int_engine_getlist", &CKesNodeServer::getNodeTable, table);
}

Outcome CKesNodeMgmt::getEngineInfo(CKesMemTable& table) {
    return getList("nms_engine_info_get", &CKesNodeServer::getNodeStates, table);
}

Outcome CKesNodeMgmt::getList(const char* method, CKesMemTable (CKesNodeServer::*ownList)(), CKesMemTable& table) {
    Outcome outcome = ensureNode();
    if (!outcome) return outcome;
    if (m_nodeHere)
        table = (m_nodeServer.*ownList)();
    else
        outcome = localNode(m_port, kListAttempts).call(method, {getPort()}, table);
    if (outcome) KES_TRACE(4, "CKesNodeMgmt::getNodeList: %s", dumpTable(table));
    return outcome;
}

/// Variables are kept here even when the node cannot be announced.
bool CKesNodeMgmt::hostsVariables() {
    const std::lock_guard lock(m_stateMutex);
    (void)ensureNode();
    return m_nodeHere;
}

Outcome CKesNodeMgmt::setVar(const KesString& name, const CKesMemTable& table) {
    if (!hostsVariables())
        return localNode(m_port).call("jms_var_set", {name.toUtf8(), CKesXMLRPCValue::toCompactValue(table)});
    const std::lock_guard lock(m_variablesMutex);
    m_variables.insert_or_assign(variableKey(name), table);
    return Outcome::success();
}

Outcome CKesNodeMgmt::getVar(const KesString& name, CKesMemTable& table) {
    if (!hostsVariables()) return localNode(m_port).call("jms_var_get", {name.toUtf8()}, table);
    const std::lock_guard lock(m_variablesMutex);
    if (const auto found = m_variables.find(variableKey(name)); found != m_variables.end()) table = found->second;
    return Outcome::success();
}

void CKesNodeMgmt::announceCrash() {
    if (m_nodeHere) m_nodeServer.broadcastCommand(command::kNodeCrash);
}

void CKesNodeMgmt::announceInterrupt() {
    if (m_nodeHere) m_nodeServer.broadcastCommand(command::kNodeInterrupt);
}

}  // namespace grid
