#include "kesbase/transport/socket/KesSocket.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/transport/socket/CKesUrlParser.h"
#include "platform/Ascii.h"

namespace {

using platform::Socket;

constexpr int kBacklog = 256;
constexpr size_t kReceiveBlockSize = 16 * 1024;
constexpr const char* kReadFailure = "Cannot read from socket. %s";
constexpr const char* kWriteFailure = "Cannot write to socket. %s";
constexpr const char* kUnknownHost = "Cannot get IP address for host '%s'.";

std::optional<platform::HostEntry> findHost(const KesString& host) {
    auto entry = platform::resolveHost(host.toUtf8());
    if (!entry) KES_LOG_ERROR(kUnknownHost, host);
    return entry;
}

std::optional<uint16_t> findPort(const std::string& text) {
    if (!platform::ascii::isDigit(text.front())) return platform::resolveService(text);
    const int64_t number = kes::leadingInteger(text);
    if (number > std::numeric_limits<uint16_t>::max()) return std::nullopt;
    return static_cast<uint16_t>(number);
}

/// Appends up to `limit` bytes; false once the peer has closed.
bool receiveMore(Socket& socket, std::string& bytes, size_t limit = kReceiveBlockSize) {
    std::array<char, kReceiveBlockSize> block;
    const size_t count = socket.receive({block.data(), std::min(limit, block.size())});
    bytes.append(block.data(), count);
    return count != 0;
}

}  // namespace

/// Runs a step and reports a failure of the system with `failureText`, whose "%s" receives the reason.
template <typename Step>
bool KesSocket::attempt(const char* failureText, Step step) {
    try {
        step();
        return true;
    } catch (const std::system_error& error) {
        setError(KES_LOG_ERROR(failureText, error.code().message()));
        return false;
    }
}

bool KesSocket::fail(const KesString& reason) {
    m_lastError = reason;
    setError(reason);
    return false;
}

Socket& KesSocket::socket() const {
    if (!m_socket) throw std::system_error(std::make_error_code(std::errc::not_connected));
    return *m_socket;
}

void KesSocket::create(bool udp) {
    close();
    m_udp = udp;
    m_socket = std::make_shared<Socket>(udp ? Socket::Kind::Datagram : Socket::Kind::Stream);
}

bool KesSocket::setupURL(const KesString& url) {
    const CKesUrlParser parser(url);
    m_host = parser.getHost();
    m_port = parser.getService();
    KES_TRACE(3, "setup url: host=%s port=%s", m_host, m_port);
    if (m_host.isEmpty()) return fail(KES_LOG_ERROR("Hostname is missing in URL '%s'.", kes::maskSecrets(url)));

    const auto host = platform::resolveHost(m_host.toUtf8());
    if (!host) return fail(KES_LOG_ERROR(kUnknownHost, m_host));
    const auto port = findPort(m_port.toUtf8());
    if (!port) return fail(KES_LOG_ERROR("Cannot get service for port '%d'", m_port));
    m_address = {host->address, *port};
    return true;
}

bool KesSocket::open(const KesString& url, bool udp) {
    KES_TRACE_CALL("'%s', %d", kes::maskSecrets(url), udp);
    if (!attempt("Cannot create socket. %s", [&] { create(udp); })) return false;
    if (!setupURL(url)) {
        setError(KES_LOG_ERROR(" Initializing KesSocket failed. %s", m_lastError));
        return false;
    }
    if (udp) return true;
    try {
        m_socket->connect(m_address);
        m_connected = true;
    } catch (const std::system_error& error) {
        m_lastError = KesString::fromUtf8(error.code().message());
        setError(KES_LOG_ERROR(" Connecting host %s failed.", kes::maskSecrets(url)));
    }
    return m_connected;
}

bool KesSocket::listen(const KesString& url, bool udp) {
    return listen(url, udp, Reach::AllInterfaces);
}

bool KesSocket::listenOn(const KesString& url, bool udp) {
    return listen(url, udp, Reach::OneHost);
}

bool KesSocket::listenForBroadcasts(const KesString& url) {
    return listen(url, true, Reach::Broadcasts);
}

