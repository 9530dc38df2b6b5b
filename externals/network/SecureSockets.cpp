// The secure socket commands: raw TLS client connections, directly or through a proxy's CONNECT tunnel.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "base/srcpool/ModuleInfo.h"
#include "externals/framework/Parameters.h"
#include "externals/network/CommandRunner.h"
#include "externals/network/Deadline.h"
#include "externals/network/NameLookup.h"
#include "externals/network/SslSession.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/transport/network/Proxy.h"
#include "platform/HandleTable.h"

KES_MODULE_INFO(.description = "Secure sockets", .fileName = "network.so", .group = kes::kGroupExternal);

namespace network {
namespace {

using kes::ext::CommandParameters;
using kes::ext::fail;
using kes::net::SslSession;

constexpr unsigned kOpenParameters = 6;
constexpr unsigned kTimeoutParameters = 2;

constexpr int32_t kSocketCode = 224;
constexpr const char* kSocketText = "Socket error. %s";
constexpr int32_t kConnectCode = 226;
constexpr const char* kConnectText = "Unable to connect (%s:%s). %s";
constexpr const char* kUnsafeTargetText = "The host and the port may hold neither blanks nor control characters.";
constexpr const char* kProxyConnectText = "Unable to connect to proxy (%s:%s). %s";
constexpr const char* kProxySendText = "Error while sending proxy request: %s";
constexpr const char* kProxyReceiveText = "Error while receiving response from proxy: %s";
constexpr const char* kProxyClosedText = "Connection closed by proxy (probably timeout)";
constexpr const char* kProxyRefusedText = "Proxy(%s:%s) CONNECT failed: %s";
constexpr size_t kProxyReplyLimit = 1024;
constexpr std::string_view kTunnelOpened[] = {"HTTP/1.0 200", "HTTP/1.1 200"};
constexpr int32_t kSessionCode = 999;
constexpr const char* kSessionText = "Invalid Session ID: %d";
constexpr const char* kReadText = "Read operation failed. %s";
constexpr const char* kProtocol = "https";

platform::HandleTable<SslSession>& sslSessions() {
    static platform::HandleTable<SslSession> table;
    return table;
}

// In the commands that call this, parameter 1 holds the session id. The shared pointer keeps the
// session alive while its command uses it, even if the table drops it.
std::shared_ptr<SslSession> sessionOf(CommandParameters parameters) {
    const int32_t id = parameters.longNumber(1).getValue();
    std::shared_ptr<SslSession> session = sslSessions().find(id);
    if (!session) fail(kSessionCode, kSessionText, id);
    return session;
}

struct Endpoint {
    std::string host;
    std::string port;
};

/// The proxy that the settings name for this protocol, else the general one; of its value only host and port count.
std::optional<Endpoint> configuredProxy(const Endpoint& target) {
    const std::string url = std::string(kProtocol) + "://" + target.host + ":" + target.port;
    std::optional<std::string> value = kes::configuredProxy(kProtocol, url);
    // The general setting is asked only when the protocol has none at all. A protocol setting that
    // is present but empty ends the search and means a direct connection.
    if (!value) value = kes::configuredProxy("", url);
    if (!value || value->empty()) return std::nullopt;
    KES_TRACE(3, "Setting proxy: %s", *value);
    std::string_view rest = *value;
    if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
    rest = rest.substr(0, rest.find('/'));
    // Searches from the end, so a user part that itself holds an @ is removed whole.
    if (const size_t credentials = rest.rfind('@'); credentials != std::string_view::npos)
        rest.remove_prefix(credentials + 1);
    const size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return Endpoint{std::string(rest), {}};
    return Endpoint{std::string(rest.substr(0, colon)), std::string(rest.substr(colon + 1))};
}

/// A socket connected to the endpoint, or the command's failure with `failureText` (its last placeholder the
/// reason).
kes::net::Socket connectTo(const Endpoint& endpoint, const char* failureText) {
    // `failureText` needs three placeholders, for host, port and reason, in that order. The name
    // lookup waits within the command's deadline and throws past this function when it runs out.
    kes::net::Socket socket;
    if (!socket.create()) fail(kSocketCode, kSocketText, errno);
    const kes::net::HostAddress host = kes::net::resolveHostAddress(endpoint.host);
    if (!host.address) fail(kConnectCode, failureText, endpoint.host, endpoint.port, host.failure);
    // connect reports by text: an empty string means success. The address and the port are both
    // passed in network byte order.
    const std::string failure = socket.connect(*host.address, kes::net::resolveServicePort(endpoint.port));
    if (!failure.empty()) fail(kConnectCode, failureText, endpoint.host, endpoint.port, failure);
    return socket;
}

// The cast matters where char is signed: the bytes of a UTF-8 letter, such as 0xC3, would be
// negative there and count as below the blank. 0x7F is the delete character.
bool holdsBlankOrControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; });
}

