#include "tessnode/grid/discovery/NodeTable.h"

#include <algorithm>

namespace grid {
namespace {

/// What a message can say about its node.
constexpr const char* kReportedFields[] = {"NodeIP", "NodePort", "MachineName", "MachineID", "NodeDomain", "UserName",
                                           "PID",    "OSType",   "OSName",      "Arch",      "Version"};

constexpr NodeTable::Column kNodeColumns[] = {
    {"NodeIP", "NodeIP"},
    {"NodePort", "NodePort"},
    {"MachineName", "MachineName"},
    {"MachineID", "MachineID"},
    {"NodeDomain", "NodeDomain"},
    {"UserName", "UserName"},
    {"PID", "PID"},
};

/// The columns without content are those in which callers keep what they know about an engine themselves.
constexpr NodeTable::Column kStateColumns[] = {
    {},
    {"Machine Name", "MachineName"},
    {"Type", "Type"},
    {"IP", "NodeIP"},
    {"Port", "NodePort"},
    {},
    {},
    {},
    {"Online", "Online"},
    {"Machine ID", "MachineID"},
    {nullptr, "UserName"},
    {nullptr, "PID"},
    {"OS Type", "OSType"},
    {"OS Name", "OSName"},
    {"Architecture", "Arch"},
    {"Version", "Version"},
    {"Status", "Status"},
};

std::string valueOf(const NodeFields& fields, const char* name) {
    const auto found = fields.find(name);
    return found == fields.end() ? "" : found->second;
}

}  // namespace

NodeFields& NodeTable::merge(const NodeFields& message) {
    const std::string id = valueOf(message, "NodeID");
    if (m_nodes.size() == kMaxNodes && !m_nodes.contains(id)) {
        m_nodes.erase(std::min_element(m_nodes.begin(), m_nodes.end(), [](const auto& a, const auto& b) {
            return a.second.lastMessage < b.second.lastMessage;
        }));
    }
    Node& node = m_nodes[id];
    node.lastMessage = ++m_messageCount;
    node.fields["Type"] = "GRID";
    for (const char* name : kReportedFields) {
        if (message.contains(name)) node.fields[name] = valueOf(message, name);
    }
    return node.fields;
}

void NodeTable::registerNode(const NodeFields& message) {
    const std::lock_guard lock(m_mutex);
    merge(message);
}

void NodeTable::setState(const NodeFields& message, const char* online, const char* status) {
    const std::lock_guard lock(m_mutex);
    NodeFields& fields = merge(message);
    fields["Online"] = online;
    fields["Status"] = status;
}

void NodeTable::setNodeOnline(const NodeFields& message) {
    setState(message, "1", "online");
}

void NodeTable::setNodeInterrupted(const NodeFields& message) {
    setState(message, "0", "interrupted");
}

void NodeTable::setNodeCrashed(const NodeFields& message) {
    setState(message, "0", "crashed");
}

void NodeTable::forgetAll() {
    const std::lock_guard lock(m_mutex);
    m_nodes.clear();
}

void NodeTable::setAllOffline() {
    const std::lock_guard lock(m_mutex);
    for (auto& entry : m_nodes) {
        NodeFields& fields = entry.second.fields;
        fields["Online"] = "0";
        if (fields["Status"] == "online") fields["Status"] = "offline";
    }
}

CKesMemTable NodeTable::nodeList() const {
    return list(kNodeColumns);
}

CKesMemTable NodeTable::stateList() const {
    return list(kStateColumns);
}

CKesMemTable NodeTable::list(std::span<const Column> columns) const {
    const std::lock_guard lock(m_mutex);
    CKesMemTable table(columns.size());
    for (size_t column = 0; column < columns.size(); ++column) {
        const auto [name, field] = columns[column];
        if (name) table.setColLogName(column, name);
        if (!field) continue;
        size_t row = 0;
        for (const auto& entry : m_nodes) table.setValue(column, row++, KesString(valueOf(entry.second.fields, field)));
    }
    return table;
}

}  // namespace grid
