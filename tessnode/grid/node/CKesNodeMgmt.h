#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "kesbase/table/CKesMemTable.h"
#include "tessnode/grid/Outcome.h"
#include "tessnode/grid/discovery/CKesNodeServer.h"
#include "tessnode/grid/wire/NodeAddress.h"

namespace grid {

/// This process's way to the machine's node, which knows the other nodes and keeps the job variables.
///
/// The first question pings that node. If it answers, all questions go to it. If not, or if the listener runs in this
/// process, the process hosts the node: it announces itself and answers from its own memory. Any thread may call.
class CKesNodeMgmt {
public:
    /// A node that is being announced already keeps its port.
    void setPort(int port) { m_port = port; }
    int getPort() const { return m_port; }
    bool isNodeHere() const { return m_nodeHere; }

    /// Settles who the node is. Fails when it is this process and cannot announce itself; the next call tries again.
    Outcome ensureNode();
    /// Ends the hosting; the next question settles anew who the node is.
    void stopNode();

    /// The listener of this process calls these. In between nobody is pinged: the listener could not answer itself.
    void beginServing();
    void endServing();

    Outcome getNodeList(CKesMemTable& table);
    Outcome getEngineInfo(CKesMemTable& table);

    Outcome setVar(const KesString& name, const CKesMemTable& table);
    /// In the hosting process a name that was never set leaves the table as it is.
    Outcome getVar(const KesString& name, CKesMemTable& table);

    /// These do nothing unless this process hosts the node, and take no lock.
    void announceCrash();
    void announceInterrupt();

private:
    bool hostsVariables();
    Outcome getList(const char* method, CKesMemTable (CKesNodeServer::*ownList)(), CKesMemTable& table);

    std::atomic<int> m_port = kDefaultNodePort;

    std::recursive_mutex m_stateMutex;
    std::atomic<bool> m_nodeHere = false;
    bool m_ready = false;
    bool m_serving = false;
    CKesNodeServer m_nodeServer;

    std::mutex m_variablesMutex;
    std::map<KesString, CKesMemTable> m_variables;  ///< by upper-cased name
};

/// The one node manager: built on first use, never destroyed.
CKesNodeMgmt& nodeMgmt();

}  // namespace grid