/// Asks the proxy for a tunnel to the target; the socket then carries the target's bytes.
kes::net::Socket openTunnel(const Endpoint& proxy, const Endpoint& target) {
    // Both texts are pasted into the request line, where a blank or a line feed would change its
    // structure. The test comes before the connect, so such a target does not even reach the
    // proxy.
    if (holdsBlankOrControl(target.host) || holdsBlankOrControl(target.port))
        fail(kConnectCode, kConnectText, target.host, target.port, kUnsafeTargetText);
    kes::net::Socket socket = connectTo(proxy, kProxyConnectText);
    // Bare line feeds, as proxies in the field have always been sent.
    const std::string request = "CONNECT " + target.host + ":" + target.port + " HTTP/1.1\n\n";
    if (const std::string failure = socket.sendAll(request); !failure.empty())
        fail(kConnectCode, kProxySendText, failure);
    std::string failure;
    // One receive of at most 1024 bytes is taken as the whole answer.
    const std::string reply = socket.receiveOnce(kProxyReplyLimit, failure);
    if (!failure.empty()) fail(kConnectCode, kProxyReceiveText, failure);
    // Comes after the failure test, because an empty reply means a closed connection only when no
    // error was reported.
    if (reply.empty()) fail(kConnectCode, kProxyClosedText);
    if (std::none_of(std::begin(kTunnelOpened), std::end(kTunnelOpened),
                     [&](std::string_view status) { return reply.find(status) != std::string::npos; }))
        fail(kConnectCode, kProxyRefusedText, proxy.host, proxy.port, reply);
    return socket;
}

}  // namespace

// Parameters 1 and 2 name the target; 3 to 6 are outputs, written only after the handshake has
// succeeded. A failure before that leaves them untouched and drops the session, which is not yet
// in the table.
void openSession(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(kOpenParameters);
    const Endpoint target{std::string(parameters.textValue(1).bytes()), std::string(parameters.textValue(2).bytes())};
    auto session = std::make_shared<SslSession>();
    const std::optional<Endpoint> proxy = configuredProxy(target);
    // Either way the socket now leads to the target: directly, or through the tunnel that the
    // proxy has opened.
    kes::net::Socket socket = proxy ? openTunnel(*proxy, target) : connectTo(target, kConnectText);
    // Gets the target's host even behind a proxy, because the TLS peer at the far end of the
    // tunnel is the target. The session takes over the socket.
    const SslSession::Peer peer = session->handshake(std::move(socket), target.host);
    parameters.text(3).setValue(KesString::fromUtf8(peer.cipher));
    // A peer without a subject leaves parameter 4 as it was; the issuer and parameter 5 work the
    // same way.
    if (peer.subject) parameters.text(4).setValue(KesString::fromUtf8(*peer.subject));
    if (peer.issuer) parameters.text(5).setValue(KesString::fromUtf8(*peer.issuer));
    parameters.longNumber(6).setValue(sslSessions().add(std::move(session)));
}

void closeSession(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    // Called only for its check: an unknown id fails with 999 before anything is removed.
    sessionOf(parameters);
    sslSessions().remove(parameters.longNumber(1).getValue());
}

void writeSession(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    // The temporary shared pointer lives until the end of this statement and so holds the session
    // through the write.
    sessionOf(parameters)->write(parameters.textValue(2).bytes());
}

void readSession(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    const std::shared_ptr<SslSession> session = sessionOf(parameters);
    std::string received;
    // CommandTimedOut does not derive from std::exception, so a time-out passes this catch and
    // reaches the command runner.
    try {
        received = session->readToEnd();
    } catch (const std::exception& error) {
        std::string errors;
        // The TLS library's own errors are gathered first and preferred for the message; the
        // exception's text is used only when there are none.
        kes::net::collectSslErrors(errors);
        kes::reportUnknownError();
        fail(kSessionCode, kReadText, errors.empty() ? std::string(error.what()) : errors);
    }
    // Reached only when the read ended without an exception, so a failure leaves parameter 2 as it
    // was.
    parameters.text(2).setValue(KesString(received));
}

void setTimeout(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(kTimeoutParameters);
    // The value comes from parameter 2 and applies to every session of the module from the next
    // command on; the running command keeps the deadline it started with.
    kes::net::setCommandTimeout(parameters.longNumber(2).getValue());
}

}  // namespace network

extern "C" __attribute__((visibility("default"))) int16_t extmain(int16_t message, void* /*perEntry*/,
                                                                  intptr_t /*mainWindow*/, intptr_t /*frontWindow*/,
                                                                  intptr_t /*instance*/, RuntimeCallback cb) {
    // A time-out sets code 123 and its text but not the status, and a failure of unknown kind
    // raises a warning before it is recorded.
    return kes::net::runEntry(message, cb, {.timeOutAsException = false, .warnsOnUnknownFailure = true});
}
