#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesBuffer.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"
#include "platform/Socket.h"

enum class ESocketType : int32_t { Tcp = 0, Udp = 1 };

/// One TCP or UDP socket over IPv4, addressed by "host:port". The port may be a service name, and is 80 if absent.
///
/// The object is a client after open() and a listener after listen(). A listener's wait() makes a second object stand
/// for a peer: for its connection, or for one datagram and its sender. All calls block without a time limit. A failure
/// answers false and leaves its reason in getLastErrorText().
/// One thread at a time; threads that need the same socket use a copy each.
class KES_API KesSocket : public CKesObject {
public:
    /// Longer datagrams are refused by wait().
    static constexpr size_t kMaxDatagramSize = 8192;

    KesSocket() = default;
    /// Shares the connection, which is closed when the last object lets go of it, and copies a pending datagram.
    KesSocket(const KesSocket&) = default;
    KesSocket& operator=(const KesSocket&) = delete;

    /// Connects for TCP; for UDP it only notes where write() and broadcast() send to.
    bool open(const KesString& url, bool udp);
    /// Takes the address's port on all local interfaces; the host only has to resolve.
    bool listen(const KesString& url, bool udp);
    /// Takes the port on the address's host only.
    bool listenOn(const KesString& url, bool udp);
    /// Hears the UDP broadcasts to this address, which a socket that listens on one host does not.
    /// Any number of sockets may do so at once.
    bool listenForBroadcasts(const KesString& url);
    /// Waits for the next connection or datagram and gives it to `client`.
    bool wait(KesSocket& client);
    /// Always true.
    bool close();

    /// Replaces the content. TCP: `count` bytes, fewer if the peer closes. UDP: the pending datagram, which stays.
    bool read(CKesBuffer& buffer, size_t count);
    /// The text up to the next delimiter, or all that is left when the data ends without one.
    bool readtoken(KesString& token, const KesString& delimiter);

    /// Both send every byte, for UDP as one datagram. An empty buffer sends nothing, an empty text an empty datagram.
    bool write(const CKesBuffer& buffer) { return buffer.isEmpty() || send(buffer.view()); }
    bool write(const KesString& text) { return send(text.bytes()); }
    /// Sends one datagram to the address given to open(), which may be a broadcast address.
    bool broadcast(const CKesBuffer& buffer);

    /// False for the peer of a datagram, which has no socket of its own.
    bool isValid() const { return m_socket != nullptr; }
    /// True only for a TCP client.
    bool isConnected() const { return m_connected; }
    bool hasData() const { return !m_datagram.isEmpty(); }
    /// Null unless isValid().
    const std::shared_ptr<platform::Socket>& getSocket() const { return m_socket; }
    ESocketType getSocketType() const { return m_udp ? ESocketType::Udp : ESocketType::Tcp; }

    /// The remote address, or a listener's own.
    platform::SocketAddress getSockAddress() const { return m_address; }
    /// As it was written; for a peer in dotted form.
    KesString getHost() const { return m_host; }
    /// 0 when the port was given by name.
    int getPort() const;
    KesString getURL() const { return kes::concat(m_host, ":", m_port); }
    /// The host's official name and its dotted address; empty when it does not resolve.
    KesString getHostName() const;
    KesString getHostIP() const;

    /// The reason of the last failure to resolve, connect, receive a datagram or start a server.
    const char* getLastError() const { return m_lastError.c_str(); }

protected:
    /// Sets both error texts. Always false, so that a failing operation can return it.
    bool fail(const KesString& reason);

private:
    enum class Reach { AllInterfaces, OneHost, Broadcasts };

    void create(bool udp);
    bool setupURL(const KesString& url);
    bool listen(const KesString& url, bool udp, Reach reach);
    bool accept(KesSocket& client);
    bool receiveDatagram(KesSocket& client);
    void attach(std::shared_ptr<platform::Socket> socket, const platform::SocketAddress& address, bool udp);
    bool send(std::string_view bytes);
    platform::Socket& socket() const;
    template <typename Step>
    bool attempt(const char* failureText, Step step);

    std::shared_ptr<platform::Socket> m_socket;
    platform::SocketAddress m_address;
    bool m_udp = false;
    bool m_connected = false;
    KesString m_host;
    KesString m_port;
    KesString m_lastError;
    CKesBuffer m_datagram;
    std::string m_rest;  ///< received by readtoken() and not yet handed out
};
