#include "kesbase/transport/socket/CKesSocketServer.h"

#include <chrono>
#include <exception>
#include <system_error>
#include <utility>

#include "kesbase/foundation/log/Log.h"

namespace {

constexpr size_t kTracedRequestSize = 1024;
constexpr std::chrono::seconds kAcceptRetryDelay{1};

template <typename Step>
void logFailureOf(const char* what, Step step) noexcept {
    try {
        step();
    } catch (const std::exception& error) {
        KES_LOG_ERROR("%s failed: %s", what, std::string_view(error.what()));
    } catch (...) {
        KES_LOG_ERROR("%s failed.", what);
    }
}

}  // namespace

CKesSocketServer::CKesSocketServer(const CKesSocketServer& other)
    : KesSocket(other),
      m_handler(other.m_handler),
      m_oneAtATime(other.m_oneAtATime),
      m_listenHost(other.m_listenHost),
      m_broadcastAddress(other.m_broadcastAddress) {}

CKesSocketServer::~CKesSocketServer() {
    endListener();
    awaitHandlers();
}

void CKesSocketServer::setListenAddress(const KesString& host, const KesString& broadcastAddress) {
    m_listenHost = host;
    m_broadcastAddress = broadcastAddress;
}

bool CKesSocketServer::start(int port, bool udp) {
    KES_TRACE_CALL("%d, %d", port, udp);
    if (m_listener.joinable()) return fail("Server already started.");
    if (!pre_start()) return false;

    std::vector<KesSocket> listeners;
    if (!openPort(port, udp, listeners)) {
        close();
        return false;
    }
    try {
        m_waiter = std::make_unique<platform::SocketWaiter>();
        m_listener = std::thread([this, listeners = std::move(listeners), handler = m_handler]() mutable {
            logFailureOf("Listening", [&] { startListener(listeners, handler); });
        });
    } catch (const std::system_error&) {
        close();
        return fail("Unable to create new thread for server.");
    }
    return post_start();
}

/// The listener thread gets copies of the sockets, so that it shares no error text with the caller's thread.
bool CKesSocketServer::openPort(int port, bool udp, std::vector<KesSocket>& listeners) {
    const bool isListening = m_listenHost.isEmpty() ? listen(kes::format("localhost:{}", port), udp)
                                                    : listenOn(kes::format("{}:{}", m_listenHost, port), udp);
    if (!isListening) return false;
    listeners.emplace_back(*this);

    const platform::SocketAddress own = getSockAddress();
    if (!udp || m_broadcastAddress.isEmpty() || own.host == platform::SocketAddress::kAnyHost) return true;
    KesSocket& broadcasts = listeners.emplace_back();
    return broadcasts.listenForBroadcasts(kes::format("{}:{}", m_broadcastAddress, own.port)) ||
           fail(broadcasts.getLastErrorText());
}

void CKesSocketServer::startListener(std::vector<KesSocket>& listeners, const Handler& handler) {
    std::vector<const platform::Socket*> sockets;
    for (const KesSocket& listener : listeners) sockets.push_back(listener.getSocket().get());

    while (const auto ready = m_waiter->waitForInput(sockets)) {
        KesSocket& listener = listeners[*ready];
        auto peer = std::make_unique<KesSocket>();
        if (!listener.wait(*peer)) {
            // Out of descriptors, most likely: trying again at once would only fill the log.
            if (listener.getSocketType() == ESocketType::Tcp) (void)m_waiter->waitForInput({}, kAcceptRetryDelay);
        } else if (peer->isValid() || peer->hasData()) {
            logFailureOf("Starting a request handler",
                         [&] { addRequest(std::move(peer), listener.getSockAddress().port, handler); });
        }
    }
}

void CKesSocketServer::addRequest(std::unique_ptr<KesSocket> peer, int port, const Handler& handler) {
    const std::weak_ptr<platform::Socket> connection = peer->getSocket();
    auto serve = [handler, request = S_THREAD_PARAM{this, std::move(peer), port}]() mutable {
        logFailureOf("A request handler", [&] { handler(std::move(request)); });
    };
    if (m_oneAtATime)
        serve();
    else
        m_requests.start(connection, std::move(serve));
}

void CKesSocketServer::processRequest(S_THREAD_PARAM request) {
    CKesBuffer bytes;
    request.pSocket->read(bytes, kTracedRequestSize);
    KES_TRACE(1, "CKesSocketServer::processRequest: %s", bytes.getString());
}

bool CKesSocketServer::stop(bool /*flag*/) {
    KES_TRACE_CALL();
    if (!pre_stop()) return false;
    endListener();
    return post_stop();
}

void CKesSocketServer::endListener() {
    if (m_listener.joinable()) {
        m_waiter->interrupt();
        m_listener.join();
        m_waiter.reset();
    }
    close();
}
