#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>

#include "kesbase/table/CKesMemTable.h"
#include "tessnode/engine/Export.h"
#include "tessnode/grid/discovery/NodeMessage.h"

namespace grid {

/// The nodes that have been heard from, each with the latest value of the fields that the two lists show. A message
/// names its node in the field NodeID. Any thread may call.
class TESS_API NodeTable {
public:
    /// Anybody can send messages, so one more node displaces the one that has been silent longest.
    static constexpr size_t kMaxNodes = 1024;

    void registerNode(const NodeFields& message);
    /// These also register it.
    void setNodeOnline(const NodeFields& message);
    void setNodeInterrupted(const NodeFields& message);
    void setNodeCrashed(const NodeFields& message);
    /// Before all are asked for their state: those that were online count as offline until they answer.
    void setAllOffline();
    /// Nodes heard on one port belong to another grid than those on the next.
    void forgetAll();

    /// A row for each node, in the byte order of their ids.
    CKesMemTable nodeList() const;
    CKesMemTable stateList() const;

    /// One column of a list. Without a field its cells stay null.
    struct Column {
        const char* name = nullptr;
        const char* field = nullptr;
    };

private:
    struct Node {
        NodeFields fields;
        uint64_t lastMessage = 0;
    };

    NodeFields& merge(const NodeFields& message);
    void setState(const NodeFields& message, const char* online, const char* status);
    CKesMemTable list(std::span<const Column> columns) const;

    mutable std::mutex m_mutex;
    std::map<std::string, Node> m_nodes;
    uint64_t m_messageCount = 0;
};

}  // namespace grid
