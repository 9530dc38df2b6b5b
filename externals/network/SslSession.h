#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "externals/network/Socket.h"

using SSL_CTX = struct ssl_ctx_st;
using SSL = struct ssl_st;

namespace kes::net {

/// One TLS client connection: its context, its socket and the connection over it, released together. Every wait ends
/// at the running command's deadline (CommandTimedOut). Failures throw the module's KesException.
class SslSession {
public:
    /// What the handshake settled.
    struct Peer {
        std::string cipher;
        std::optional<std::string> subject;  ///< one-line forms, present when the server sent a certificate
        std::optional<std::string> issuer;
    };

    /// A client context that trusts the system's roots (SSL_CERT_FILE and SSL_CERT_DIR override them); code 225
    /// "Cannot create SSL context." when there is none.
    SslSession();
    SslSession(const SslSession&) = delete;
    SslSession& operator=(const SslSession&) = delete;
    ~SslSession();

    /// Takes the connected socket and runs the handshake, which checks the chain and that the certificate was issued
    /// for `host` (a name, or a dotted address). 225 "Cannot connect. %s" with the reasons when it fails.
    Peer handshake(Socket socket, const std::string& host);

    /// Sends every byte. An empty text, or a failure, is 999 "Exception during write operation. %s".
    void write(std::string_view bytes);

    /// Everything the server sends until it ends the connection, each piece cut at its first zero byte. What a read
    /// that timed out had received opens the next read.
    std::string readToEnd();

private:
    struct Deleters {
        void operator()(SSL_CTX* context) const;
        void operator()(SSL* connection) const;
    };

    /// Repeats an I/O step of the connection while it wants the socket; the step's last result.
    template <class Step>
    int retry(Step step);

    std::unique_ptr<SSL_CTX, Deleters> m_context;
    Socket m_socket;
    std::unique_ptr<SSL, Deleters> m_connection;
    std::string m_received;
};

/// Takes every error queued in the TLS library for this thread, oldest first, each with a line feed; true when there
/// was none.
bool collectSslErrors(std::string& text);

}  // namespace kes::net
