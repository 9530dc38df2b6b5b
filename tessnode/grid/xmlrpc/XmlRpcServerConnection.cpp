/*
 * Takes one client connection through its requests, as a state machine driven by handleEvent().
 * receive() gathers bytes in m_received, readHeader() and readRequest() cut one message from them,
 * and executeRequest() runs the method. Its answer is built in m_response, at once or over several
 * polls of m_pending, until collectAnswer() completes it and startWriting() puts the HTTP header
 * in front. Failures of a method become fault responses in runGuarded(), while socket failures end
 * the connection. After a refused request the state is Discarding instead of ReadingHeader.
 */
#include "tessnode/grid/xmlrpc/XmlRpcServerConnection.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <functional>
#include <system_error>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/Masking.h"
#include "tessnode/grid/xmlrpc/Multicall.h"
#include "tessnode/grid/xmlrpc/XmlRpcServer.h"
#include "tessnode/grid/xmlrpc/XmlRpcSocket.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"

namespace XmlRpc {
namespace {

// Answers an unknown method name.
constexpr int kGeneralFault = XmlRpcException::kGeneralCode;
// Answers refused requests and each XmlRpcException that reaches runGuarded(), whatever code that
// carries itself.
constexpr int kRequestFault = 976;
constexpr int kInternalFault = 978;

constexpr std::string_view kResponseOpening = "<?xml version=\"1.0\"?>\r\n<methodResponse>";
constexpr std::string_view kResultOpening = "<params><param>\r\n\t";
constexpr std::string_view kResultClosing = "\r\n</param></params></methodResponse>\r\n";

/// What a client may send ahead while its answer is pending.
constexpr size_t kMaxReceivedAhead = HttpHeader::kMaxSize + HttpHeader::kMaxContentLength;

/// Clients take the code 0 for no fault at all.
int faultCodeOf(const kes::Exception& failure) {
    return failure.code() != 0 ? failure.code() : kInternalFault;
}

/// An error text may quote any data, and one such character makes the whole answer unreadable for an XML parser.
bool isForbiddenInXml(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and the parts
    // of UTF-8 characters would count as control characters.
    return static_cast<unsigned char>(c) < ' ' && c != '\t' && c != '\n' && c != '\r';
}

/// Beyond it, a message that is let go is given back to the system at once.
constexpr size_t kLargeMessage = size_t{1} << 20;

/// An idle connection should not hold on to the memory of its largest message, nor the process to the memory of a
/// large request after it.
void release(std::string& buffer) {
    // Noted first, since after shrink_to_fit() the capacity no longer tells how large the message
    // was.
    const size_t capacity = buffer.capacity();
    buffer.clear();
    if (capacity > XmlRpcSocket::kChunkSize) buffer.shrink_to_fit();
    if (capacity > kLargeMessage) ::malloc_trim(0);
}

}  // namespace

XmlRpcServerConnection::XmlRpcServerConnection(platform::Socket socket, const XmlRpcServer& server)
    : XmlRpcSource(std::move(socket)), m_server(server) {
    // The parameter hides the method socket() and has been moved from, so the base's is named in
    // full.
    XmlRpcUtil::log(2, "XmlRpcServerConnection: new socket %d.", XmlRpcSource::socket().descriptor());
}

XmlRpcServerConnection::~XmlRpcServerConnection() {
    // Goes first, so that a trim in release() can give back its memory too: a Multicall holds the
    // text of its whole request.
    m_pending.reset();
    release(m_received);
    release(m_response);
    XmlRpcUtil::log(4, "XmlRpcServerConnection dtor.");
}

std::optional<std::chrono::steady_clock::time_point> XmlRpcServerConnection::deadline() const {
    return m_pending ? m_pending->deadline() : std::nullopt;
}

// Reading and writing

XmlRpcSource::Awaits XmlRpcServerConnection::handleEvent() {
    try {
        // Nothing is read while a response is being written, so a client that does not take its
        // answers cannot fill m_received.
        if (m_state != State::WritingResponse && !receive()) return Awaits::Nothing;
        if (m_state == State::Waiting) collectAnswer();
        // A client may send its next request before the answer to the last: no socket event would announce it.
        bool isAnswered = false;
        // If two requests arrive together, the second is in m_received once the first is answered,
        // and the loop goes round again. An incomplete header or body leaves the state as it is
        // and ends the loop at the break.
        do {
            if (m_state == State::ReadingHeader && !readHeader()) return Awaits::Nothing;
            if (m_state == State::ReadingRequest) readRequest();
            if (m_state != State::WritingResponse) break;
            if (!writeResponse()) return Awaits::Nothing;
            // False also for a response sent in part, which then waits for the socket to be
            // writable, and after a refusal.
            isAnswered = m_state == State::ReadingHeader;
        } while (isAnswered && !m_received.empty());
        return m_state == State::WritingResponse ? Awaits::Writable : Awaits::Readable;
    } catch (const std::system_error& failure) {
        reportSocketError(failure.what());
    } catch (const std::bad_alloc&) {
        // runGuarded() makes a fault of memory running out in a method, so this comes from
        // composing that fault or from work outside it, such as receive().
        XmlRpcUtil::log(2, "XmlRpcServerConnection::executeRequest: Cannor generate response aften an exception.");
    }
    return Awaits::Nothing;
}

bool XmlRpcServerConnection::receive() {
    std::array<char, XmlRpcSocket::kChunkSize> chunk;
    const auto size = socket().tryReceive(chunk);
    // While discarding, input is still read, to notice the end of the connection, but not kept.
    if (size && m_state != State::Discarding) m_received.append(chunk.data(), *size);
    // Only this state needs the limit: readHeader() bounds a header, and a body stops growing once
    // its stated length is reached. The sum is 65536 + 134217728 = 134283264 bytes.
    if (m_state == State::Waiting && m_received.size() > kMaxReceivedAhead) {
        XmlRpcUtil::error("XmlRpcServerConnection: the client sends more than %d bytes ahead.", kMaxReceivedAhead);
        return false;
    }
    // No size means that nothing is there at the moment, as when the call comes from polling; size
    // 0 means that the client has closed.
    if (!size || *size > 0) return true;

    if (m_state == State::Waiting) {
        XmlRpcUtil::log(2, "XmlRpcServerConnection: the client has gone before its answer.");
    } else if (m_state == State::ReadingRequest) {
        XmlRpcUtil::error("XmlRpcServerConnection::readRequest: EOF while reading request");
    } else if (m_state == State::ReadingHeader) {
        XmlRpcUtil::log(4, "XmlRpcServerConnection::readHeader: EOF");
        // An end between two requests is the normal close of a kept connection; only a header cut
        // off is an error.
        if (!m_received.empty()) XmlRpcUtil::error("XmlRpcServerConnection::readHeader: EOF while reading header");
    }
    return false;
}

void XmlRpcServerConnection::reportSocketError(const char* reason) const {
    if (m_state == State::WritingResponse)
        XmlRpcUtil::error("XmlRpcServerConnection::writeResponse: write error (%s).", reason);
    else if (m_state == State::ReadingRequest)
        XmlRpcUtil::error("XmlRpcServerConnection::readRequest: read error (%s).", reason);
    else if (!m_received.empty())
        XmlRpcUtil::error("XmlRpcServerConnection::readHeader: error while reading header (%s).", reason);
}

bool XmlRpcServerConnection::readHeader() {
    XmlRpcUtil::log(4, "XmlRpcServerConnection::readHeader: read %d bytes.", m_received.size());
    if (const auto header = HttpHeader::parse(m_received)) return acceptHeader(*header);
    // True means go on: with less than 64 KiB the next event brings more. refuseRequest() answers
    // true as well, because its fault still has to be written.
    return m_received.size() < HttpHeader::kMaxSize ||
           refuseRequest(fmt::format("The request's header is longer than {} bytes.", HttpHeader::kMaxSize));
}

/// Beyond its first line a message is never traced: it may hold passwords in forms that no mask would recognise.
bool XmlRpcServerConnection::acceptHeader(const HttpHeader& header) {
    // Cut at the query, which may hold private data: "POST /RPC2?a=b HTTP/1.1" is logged as "POST
    // /RPC2". Without a '?' the whole line is logged.
    XmlRpcUtil::log(5, "XmlRpcServerConnection::readHeader: %s",
                    header.firstLine.substr(0, header.firstLine.find('?')));
    // Without a length the end of the body cannot be told, so the connection ends with no
    // response.
    if (!header.contentLength) {
        XmlRpcUtil::error("XmlRpcServerConnection::readHeader: No Content-length specified");
        return false;
    }
    const int64_t length = *header.contentLength;
    if (length <= 0) {
        XmlRpcUtil::error("XmlRpcServerConnection::readHeader: Invalid Content-length specified (%d).", length);
        return false;
    }
    // Exactly 134217728 bytes are still accepted. The test comes before any of the body is
    // awaited.
    if (length > HttpHeader::kMaxContentLength)
        return refuseRequest(fmt::format("The request is longer than {} bytes.", HttpHeader::kMaxContentLength));

    XmlRpcUtil::log(3, "XmlRpcServerConnection::readHeader: specified content length is %d.", length);
    XmlRpcUtil::log(3, "KeepAlive: %d", header.keepAlive);
    // From here on m_received starts with the body, and readRequest() can compare its size with
    // the content length directly.
    m_received.erase(0, header.size);
    m_contentLength = static_cast<size_t>(length);
    m_keepAlive = header.keepAlive;
    m_state = State::ReadingRequest;
    return true;
}

bool XmlRpcServerConnection::refuseRequest(const std::string& reason) {
    XmlRpcUtil::error("XmlRpcServerConnection::readHeader: %s", reason);
    release(m_received);
    // The rest of the refused message may still be on its way and must not be read as the header
    // of a next request; writeResponse() acts on this flag.
    m_isRefused = true;
    generateFaultResponse(reason, kRequestFault);
    return true;
}

void XmlRpcServerConnection::readRequest() {
    if (m_received.size() < m_contentLength) return;
    XmlRpcUtil::log(3, "XmlRpcServerConnection::readRequest read %d bytes.", m_contentLength);
    // With a length of 300 and 420 bytes received, the last 120 belong to the next request and
    // wait in m_following.
    m_following.assign(m_received, m_contentLength);
    m_received.resize(m_contentLength);
    executeRequest();
}

bool XmlRpcServerConnection::writeResponse() {
    // The socket may take only part: if 600 of 1000 bytes went out, the next event goes on at byte
    // 600.
    m_bytesWritten += socket().trySend(std::string_view(m_response).substr(m_bytesWritten));
    XmlRpcUtil::log(3, "XmlRpcServerConnection::writeResponse: wrote %d of %d bytes.", m_bytesWritten,
                    m_response.size());
    if (m_bytesWritten < m_response.size()) return true;

    release(m_response);
    m_state = m_isRefused ? State::Discarding : State::ReadingHeader;
    // Tells the client that no more will come, while its remaining input can still be read.
    // Closing with unread input could reset the connection and lose the fault on its way.
    if (m_isRefused) socket().endSending();
    return m_keepAlive;
}

// Running the method

void XmlRpcServerConnection::executeRequest() {
    // The request leaves m_received and the bytes after it move in, so m_received already holds
    // the start of the next request while the method runs or waits.
    std::string request = std::exchange(m_received, std::move(m_following));
    release(m_following);
    runGuarded([&] {
        size_t offset = 0;
        const std::string name(XmlRpcUtil::parseTag("<methodName>", request, offset));
        XmlRpcUtil::log(2, "XmlRpcServerConnection::executeRequest: server calling method '%s'", name);
        // Written before the call, since the method's answer is appended to it. A fault replaces
        // all of it.
        m_response.assign(kResponseOpening).append(kResultOpening);
        // Runs from the text itself, which spares building a value of all the calls at once. A
        // registered method of that name takes precedence, as in XmlRpcServer::call().
        if (name == XmlRpcServer::kMulticall && !m_server.findMethod(name)) {
            m_pending = Multicall::ofRequest(m_server, std::move(request), offset);
        } else {
            XmlRpcValue params;
            if (!name.empty()) parseParams(request, offset, params);
            // Returns past collectAnswer(), which would add the closing of a result to the
            // finished fault.
            if (!m_server.call(name, params, m_response, m_pending))
                return generateFaultResponse(XmlRpcServer::unknownMethodText(name), kGeneralFault);
        }
        // An answer that is there already takes the same path with m_pending null; a pending one
        // gets its first poll at once.
        collectAnswer();
    });
    release(request);
}

void XmlRpcServerConnection::collectAnswer() {
    runGuarded([&] {
        // If the answer is not whole yet, this state remains and handleEvent() comes back here.
        // What was appended so far stays in m_response.
        m_state = State::Waiting;
        if (m_pending && !m_pending->poll(m_response)) return;
        m_pending.reset();
        // Done once over the whole answer and before the HTTP header is added. Each character is
        // replaced by one, so the length stays.
        std::replace_if(m_response.begin(), m_response.end(), isForbiddenInXml, '?');
        m_response.append(kResultClosing);
        XmlRpcUtil::log(5, "XmlRpcServerConnection::generateResponse:\n%s\n", kes::kSecretMask);
        startWriting();
    });
}

// Each way out through an exception leaves a complete fault in m_response, so a failing method
// costs its call and not the connection.
void XmlRpcServerConnection::runGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const XmlRpcException& failure) {
        XmlRpcUtil::log(2, "XmlRpcServerConnection::executeRequest: fault %s.", failure.what());
        generateFaultResponse(failure.what(), kRequestFault);
    } catch (const KesException& failure) {
        XmlRpcUtil::log(2, "XmlRpcServerConnection::executeRequest: Exception %s.", failure.what());
        generateFaultResponse(failure.what(), faultCodeOf(failure));
    } catch (const KesSystemException& failure) {
        XmlRpcUtil::log(2, "XmlRpcServerConnection::executeRequest: System Exception %s.", failure.what());
        generateFaultResponse(failure.what(), faultCodeOf(failure));
    } catch (...) {
        // Also reached by standard exceptions such as std::bad_alloc; their text is not sent to
        // the client.
        XmlRpcUtil::log(2, "XmlRpcServerConnection::executeRequest: Unknown Exception.");
        generateFaultResponse("Internal System Error in remote call.", kInternalFault);
    }
}

