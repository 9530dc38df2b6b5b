#include "tessnode/grid/node/Listener.h"

#include <system_error>

#include "kesbase/foundation/log/CKesSystemLog.h"
#include "kesbase/foundation/log/Log.h"
#include "platform/Immortal.h"
#include "tessnode/grid/node/CKesNodeMgmt.h"
#include "tessnode/grid/node/GridMethods.h"
#include "tessnode/grid/wire/NodeAddress.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"

namespace grid {
namespace {

constexpr int kBacklog = 128;
constexpr const char* kCannotListenText =
    "Cannot start listener. Please make sure that the chosen port number is not already in use.";

Listener::End failure(ListenerResult result, const std::string& reason) {
    CKesSystemLog::record(CKesSystemLog::Kind::Error, reason);
    return {result, KesString::fromUtf8(reason)};
}

}  // namespace

Listener& Listener::instance() {
    static platform::Immortal<Listener> listener;
    return listener.value;
}

Listener::End Listener::runXmlRpcListener(int port, int verbosity) {
    const auto refused = open(port, verbosity);
    return refused ? *refused : serve();
}

Outcome Listener::start(int port, int verbosity) {
    const std::lock_guard lock(m_threadMutex);
    if (const auto refused = open(port, verbosity)) return Outcome::failure(refused->reason);
    try {
        m_thread = std::jthread([this] { serve(); });
        return Outcome::success();
    } catch (const std::system_error&) {
        close();
        return Outcome::failure("Unable to create new thread for server.");
    }
}

std::optional<Listener::End> Listener::open(int port, int verbosity) {
    const std::lock_guard lock(m_mutex);
    if (m_server) return End{kListenerStopped, "A listener is running already."};

    XmlRpc::setVerbosity(verbosity);
    auto server = std::make_unique<XmlRpc::XmlRpcServer>();
    addGridMethods(*server);
    server->enableIntrospection();

    nodeMgmt().setPort(port);
    nodeMgmt().beginServing();
    if (!server->bindAndListen(listenAddress(), port, kBacklog)) {
        nodeMgmt().endServing();
        return failure(kCannotListen, kCannotListenText);
    }
    m_server = std::move(server);

    // Projects and job variables do not depend on discovery, so the node goes on without it.
    if (const Outcome announced = nodeMgmt().ensureNode(); !announced) KES_LOG_WARN("%s", announced.reason());
    CKesSystemLog::info(fmt::format("Listener started on port {}.", port));
    return std::nullopt;
}

Listener::End Listener::serve() {
    End end;
    try {
        m_server->work();
    } catch (const std::exception& error) {
        end = failure(kSystemException, fmt::format("System Exception. {}", error.what()));
    } catch (...) {
        end = failure(kInternalException, "Internal exception. Server stopped.");
    }
    close();
    return end;
}

void Listener::close() {
    nodeMgmt().endServing();
    const std::lock_guard lock(m_mutex);
    m_server.reset();
}

void Listener::stopXmlRpcListener() {
    const std::lock_guard lock(m_mutex);
    if (m_server) m_server->exit();
}

void Listener::stopAndJoin() {
    const std::lock_guard lock(m_threadMutex);
    stopXmlRpcListener();
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace grid
