#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "tessnode/grid/Outcome.h"
#include "tessnode/grid/xmlrpc/XmlRpcServer.h"

namespace grid {

/// How a listener ended; a node's exit code.
enum ListenerResult { kListenerStopped = 0, kInternalException = 700, kSystemException = 701, kCannotListen = 702 };

/// The XML-RPC listener of this process, which makes it the machine's node for as long as it runs: it serves the grid
/// methods, and has the node manager announce the node. It runs once at a time, and any thread may call.
class Listener {
public:
    struct End {
        ListenerResult result = kListenerStopped;
        KesString reason;  ///< empty after an orderly stop
    };

    static Listener& instance();

    /// Serves on the calling thread until stopXmlRpcListener() or a client's "system.shutdown".
    End runXmlRpcListener(int port, int verbosity);
    /// Takes the port, and then serves on a thread of its own.
    Outcome start(int port, int verbosity);

    /// Ends the listener after the request that it is serving. Nothing happens when none runs.
    void stopXmlRpcListener();
    /// Also waits for the thread of start().
    void stopAndJoin();

private:
    /// Nothing when the listener is open.
    std::optional<End> open(int port, int verbosity);
    End serve();
    void close();

    std::mutex m_mutex;
    std::unique_ptr<XmlRpc::XmlRpcServer> m_server;  ///< from open() to close()

    std::mutex m_threadMutex;
    std::jthread m_thread;
};

}  // namespace grid
