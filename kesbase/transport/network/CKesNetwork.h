#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesBuffer.h"
#include "kesbase/foundation/core/StopSignal.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/transport/network/ByteQueue.h"

class CKesTable;

namespace kes {
class CurlHandle;
}

/// The state of a transfer. Externals pass these numbers on.
enum class eNetState : int32_t {
    NET_IDLE = 0,        ///< prepared, not started
    NET_CONNECTING = 2,  ///< started; the server has not answered yet
    NET_CONNECTED = 3,   ///< headers or data are flowing
    NET_DONE = 4,        ///< ended well, or a download was cut off by disconnect()
    NET_FAILED = 6,      ///< ended with an error, which getLastError() describes
};

/// Moves the data of one FTP or HTTP URL at a time, and shows it to the caller as a stream.
///
/// The order of calls is setURL, setup, connect, any number of read, write and getHeaders, then disconnect. The
/// transfer runs on a thread of its own, with a bounded queue in each direction, so the faster side waits for the
/// slower one. Nothing has a time limit, but a stop of the work that called connect() (kes::StopSignal) ends the
/// transfer within about a second, also while the server is silent; a deadline (setDeadline) ends the waits sooner.
/// Failures are told by results, getState() and
/// getLastError(). An HTTP error status is no failure here: its page is the data. One calling thread at a time.
class KES_API CKesNetwork {
public:
    CKesNetwork();
    CKesNetwork(const CKesNetwork&) = delete;
    CKesNetwork& operator=(const CKesNetwork&) = delete;
    virtual ~CKesNetwork();

    /// Forgets the URL and any transfer.
    bool init();
    /// The moment at which connect(), awaitData(), getHeaders(), read(), write() and disconnect() stop waiting; none
    /// until set. connect() and disconnect() then cut the transfer off, the others hand over what has come.
    void setDeadline(std::chrono::steady_clock::time_point deadline);
    /// Whether a wait reached the deadline since it was set.
    bool timedOut() const { return m_timedOut; }
    /// For the next setup().
    bool setURL(const KesString& url);
    /// Prepares a new transfer, of which nothing earlier is left. Throws a C string if libcurl cannot be started.
    virtual bool setup();
    /// Applies the proxy configured for "http" or "https", or the general one for an empty protocol. Always true.
    bool setproxy(const KesString& protocol);
    /// Starts the transfer and waits for its first sign of life; false if it ends without one.
    bool connect();
    /// Cuts a download off. An upload is sent to its end, and getState() then holds the server's verdict.
    void disconnect();
    /// Disconnects and releases the transfer with all that is still queued.
    virtual bool shutdown();
    bool cleanup() { return shutdown(); }

    /// Waits until the server sends or accepts data, or the transfer ends; false if it failed before any data.
    bool awaitData();

    /// Waits for `count` bytes, or for the end, and replaces the content. False, and empty, when nothing is left.
    bool read(CKesBuffer& buffer, size_t count);
    bool read(KesString& text, size_t count);
    /// The same into the caller's memory; 0 when nothing is left.
    size_t readInto(std::span<char> target);
    /// Appends everything to `text` until the transfer ends, the bytes that arrive from then on straight from the
    /// worker. False when the deadline came first; what arrived until then is in `text` all the same.
    bool readAll(std::string& text);
    bool hasUnreadData() const { return !m_inQueue.isEmpty(); }

    /// Queues bytes for the upload. False for no bytes, and unless the state is NET_CONNECTED.
    bool write(const void* data, size_t length);
    bool write(const CKesBuffer& buffer) { return write(buffer.getPtr(), buffer.length()); }
    bool write(const KesString& text);
    bool write(const char* text) { return write(KesString(text)); }

    /// Waits for the end of the headers and makes them the one column of the table, each with its line end.
    /// False, with the table as it was, before the transfer has connected.
    bool getHeaders(CKesTable& table);

    eNetState getState() const { return m_state; }
    /// Never holds a password.
    KesString getLastError() const;

    // Transfers always block, have no time limit and take no certificates.
    bool isSync() const { return true; }
    bool setSync(bool sync) { return sync; }
    bool setTimeout(uint32_t /*timeout*/) { return true; }
    bool canRead() const { return true; }
    bool canWrite() const { return true; }
    bool SSLsetClientCert(const CKesBuffer& /*certificate*/) { return false; }
    bool SSLsetClientKey(const CKesBuffer& /*key*/) { return false; }
    bool SSLaddServerCert(const CKesBuffer& /*certificate*/) { return false; }
    bool SSLaddCACert(const CKesBuffer& /*certificate*/) { return false; }
    bool SSLgetServerCert(CKesBuffer& /*certificate*/) { return false; }
    bool SSLgetServerDetails(CKesTable& /*details*/) { return false; }

protected:
    /// What the worker has learnt about the transfer so far.
    struct Report {
        std::vector<std::string> headerLines;  ///< for FTP the server's replies
        long responseCode = 0;                 ///< as it stood when the headers were complete
        int curlCode = 0;
        std::string curlText;
    };

    /// Whether the response code is an HTTP status that denies the existence of the resource.
    bool hasNotFoundStatus() const;
    /// setURL() and setup().
    bool prepare(const KesString& url) { return setURL(url) && setup(); }
    /// Both belong between setup() and connect().
    kes::CurlHandle& curl() { return *m_curl; }
    void makeUpload();

    const KesString& url() const { return m_url; }
    Report report() const;
    /// Always false, so that a failing operation can return it.
    bool setError(const KesString& text);

private:
    struct Callbacks;

    void release();
    std::string_view takeReceived(size_t limit);
    /// Waits with m_mutex held until the condition holds or the deadline passes; false at the deadline.
    template <class Condition>
    bool awaitUntilDeadline(std::unique_lock<std::mutex>& lock, Condition condition);
    /// Makes the worker end at once: it is told to stop and its connections are shut.
    void cutOff();

    // These run on the worker thread.
    void int_perform();
    void int_head(std::string_view line);
    bool int_write(std::string_view bytes);
    size_t int_read(std::span<char> target);
    bool int_progress() const { return !m_cutOff && (m_isUpload || !m_closing) && !(m_stop && m_stop->isRequested()); }
    void noteLife();  ///< with m_mutex held
    void noteData();
    int int_openSocket(int family, int type, int protocol);
    int int_closeSocket(int socket);

    KesString m_url;
    KesString m_error;
    std::unique_ptr<kes::CurlHandle> m_curl;
    bool m_isUpload = false;
    std::thread m_thread;
    kes::ByteQueue m_inQueue;
    kes::ByteQueue m_outQueue;
    std::atomic<bool> m_closing = false;
    std::atomic<bool> m_cutOff = false;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
    bool m_timedOut = false;
    std::mutex m_socketMutex;  ///< held while the worker opens or closes a connection, and while they are shut
    std::vector<int> m_sockets;
    std::shared_ptr<const kes::StopSignal> m_stop;  ///< that of the caller of connect()

    mutable std::mutex m_mutex;  ///< held for every change of the members below
    std::condition_variable m_changed;
    std::atomic<eNetState> m_state = eNetState::NET_IDLE;
    std::atomic<bool> m_dataStarted = false;
    bool m_connected = false;
    bool m_performed = false;  ///< the worker has nothing more to do
    Report m_report;
};