/// A parameter that cannot be read is invalid, and the last.
void XmlRpcServerConnection::parseParams(std::string_view request, size_t offset, XmlRpcValue& params) {
    // Without <params> the value stays invalid, which tells a method that the call had none.
    if (!XmlRpcUtil::findTag("<params>", request, offset)) return;
    while (XmlRpcUtil::nextTagIs("<param>", request, offset)) {
        // The element is added before it is read: if the second of three fails, the array has two,
        // the last of them invalid.
        if (!params.as<XmlRpcValue::Array>().emplace_back().fromXml(request, offset)) break;
        XmlRpcUtil::nextTagIs("</param>", request, offset);
    }
}

// Composing the response

void XmlRpcServerConnection::generateFaultResponse(const std::string& message, int code) {
    // An answer that failed must not be polled again.
    m_pending.reset();
    m_response.assign(kResponseOpening).append("<fault>\r\n\t");
    XmlRpcServer::makeFault(message, code).appendXml(m_response);
    std::replace_if(m_response.begin(), m_response.end(), isForbiddenInXml, '?');
    m_response.append("\r\n</fault></methodResponse>\r\n");
    startWriting();
}

void XmlRpcServerConnection::startWriting() {
    // The size is taken before the insertion and so counts the body alone. Nothing may change the
    // length of m_response after this.
    m_response.insert(
        0, fmt::format("HTTP/1.1 200 OK\r\nServer: XMLRPC 1.0\r\nContent-Type: text/xml\r\nContent-length: {}\r\n\r\n",
                       m_response.size()));
    m_bytesWritten = 0;
    m_state = State::WritingResponse;
}

}  // namespace XmlRpc
