#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "kesbase/transport/socket/HandlerThreads.h"
#include "kesbase/transport/socket/KesSocket.h"

class CKesSocketServer;

/// One request to a CKesSocketServer. It belongs to the handler, and dropping it closes the connection.
struct S_THREAD_PARAM {
    CKesSocketServer* pServer = nullptr;
    std::unique_ptr<KesSocket> pSocket;  ///< the TCP connection, or the datagram and its sender
    int iPort = 0;                       ///< the server's
};

/// A listening socket with a thread that hands each TCP connection or UDP datagram to a handler, on a thread of its
/// own. Empty and oversized datagrams are skipped.
///
/// Handlers run at the same time as each other; one that must not locks the server (CKesAutoLock). Everything else
/// is for one thread at a time. A subclass whose handler uses its members calls stop() and awaitHandlers() in its own
/// destructor.
class KES_API CKesSocketServer : public KesSocket {
public:
    /// An exception that leaves it is logged.
    using Handler = std::function<void(S_THREAD_PARAM)>;

    CKesSocketServer() = default;
    /// Takes the socket, as KesSocket does, and the settings; the threads stay with the original.
    CKesSocketServer(const CKesSocketServer& other);
    /// Stops without calling the hooks, then acts as awaitHandlers().
    ~CKesSocketServer() override;

    /// For later starts. The default handler traces the first 1024 bytes of a request and closes it.
    void processCallback(Handler handler) { m_handler = std::move(handler); }
    /// For later starts: the listening thread runs the handler itself, so that a flood of requests waits in the
    /// system's queue instead of starting threads. For handlers that never wait for their peer.
    void handleOneAtATime() { m_oneAtATime = true; }
    /// For later starts: the one host to listen on; all interfaces when empty, as at first. A UDP server on one host
    /// hears broadcasts only if it is also given their address.
    void setListenAddress(const KesString& host, const KesString& broadcastAddress = {});

    /// Port 0 takes a free one, which getSockAddress() tells. A stopped server can be started again.
    /// A false answer of post_start() is passed on, and leaves the server running.
    bool start(int port, bool udp);
    /// Gives up the port at once. Requests in progress go on. The flag has no effect.
    bool stop(bool flag = false);
    /// After stop(): cuts the connections that are still being served and waits for their handlers.
    void awaitHandlers() { m_requests.finish(); }

protected:
    /// A false answer of a pre_ hook prevents the step; that of a post_ hook is only passed on.
    virtual bool pre_start() { return true; }
    virtual bool post_start() { return true; }
    virtual bool pre_stop() { return true; }
    virtual bool post_stop() { return true; }

private:
    bool openPort(int port, bool udp, std::vector<KesSocket>& listeners);
    void startListener(std::vector<KesSocket>& listeners, const Handler& handler);
    void addRequest(std::unique_ptr<KesSocket> peer, int port, const Handler& handler);
    void endListener();
    static void processRequest(S_THREAD_PARAM request);

    Handler m_handler = &processRequest;
    bool m_oneAtATime = false;
    KesString m_listenHost;
    KesString m_broadcastAddress;
    std::unique_ptr<platform::SocketWaiter> m_waiter;
    std::thread m_listener;
    kes::HandlerThreads m_requests;
};
