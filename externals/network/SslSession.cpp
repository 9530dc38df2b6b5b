#include "externals/network/SslSession.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "externals/framework/Framework.h"
#include "externals/network/Deadline.h"
#include "kesbase/foundation/log/Log.h"

namespace kes::net {
namespace {

constexpr int32_t kTlsCode = 225;
constexpr const char* kNoContextText = "Cannot create SSL context.";
constexpr const char* kNoConnectionText = "Cannot initialize SSL session.";
constexpr const char* kHandshakeText = "Cannot connect. %s";
constexpr const char* kClosedInHandshake = "The server ended the connection during the handshake.\n";
constexpr int32_t kTransferCode = 999;
constexpr const char* kWriteFailedText = "Write operation failed. %s";
constexpr const char* kWriteText = "Exception during write operation. %s";
constexpr size_t kErrorTextSize = 1024;
constexpr size_t kReadChunk = 1024;
constexpr size_t kWriteChunk = 1 << 30;
constexpr size_t kNameTextSize = 4096;

struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};

std::string oneLine(const X509_NAME* name) {
    std::array<char, kNameTextSize> text{};
    X509_NAME_oneline(name, text.data(), static_cast<int>(text.size()));
    return text.data();
}

bool isDotted(const std::string& host) {
    in_addr address{};
    return ::inet_pton(AF_INET, host.c_str(), &address) == 1;
}

/// Names the host that the certificate must be issued for; a name also travels as the server name, which may
/// not be an address.
bool expectHost(SSL* connection, const std::string& host) {
    if (isDotted(host)) return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(connection), host.c_str()) == 1;
    return SSL_set1_host(connection, host.c_str()) == 1 && SSL_set_tlsext_host_name(connection, host.c_str()) == 1;
}

}  // namespace

bool collectSslErrors(std::string& text) {
    bool empty = true;
    while (const unsigned long code = ERR_get_error()) {
        std::array<char, kErrorTextSize> line{};
        ERR_error_string_n(code, line.data(), line.size());
        text.append(line.data()).push_back('\n');
        empty = false;
    }
    return empty;
}

void SslSession::Deleters::operator()(SSL_CTX* context) const {
    SSL_CTX_free(context);
}

void SslSession::Deleters::operator()(SSL* connection) const {
    SSL_free(connection);
}

SslSession::SslSession() : m_context(SSL_CTX_new(TLS_client_method())) {
    if (!m_context) ext::fail(kTlsCode, kNoContextText);
    SSL_CTX_set_default_verify_paths(m_context.get());
    SSL_CTX_set_verify(m_context.get(), SSL_VERIFY_PEER, nullptr);
    // Servers that end without a close notice are common; their data is whole all the same.
    SSL_CTX_set_options(m_context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_mode(m_context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
}

SslSession::~SslSession() = default;

template <class Step>
int SslSession::retry(Step step) {
    for (;;) {
        const int result = step();
        if (result > 0) return result;
        switch (SSL_get_error(m_connection.get(), result)) {
            case SSL_ERROR_WANT_READ: awaitDescriptor(m_socket.descriptor(), POLLIN); break;
            case SSL_ERROR_WANT_WRITE: awaitDescriptor(m_socket.descriptor(), POLLOUT); break;
            default: return result;
        }
    }
}

SslSession::Peer SslSession::handshake(Socket socket, const std::string& host) {
    m_socket = std::move(socket);
    std::string errors;
    collectSslErrors(errors);
    errors.clear();
    m_connection.reset(SSL_new(m_context.get()));
    if (!m_connection || SSL_set_fd(m_connection.get(), m_socket.descriptor()) != 1 ||
        !expectHost(m_connection.get(), host))
        ext::fail(kTlsCode, kNoConnectionText);
    const int result = retry([this] { return SSL_connect(m_connection.get()); });
    const bool anyError = !collectSslErrors(errors);
    if (result != 1 || anyError) {
        if (const long verdict = SSL_get_verify_result(m_connection.get()); verdict != X509_V_OK)
            errors.append(X509_verify_cert_error_string(verdict)).push_back('\n');
        if (errors.empty()) errors = errno != 0 ? getSystemErrorText(errno) + '\n' : kClosedInHandshake;
        ext::fail(kTlsCode, kHandshakeText, errors);
    }
    Peer peer{.cipher = SSL_get_cipher_name(m_connection.get())};
    if (const std::unique_ptr<X509, CertificateDeleter> certificate{SSL_get1_peer_certificate(m_connection.get())}) {
        peer.subject = oneLine(X509_get_subject_name(certificate.get()));
        peer.issuer = oneLine(X509_get_issuer_name(certificate.get()));
    }
    return peer;
}

void SslSession::write(std::string_view bytes) {
    bool failed = bytes.empty();
    while (!failed && !bytes.empty()) {
        const int limit = static_cast<int>(std::min<size_t>(bytes.size(), kWriteChunk));
        const int written = retry([&] { return SSL_write(m_connection.get(), bytes.data(), limit); });
        failed = written < 1;
        if (!failed) bytes.remove_prefix(static_cast<size_t>(written));
    }
    if (!failed) return;
    std::string errors;
    collectSslErrors(errors);
    try {
        ext::fail(kTransferCode, kWriteFailedText, errors);
    } catch (const KesException&) {
        // Logged where it was made; the caller sees the command's own text.
    }
    reportUnknownError();
    ext::fail(kTransferCode, kWriteText, errors);
}

std::string SslSession::readToEnd() {
    std::array<char, kReadChunk> chunk{};
    for (;;) {
        const int count =
            retry([&] { return SSL_read(m_connection.get(), chunk.data(), static_cast<int>(chunk.size())); });
        if (count < 1) break;
        const std::string_view piece(chunk.data(), static_cast<size_t>(count));
        m_received.append(piece.substr(0, piece.find('\0')));
    }
    ERR_clear_error();
    return std::exchange(m_received, {});
}

}  // namespace kes::net
