#include "kesbase/transport/network/CKesNetwork.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <system_error>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/table/CKesTable.h"
#include "kesbase/transport/network/CurlHandle.h"
#include "kesbase/transport/network/Proxy.h"
#include "platform/Ascii.h"

namespace {

constexpr size_t kQueueCapacity = 1024 * 1024;
constexpr size_t kUnbounded = std::numeric_limits<size_t>::max();
constexpr long kSocketBlockSize = 256 * 1024;
constexpr int kProtocolTraceLevel = 4;
constexpr long kNotFoundStatus = 404;
constexpr long kGoneStatus = 410;
/// What the progress function answers to end a transfer; libcurl calls it about once a second while nothing moves.
constexpr int kStopTransfer = 1;

/// Outgoing lines whose rest is a credential.
constexpr std::string_view kCredentialLines[] = {"PASS ", "Authorization:", "Proxy-Authorization:"};

std::string_view withoutCredential(std::string_view line) {
    for (const std::string_view start : kCredentialLines) {
        if (platform::ascii::startsWithNoCase(line, start)) return line.substr(0, start.size());
    }
    return line;
}

/// In the process encoding where that can express it. A character reference would name another file.
std::string bytesOfUrl(const KesString& url) {
    std::string bytes;
    return url.encodeTo(bytes, kes::processEncoding()) ? bytes : url.toUtf8();
}

void traceProtocol(std::string_view text) {
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        KES_TRACE(kProtocolTraceLevel, "Network layer: %s",
                  kes::maskSecretsUtf8(withoutCredential(platform::ascii::trim(line))));
    }
}

}  // namespace

/// The entry points that libcurl calls on the worker thread.
struct CKesNetwork::Callbacks {
    static CKesNetwork& self(void* user) { return *static_cast<CKesNetwork*>(user); }

    static size_t head(char* data, size_t size, size_t count, void* user) {
        self(user).int_head({data, size * count});
        return size * count;
    }

    static size_t write(char* data, size_t size, size_t count, void* user) {
        return self(user).int_write({data, size * count}) ? size * count : 0;
    }

    static size_t read(char* data, size_t size, size_t count, void* user) {
        return self(user).int_read({data, size * count});
    }

    static int progress(void* user, curl_off_t toReceive, curl_off_t received, curl_off_t toSend, curl_off_t sent) {
        KES_TRACE(kProtocolTraceLevel, "Network progress: down: %d/%d, up: %d/%d", received, toReceive, sent, toSend);
        if (self(user).int_progress()) return 0;
        KES_TRACE(3, "int_progress() signalling connection close");
        return kStopTransfer;
    }

    static curl_socket_t openSocket(void* user, curlsocktype /*purpose*/, curl_sockaddr* address) {
        const int socket = self(user).int_openSocket(address->family, address->socktype, address->protocol);
        return socket < 0 ? CURL_SOCKET_BAD : socket;
    }

    static int closeSocket(void* user, curl_socket_t socket) { return self(user).int_closeSocket(socket); }

    static int int_log(CURL* /*handle*/, curl_infotype kind, char* data, size_t size, void* /*user*/) {
        if (kind == CURLINFO_TEXT || kind == CURLINFO_HEADER_IN || kind == CURLINFO_HEADER_OUT)
            traceProtocol({data, size});
        return 0;
    }

    static void install(kes::CurlHandle& curl, CKesNetwork* user) {
        curl.set(CURLOPT_HEADERFUNCTION, &head);
        curl.set(CURLOPT_HEADERDATA, user);
        curl.set(CURLOPT_WRITEFUNCTION, &write);
        curl.set(CURLOPT_WRITEDATA, user);
        curl.set(CURLOPT_READFUNCTION, &read);
        curl.set(CURLOPT_READDATA, user);
        curl.set(CURLOPT_XFERINFOFUNCTION, &progress);
        curl.set(CURLOPT_XFERINFODATA, user);
        curl.set(CURLOPT_NOPROGRESS, 0L);
        curl.set(CURLOPT_OPENSOCKETFUNCTION, &openSocket);
        curl.set(CURLOPT_OPENSOCKETDATA, user);
        curl.set(CURLOPT_CLOSESOCKETFUNCTION, &closeSocket);
        curl.set(CURLOPT_CLOSESOCKETDATA, user);
        curl.set(CURLOPT_DEBUGFUNCTION, &int_log);
        curl.set(CURLOPT_VERBOSE, kes::isTracing(kProtocolTraceLevel) ? 1L : 0L);
    }
};

CKesNetwork::CKesNetwork() = default;

CKesNetwork::~CKesNetwork() {
    release();
}

bool CKesNetwork::init() {
    release();
    m_url.reset();
    return true;
}

void CKesNetwork::setDeadline(std::chrono::steady_clock::time_point deadline) {
    m_deadline = deadline;
    m_timedOut = false;
}

template <class Condition>
bool CKesNetwork::awaitUntilDeadline(std::unique_lock<std::mutex>& lock, Condition condition) {
    if (m_deadline == std::chrono::steady_clock::time_point::max()) {
        m_changed.wait(lock, condition);
        return true;
    }
    if (m_changed.wait_until(lock, m_deadline, condition)) return true;
    m_timedOut = true;
    return false;
}

