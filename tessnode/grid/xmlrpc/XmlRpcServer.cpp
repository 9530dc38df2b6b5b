/*
 * Keeps the table of methods and runs them by name for the connections and for Multicall.
 * bindAndListen() has to succeed before work(), which hands the listener to the dispatch loop and
 * gives each accepted socket an XmlRpcServerConnection that refers back to this server. These
 * connections come back through call(), which either appends a finished answer or hands over a
 * pending one.
 */
#include "tessnode/grid/xmlrpc/XmlRpcServer.h"

#include <memory>

#include "tessnode/grid/xmlrpc/Multicall.h"
#include "tessnode/grid/xmlrpc/XmlRpcServerConnection.h"
#include "tessnode/grid/xmlrpc/XmlRpcSocket.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"

namespace XmlRpc {

void XmlRpcServer::addMethod(std::string name, XmlRpcServerMethod method) {
    // A second method of the same name replaces the first.
    m_methods.insert_or_assign(std::move(name), std::move(method));
}

const XmlRpcServerMethod* XmlRpcServer::findMethod(std::string_view name) const {
    const auto found = m_methods.find(name);
    return found == m_methods.end() ? nullptr : &found->second;
}

bool XmlRpcServer::call(const std::string& name, const XmlRpcValue& params, std::string& xml,
                        std::unique_ptr<PendingAnswer>& pending) const {
    pending.reset();
    const XmlRpcServerMethod* method = findMethod(name);
    // A method registered under this name takes precedence. ofParams() throws on wrong params, so
    // a null `pending` below can only mean an unknown name.
    if (!method && name == kMulticall) pending = Multicall::ofParams(*this, params);
    if (!method) return pending != nullptr;

    XmlRpcValue result;
    if (method->start)
        pending = method->start(params, result);
    else
        method->execute(params, result);
    if (pending) return true;
    // A method may leave its result untouched; the answer needs a <value> all the same.
    if (!result.valid()) result = "";
    result.appendXml(xml);
    return true;
}

XmlRpcValue XmlRpcServer::makeFault(const std::string& message, int code) {
    return XmlRpcValue::Struct{{"faultCode", code}, {"faultString", message}};
}

std::string XmlRpcServer::unknownMethodText(std::string_view name) {
    return std::string(name) + ": unknown method name";
}

void XmlRpcServer::enableIntrospection() {
    const auto listMethods = [this](const XmlRpcValue& /*params*/, XmlRpcValue& result) {
        auto& names = result.as<XmlRpcValue::Array>();
        // The table is read at each call, so methods added later are listed too. The multicall is
        // built in and has no entry there, hence the extra line.
        for (const auto& method : m_methods) names.emplace_back(method.first);
        names.emplace_back(std::string(kMulticall));
    };
    const auto methodHelp = [this](const XmlRpcValue& params, XmlRpcValue& result) {
        const auto& name = params[0].as<std::string>();
        const XmlRpcServerMethod* method = findMethod(name);
        if (!method && name != kMulticall) throw XmlRpcException(unknownMethodText(name));
        result = method ? method->help : "Make several calls in one request.";
    };
    addMethod("system.listMethods", {listMethods, "Name the methods that this server answers."});
    addMethod("system.methodHelp", {methodHelp, "Say what a method does."});
}

bool XmlRpcServer::bindAndListen(const std::string& host, int port, int backlog) {
    try {
        // Stays local until every step has succeeded: a failure closes it and leaves m_listener as
        // it was.
        platform::Socket listener(platform::Socket::Kind::Stream);
        // A client may be gone between the wait and the accept; a blocking accept would then hold
        // up all the others.
        listener.setNonBlocking();
        // Has an effect only when set before bind().
        listener.allowAddressReuse();
        listener.bind(XmlRpcSocket::resolve(host, port));
        listener.listen(backlog);
        m_listener = std::move(listener);
        return true;
    } catch (const std::runtime_error& failure) {
        XmlRpcUtil::error("XmlRpcServer: cannot listen on %s:%d (%s).", host, port, failure.what());
        return false;
    }
}

void XmlRpcServer::work() {
    // Moves the listener out, so the loop owns the port and closes it when it ends.
    m_dispatch.work(std::move(m_listener), [this](platform::Socket socket) {
        return std::make_unique<XmlRpcServerConnection>(std::move(socket), *this);
    });
}

}  // namespace XmlRpc
