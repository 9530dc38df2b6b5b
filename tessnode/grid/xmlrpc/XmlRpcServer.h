#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Socket.h"
#include "tessnode/engine/Export.h"
#include "tessnode/grid/xmlrpc/XmlRpcDispatch.h"
#include "tessnode/grid/xmlrpc/XmlRpcValue.h"

namespace XmlRpc {

/// The answer of a method that has to wait for something, while the server serves other clients. The connection that
/// asked polls it at every pass of the server's loop: whoever makes the answer ready calls XmlRpcServer::wake(), and
/// the loop passes at the deadline. When the client goes, the connection drops the answer unasked.
class PendingAnswer {
public:
    PendingAnswer() = default;
    PendingAnswer(const PendingAnswer&) = delete;
    PendingAnswer& operator=(const PendingAnswer&) = delete;
    virtual ~PendingAnswer() = default;

    /// Appends to `xml` what it has of its answer's <value> element, and answers true once that is whole. It must not
    /// wait; what it throws becomes a fault.
    [[nodiscard]] virtual bool poll(std::string& xml) = 0;
    /// When it is to be polled at the latest. Nothing for no limit.
    virtual std::optional<std::chrono::steady_clock::time_point> deadline() const { return std::nullopt; }
};

/// What a server does for one method name. `params` is an array, or invalid when the call has none. What the
/// functions throw becomes a fault.
struct XmlRpcServerMethod {
    using Execute = std::function<void(const XmlRpcValue& params, XmlRpcValue& result)>;
    /// Null when `result` holds the answer already.
    using Start = std::function<std::unique_ptr<PendingAnswer>(const XmlRpcValue& params, XmlRpcValue& result)>;

    Execute execute;
    std::string help;
    /// In place of `execute`, for a method whose answer may have to wait.
    Start start;
};

/// An XML-RPC server over HTTP. One thread sets it up and runs it, and the methods run on that thread, one request at
/// a time; exit() may be called from any. It serves once: after exit() it is spent.
class TESS_API XmlRpcServer {
public:
    static constexpr std::string_view kMulticall = "system.multicall";

    /// The most that the <value> element of an answer may hold.
    static constexpr size_t kMaxAnswerLength = size_t{128} << 20;

    void addMethod(std::string name, XmlRpcServerMethod method);
    /// Null for an unknown name.
    const XmlRpcServerMethod* findMethod(std::string_view name) const;

    /// Runs a method, or a multicall over `params`, and appends its answer's <value> element to `xml`, or leaves that
    /// to the pending answer in `pending`. False for an unknown name.
    [[nodiscard]] bool call(const std::string& name, const XmlRpcValue& params, std::string& xml,
                            std::unique_ptr<PendingAnswer>& pending) const;
    static XmlRpcValue makeFault(const std::string& message, int code);
    static std::string unknownMethodText(std::string_view name);

    /// Adds "system.listMethods" and "system.methodHelp".
    void enableIntrospection();

    /// `host` is the one address to listen on, or empty for all. A failure goes to the error handler.
    [[nodiscard]] bool bindAndListen(const std::string& host, int port, int backlog);
    /// Serves until exit(), and then closes the port and all connections. Throws std::system_error.
    void work();
    /// A method that calls it still gets its answer out; pending answers are dropped.
    void exit() noexcept { m_dispatch.exit(); }
    /// Has the pending answers polled. Any thread may call it.
    void wake() const noexcept { m_dispatch.wake(); }

private:
    std::map<std::string, XmlRpcServerMethod, std::less<>> m_methods;
    platform::Socket m_listener;
    XmlRpcDispatch m_dispatch;
};

}  // namespace XmlRpc