bool KesSocket::listen(const KesString& url, bool udp, Reach reach) {
    KES_TRACE_CALL("'%s', %d", kes::maskSecrets(url), udp);
    try {
        create(udp);
    } catch (const std::system_error& error) {
        return fail(kes::format("Cannot create a new socket ({}).", error.code().value()));
    }
    if (!setupURL(url)) {
        KES_LOG_ERROR("Cannot initialize socket for URL: %s", kes::maskSecrets(url));
        return false;
    }
    if (reach == Reach::AllInterfaces) m_address.host = platform::SocketAddress::kAnyHost;

    const bool isBound = attempt("Cannot bind socket. %s", [&] {
        // An ordinary UDP port must stay ours alone; a TCP port does even with this option.
        if (!udp || reach == Reach::Broadcasts) m_socket->allowAddressReuse();
        m_socket->bind(m_address);
        m_address = m_socket->localAddress();
    });
    return isBound && (udp || attempt("Cannot listen on socket. %s", [this] { m_socket->listen(kBacklog); }));
}

bool KesSocket::wait(KesSocket& client) {
    KES_TRACE_CALL("'%s'", getURL());
    return m_udp ? receiveDatagram(client) : accept(client);
}

bool KesSocket::accept(KesSocket& client) {
    return attempt("Cannot accept socket. %s", [&] {
        platform::SocketAddress peer;
        auto connection = std::make_shared<Socket>(socket().accept(peer));
        client.attach(std::move(connection), peer, false);
    });
}

bool KesSocket::receiveDatagram(KesSocket& client) {
    std::array<char, kMaxDatagramSize> bytes;
    Socket::Datagram datagram;
    try {
        datagram = socket().receiveFrom(bytes);
    } catch (const std::system_error& error) {
        return fail(KesString::fromUtf8(error.what()));
    }
    if (datagram.size > bytes.size()) return fail(kes::format("A datagram of {} bytes is too long.", datagram.size));
    client.attach(nullptr, datagram.sender, true);
    client.m_datagram.assign(bytes.data(), datagram.size);
    return true;
}

void KesSocket::attach(std::shared_ptr<Socket> socket, const platform::SocketAddress& address, bool udp) {
    close();
    m_socket = std::move(socket);
    m_address = address;
    m_udp = udp;
    m_host = KesString(address.dottedHost());
    m_port = KesString(std::to_string(address.port));
}

bool KesSocket::close() {
    m_socket.reset();
    m_connected = false;
    m_datagram.setNull();
    m_rest.clear();
    return true;
}

bool KesSocket::read(CKesBuffer& buffer, size_t count) {
    KES_TRACE_CALL("'%s', %d", getURL(), count);
    if (m_udp) return buffer.assign(m_datagram.getPtr(), m_datagram.length());
    const bool succeeded = attempt(kReadFailure, [&] {
        while (m_rest.size() < count && receiveMore(socket(), m_rest, count - m_rest.size())) {
        }
    });
    buffer.assign(m_rest.data(), std::min(count, m_rest.size()));
    m_rest.erase(0, count);
    return succeeded;
}

bool KesSocket::readtoken(KesString& token, const KesString& delimiter) {
    KES_TRACE_CALL("'%s'", getURL());
    const std::string_view marker = delimiter.bytes();
    m_rest.append(m_datagram.view());
    m_datagram.setNull();
    const bool succeeded = m_udp || attempt(kReadFailure, [&] {
                               while (m_rest.find(marker) == std::string::npos && receiveMore(socket(), m_rest)) {
                               }
                           });
    const size_t end = std::min(m_rest.find(marker), m_rest.size());
    token.assignBytes(std::string_view(m_rest).substr(0, end));
    m_rest.erase(0, end + marker.size());
    return succeeded;
}

bool KesSocket::send(std::string_view bytes) {
    KES_TRACE_CALL("'%s', %d", getURL(), bytes.size());
    return attempt(kWriteFailure, [&] { m_udp ? socket().sendTo(bytes, m_address) : socket().send(bytes); });
}

bool KesSocket::broadcast(const CKesBuffer& buffer) {
    attempt("ERROR: set SO_BROADCAST. %s", [this] { socket().allowBroadcast(); });
    return send(buffer.view());
}

int KesSocket::getPort() const {
    return static_cast<int>(kes::leadingInteger(m_port.bytes()));
}

KesString KesSocket::getHostName() const {
    const auto entry = findHost(m_host);
    return entry ? KesString::fromUtf8(entry->officialName) : KesString();
}

KesString KesSocket::getHostIP() const {
    const auto entry = findHost(m_host);
    return entry ? KesString(platform::SocketAddress{entry->address}.dottedHost()) : KesString();
}
