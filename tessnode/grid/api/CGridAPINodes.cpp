// The node and job operations of CGridAPI.

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/SystemHelpers.h"
#include "tessnode/grid/api/CGridAPI.h"
#include "tessnode/grid/discovery/MachineId.h"
#include "tessnode/grid/node/CKesNodeMgmt.h"
#include "tessnode/grid/node/Listener.h"
#include "tessnode/grid/wire/NodeClient.h"

using grid::Listener;
using grid::nodeMgmt;

namespace {

/// The columns of nms_engine_detail_get() before this one stay null.
constexpr size_t kFirstDetailColumn = 8;

}  // namespace

int CGridAPI::nms_start_xmlrpc_server(bool onCallingThread, int port, bool /*unused*/, int verbosity) {
    if (!onCallingThread) return conclude(Listener::instance().start(port, verbosity)) ? 1 : 0;
    const auto [result, reason] = Listener::instance().runXmlRpcListener(port, verbosity);
    if (!reason.isEmpty()) setError(reason);
    return result;
}

void CGridAPI::nms_kill_xmlrpc_server(const KesString& host, int port) {
    grid::NodeClient::reaches(host.toUtf8(), port, "system.shutdown");
}

void CGridAPI::nms_kill_inprocess_server() {
    Listener::instance().stopAndJoin();
    nodeMgmt().stopNode();
}

bool CGridAPI::nms_ping(const KesString& host, int port) {
    return grid::NodeClient::reaches(host.toUtf8(), port, "nms_ping");
}

bool CGridAPI::nms_set_default_port(int port) {
    nodeMgmt().setPort(port);
    return true;
}

int CGridAPI::nms_get_default_port() {
    return nodeMgmt().getPort();
}

bool CGridAPI::nms_nodes_get(CKesMemTable& table, uint32_t /*mask*/) {
    return conclude(nodeMgmt().getNodeList(table));
}

bool CGridAPI::nms_engine_getlist(CKesMemTable& table, int /*number*/) {
    return conclude(nodeMgmt().getNodeList(table));
}

bool CGridAPI::nms_engine_info_get(CKesMemTable& table, int /*number*/) {
    return conclude(nodeMgmt().getEngineInfo(table));
}

bool CGridAPI::nms_engine_detail_get(CKesMemTable& table) {
    // The literals are values that peers expect in their columns.
    const std::string details[] = {grid::machineId(),
                                   GetPlatformName(),
                                   GetOSVersionText(),
                                   GetOSVersionNumber(),
                                   GetProcessorName(),
                                   "877",
                                   "3-0",
                                   GetCurrentUserName(),
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "0",
                                   ""};
    table.resizeTable(0, 0);
    size_t column = kFirstDetailColumn;
    for (const std::string& detail : details) table.setValue(column++, 0, KesString::fromUtf8(detail));
    return true;
}

bool CGridAPI::concludeAndLog(const grid::Outcome& outcome) {
    if (!outcome) KES_LOG_ERROR("%s", outcome.reason());
    return conclude(outcome);
}

bool CGridAPI::jms_var_set(const KesString& name, const KesString& value) {
    CKesMemTable cell;
    cell.setValue(0, 0, value);
    return jms_var_set(name, cell);
}

bool CGridAPI::jms_var_set(const KesString& name, const CKesMemTable& table) {
    return concludeAndLog(nodeMgmt().setVar(name, table));
}

bool CGridAPI::jms_var_get(const KesString& name, KesString& value) {
    CKesMemTable cell;
    if (!jms_var_get(name, cell)) return false;
    value = cell.isFieldNull(0, 0) ? KesString() : cell.getKesStringValue(0, 0);
    return true;
}

bool CGridAPI::jms_var_get(const KesString& name, CKesMemTable& table) {
    return concludeAndLog(nodeMgmt().getVar(name, table));
}

bool CGridAPI::jms_cancel_jobs() {
    return jms_var_set("Cancel", KesString("1"));
}

bool CGridAPI::jms_list_jobs(CKesMemTable& table) {
    return jms_var_get("JobState", table);
}

bool CGridAPI::jms_status_get(KesString& text) {
    return jms_var_get("State", text);
}