bool CKesNetwork::setURL(const KesString& url) {
    m_url = url;
    return true;
}

bool CKesNetwork::setup() {
    KES_TRACE_CALL();
    release();
    m_state = eNetState::NET_IDLE;
    m_report = {};
    m_error.reset();
    m_isUpload = m_connected = m_dataStarted = m_closing = m_cutOff = m_performed = false;
    m_inQueue.reset(kQueueCapacity);
    m_outQueue.reset(kUnbounded);  // only an upload drains it, so nobody else may wait for room

    m_curl = std::make_unique<kes::CurlHandle>();
    Callbacks::install(*m_curl, this);
    m_curl->set(CURLOPT_BUFFERSIZE, kSocketBlockSize);
    m_curl->set(CURLOPT_URL, bytesOfUrl(m_url).c_str());
    m_curl->set(CURLOPT_PROXY, "");  // or libcurl would follow the environment without being asked to
    return setproxy("");
}

void CKesNetwork::makeUpload() {
    m_isUpload = true;
    m_outQueue.reset(kQueueCapacity);
    m_curl->set(CURLOPT_UPLOAD, 1L);
    m_curl->set(CURLOPT_UPLOAD_BUFFERSIZE, kSocketBlockSize);
}

bool CKesNetwork::setproxy(const KesString& protocol) {
    const std::optional<std::string> proxy = kes::configuredProxy(protocol.toUtf8(), m_url.toUtf8());
    if (!proxy) return true;
    KES_TRACE(3, "Setting proxy: %s", kes::maskSecretsUtf8(*proxy));
    if (!m_curl || !m_curl->set(CURLOPT_PROXY, proxy->c_str()))
        KES_LOG_WARN("Unable to set proxy '%s'. Not using proxy", kes::maskSecretsUtf8(*proxy));
    return true;
}

bool CKesNetwork::connect() {
    KES_TRACE_CALL();
    if (!m_curl || m_state != eNetState::NET_IDLE) return setError("The transfer has not been set up.");
    std::unique_lock lock(m_mutex);
    m_state = eNetState::NET_CONNECTING;
    m_stop = kes::StopSignal::current();
    try {
        m_thread = std::thread([this] { int_perform(); });
    } catch (const std::system_error& error) {
        m_state = eNetState::NET_FAILED;
        return setError(kes::format("Could not connect. {}", error.what()));
    }
    if (!awaitUntilDeadline(lock, [this] { return m_state != eNetState::NET_CONNECTING; })) {
        lock.unlock();
        cutOff();
        disconnect();
    }
    return m_connected || setError("Could not connect.");
}

void CKesNetwork::disconnect() {
    KES_TRACE_CALL();
    m_closing = true;
    m_inQueue.close();
    m_outQueue.close();
    // Nothing more of a download is wanted; an upload is sent to its end.
    if (!m_isUpload) cutOff();
    if (m_thread.joinable()) {
        std::unique_lock lock(m_mutex);
        if (!awaitUntilDeadline(lock, [this] { return m_performed; })) {
            lock.unlock();
            cutOff();
        }
    }
    if (m_thread.joinable()) m_thread.join();
    if (m_state != eNetState::NET_FAILED) m_state = eNetState::NET_DONE;
}

void CKesNetwork::cutOff() {
    m_cutOff = true;
    const std::lock_guard lock(m_socketMutex);
    for (const int socket : m_sockets) ::shutdown(socket, SHUT_RDWR);
}

bool CKesNetwork::shutdown() {
    release();
    return true;
}

void CKesNetwork::release() {
    if (m_thread.joinable()) disconnect();
    m_curl.reset();
    m_report.headerLines.clear();
    m_inQueue.discard();
    m_outQueue.discard();
}

bool CKesNetwork::awaitData() {
    if (m_dataStarted) return true;
    std::unique_lock lock(m_mutex);
    return awaitUntilDeadline(lock, [this] { return m_dataStarted || m_state != eNetState::NET_CONNECTED; }) &&
           (m_dataStarted || m_state == eNetState::NET_DONE);
}

std::string_view CKesNetwork::takeReceived(size_t limit) {
    // Without a worker nothing more can come, and nobody would end the wait.
    if (limit == 0 || (!m_thread.joinable() && m_inQueue.isEmpty())) return {};
    const std::string_view piece = m_inQueue.take(limit, m_deadline);
    if (piece.empty() && std::chrono::steady_clock::now() >= m_deadline && m_state == eNetState::NET_CONNECTED)
        m_timedOut = true;
    return piece;
}

size_t CKesNetwork::readInto(std::span<char> target) {
    size_t total = 0;
    for (std::string_view piece; !(piece = takeReceived(target.size() - total)).empty();)
        total += piece.copy(target.data() + total, piece.size());
    return total;
}

