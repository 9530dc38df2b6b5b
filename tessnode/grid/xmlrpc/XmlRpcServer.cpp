#include "tessnode/grid/xmlrpc/XmlRpcServer.h"

#include <memory>

#include "tessnode/grid/xmlrpc/XmlRpcServerConnection.h"
#include "tessnode/grid/xmlrpc/XmlRpcSocket.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"

namespace XmlRpc {

void XmlRpcServer::addMethod(std::string name, XmlRpcServerMethod method) {
    m_methods.insert_or_assign(std::move(name), std::move(method));
}

const XmlRpcServerMethod* XmlRpcServer::findMethod(std::string_view name) const {
    const auto found = m_methods.find(name);
    return found == m_methods.end() ? nullptr : &found->second;
}

void XmlRpcServer::enableIntrospection() {
    const auto listMethods = [this](const XmlRpcValue& /*params*/, XmlRpcValue& result) {
        auto& names = result.as<XmlRpcValue::Array>();
        for (const auto& method : m_methods) names.emplace_back(method.first);
        names.emplace_back(std::string(kMulticall));
    };
    const auto methodHelp = [this](const XmlRpcValue& params, XmlRpcValue& result) {
        const auto& name = params[0].as<std::string>();
        const XmlRpcServerMethod* method = findMethod(name);
        if (!method && name != kMulticall) throw XmlRpcException(name + ": unknown method name");
        result = method ? method->help : "Make several calls in one request.";
    };
    addMethod("system.listMethods", {listMethods, "Name the methods that this server answers."});
    addMethod("system.methodHelp", {methodHelp, "Say what a method does."});
}

bool XmlRpcServer::bindAndListen(const std::string& host, int port, int backlog) {
    try {
        platform::Socket listener(platform::Socket::Kind::Stream);
        listener.setNonBlocking();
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
    m_dispatch.work(std::move(m_listener), [this](platform::Socket socket) {
        return std::make_unique<XmlRpcServerConnection>(std::move(socket), *this);
    });
}

}  // namespace XmlRpc
