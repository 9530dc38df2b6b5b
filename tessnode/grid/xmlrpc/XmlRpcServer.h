#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/Socket.h"
#include "tessnode/engine/Export.h"
#include "tessnode/grid/xmlrpc/XmlRpcDispatch.h"
#include "tessnode/grid/xmlrpc/XmlRpcValue.h"

namespace XmlRpc {

/// What a server does for one method name.
struct XmlRpcServerMethod {
    /// `params` is an array, or invalid when the call has none. What it throws becomes a fault.
    std::function<void(const XmlRpcValue& params, XmlRpcValue& result)> execute;
    std::string help;
};

/// An XML-RPC server over HTTP. One thread sets it up and runs it, and the methods run on that thread, one request at
/// a time; exit() may be called from any. It serves once: after exit() it is spent.
class TESS_API XmlRpcServer {
public:
    static constexpr std::string_view kMulticall = "system.multicall";

    void addMethod(std::string name, XmlRpcServerMethod method);
    /// Null for an unknown name.
    const XmlRpcServerMethod* findMethod(std::string_view name) const;
    /// Adds "system.listMethods" and "system.methodHelp".
    void enableIntrospection();

    /// `host` is the one address to listen on, or empty for all. A failure goes to the error handler.
    [[nodiscard]] bool bindAndListen(const std::string& host, int port, int backlog);
    /// Serves until exit(), and then closes the port and all connections. Throws std::system_error.
    void work();
    /// A method that calls it still gets its answer out.
    void exit() noexcept { m_dispatch.exit(); }

private:
    std::map<std::string, XmlRpcServerMethod, std::less<>> m_methods;
    platform::Socket m_listener;
    XmlRpcDispatch m_dispatch;
};

}  // namespace XmlRpc