bool CKesNetwork::readAll(std::string& text) {
    if (!m_thread.joinable()) {
        for (std::string_view piece; !(piece = takeReceived(std::string::npos)).empty();) text.append(piece);
        return true;
    }
    if (m_inQueue.takeAll(text, m_deadline)) return true;
    if (m_state == eNetState::NET_CONNECTED) m_timedOut = true;
    return false;
}

bool CKesNetwork::read(CKesBuffer& buffer, size_t count) {
    buffer.setNull();
    if (count == 0) return m_state == eNetState::NET_CONNECTED || hasUnreadData();
    for (std::string_view piece; !(piece = takeReceived(count - buffer.length())).empty();)
        buffer.append(piece.data(), piece.size());
    return !buffer.isEmpty();
}

bool CKesNetwork::read(KesString& text, size_t count) {
    CKesBuffer bytes;
    const bool hasData = read(bytes, count);
    text.assign(bytes.getString());
    return hasData;
}

bool CKesNetwork::write(const void* data, size_t length) {
    if (!data || length == 0) {
        KES_TRACE(3, "Zero buffer length...");
        return false;
    }
    if (m_state != eNetState::NET_CONNECTED) return false;
    KES_TRACE(3, "write: setting event");
    if (m_outQueue.push({static_cast<const char*>(data), length}, m_deadline)) return true;
    if (std::chrono::steady_clock::now() >= m_deadline) m_timedOut = true;
    return false;
}

bool CKesNetwork::write(const KesString& text) {
    const std::string_view bytes = text.bytes();
    return write(bytes.data(), bytes.size());
}

bool CKesNetwork::getHeaders(CKesTable& table) {
    if (m_state < eNetState::NET_CONNECTED) return false;
    awaitData();
    if (m_timedOut) return false;
    const std::vector<std::string> lines = report().headerLines;
    KES_TRACE(5, "getHeaders: %d header lines", lines.size());
    table.resizeTable(1, 0);
    for (size_t row = 0; row < lines.size(); ++row) table.setValue(0, row, lines[row].c_str());
    return true;
}

CKesNetwork::Report CKesNetwork::report() const {
    const std::lock_guard lock(m_mutex);
    return m_report;
}

bool CKesNetwork::hasNotFoundStatus() const {
    const long status = report().responseCode;
    return status == kNotFoundStatus || status == kGoneStatus;
}

bool CKesNetwork::setError(const KesString& text) {
    m_error = text;
    return false;
}

KesString CKesNetwork::getLastError() const {
    const Report outcome = report();
    KES_TRACE(3, "getLastError: %d", outcome.curlCode);
    std::string text;
    if (!m_error.isEmpty()) text = fmt::format("Accessing the URL {} failed.\n{}", kes::maskSecrets(m_url), m_error);
    text += fmt::format(" -- Code {}", outcome.curlCode);
    if (outcome.curlCode != CURLE_OK) text += ": " + kes::maskSecretsUtf8(outcome.curlText);
    return KesString::fromUtf8(text);
}

void CKesNetwork::int_perform() {
    const CURLcode result = m_curl->perform();
    const bool wasCutOff = m_closing && !m_isUpload;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_dataStarted) m_report.responseCode = m_curl->responseCode();
        if (result != CURLE_OK && !wasCutOff) {
            m_report.curlCode = result;
            m_report.curlText = m_curl->errorText(result);
        }
        m_state = m_report.curlCode == CURLE_OK ? eNetState::NET_DONE : eNetState::NET_FAILED;
        m_performed = true;
    }
    m_changed.notify_all();
    // After the state, so that whoever meets the end of a queue finds the outcome.
    m_inQueue.close();
    m_outQueue.close();
}

void CKesNetwork::int_head(std::string_view line) {
    const std::lock_guard lock(m_mutex);
    m_report.headerLines.emplace_back(line);
    noteLife();
}

bool CKesNetwork::int_write(std::string_view bytes) {
    noteData();
    // An upload must reach its verdict even if nobody wants the rest of the answer.
    return m_inQueue.push(bytes) || m_isUpload;
}

size_t CKesNetwork::int_read(std::span<char> target) {
    KES_TRACE(3, "int_read called");
    noteData();
    const size_t count = m_outQueue.take(target.size()).copy(target.data(), target.size());
    if (count == 0) KES_TRACE(3, "connection closed. returning 0");
    KES_TRACE(3, "int_read: wrote %d bytes", count);
    return count;
}

int CKesNetwork::int_openSocket(int family, int type, int protocol) {
    const std::lock_guard lock(m_socketMutex);
    const int socket = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (socket >= 0) m_sockets.push_back(socket);
    return socket;
}

int CKesNetwork::int_closeSocket(int socket) {
    const std::lock_guard lock(m_socketMutex);
    std::erase(m_sockets, socket);
    return ::close(socket);
}

void CKesNetwork::noteLife() {
    m_connected = true;
    m_state = eNetState::NET_CONNECTED;
    m_changed.notify_all();
}

void CKesNetwork::noteData() {
    if (m_dataStarted) return;
    const std::lock_guard lock(m_mutex);
    m_report.responseCode = m_curl->responseCode();
    m_dataStarted = true;
    noteLife();
}
