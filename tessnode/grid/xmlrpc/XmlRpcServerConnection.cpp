#include "tessnode/grid/xmlrpc/XmlRpcServerConnection.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/Masking.h"
#include "tessnode/grid/xmlrpc/XmlRpcServer.h"
#include "tessnode/grid/xmlrpc/XmlRpcSocket.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"

namespace XmlRpc {
namespace {

constexpr int kGeneralFault = XmlRpcException::kGeneralCode;
constexpr int kRequestFault = 976;
constexpr int kInternalFault = 978;

XmlRpcValue makeFault(const std::string& message, int code) {
    return XmlRpcValue::Struct{{"faultCode", code}, {"faultString", message}};
}

std::string unknownMethodText(const std::string& name) {
    return name + ": unknown method name";
}

std::string multicallMisuseText(const char* expected) {
    return fmt::format("{}: Invalid argument (expected {})", XmlRpcServer::kMulticall, expected);
}

/// Clients take the code 0 for no fault at all.
int faultCodeOf(const kes::Exception& failure) {
    return failure.code() != 0 ? failure.code() : kInternalFault;
}

/// An error text may quote any data, and one such character makes the whole answer unreadable for an XML parser.
bool isForbiddenInXml(char c) {
    return static_cast<unsigned char>(c) < ' ' && c != '\t' && c != '\n' && c != '\r';
}

/// An idle connection should not hold on to the memory of its largest message.
void release(std::string& buffer) {
    buffer.clear();
    if (buffer.capacity() > XmlRpcSocket::kChunkSize) buffer.shrink_to_fit();
}

}  // namespace

XmlRpcServerConnection::XmlRpcServerConnection(platform::Socket socket, const XmlRpcServer& server)
    : XmlRpcSource(std::move(socket)), m_server(server) {
    XmlRpcUtil::log(2, "XmlRpcServerConnection: new socket %d.", XmlRpcSource::socket().descriptor());
}

XmlRpcServerConnection::~XmlRpcServerConnection() {
    XmlRpcUtil::log(4, "XmlRpcServerConnection dtor.");
}

// Reading and writing

XmlRpcSource::Awaits XmlRpcServerConnection::handleEvent() {
    try {
        if (m_state != State::WritingResponse && !receive()) return Awaits::Nothing;
        // A client may send its next request before the answer to the last: no socket event would announce it.
        bool isAnswered = false;
        do {
            if (m_state == State::ReadingHeader && !readHeader()) return Awaits::Nothing;
            if (m_state == State::ReadingRequest) readRequest();
            if (m_state != State::WritingResponse) break;
            if (!writeResponse()) return Awaits::Nothing;
            isAnswered = m_state == State::ReadingHeader;
        } while (isAnswered && !m_received.empty());
        return m_state == State::WritingResponse ? Awaits::Writable : Awaits::Readable;
    } catch (const std::system_error& failure) {
        reportSocketError(failure.what());
    } catch (const std::bad_alloc&) {
        XmlRpcUtil::log(2, "XmlRpcServerConnection::executeRequest: Cannor generate response aften an exception.");
    }
    return Awaits::Nothing;
}

bool XmlRpcServerConnection::receive() {
    std::array<char, XmlRpcSocket::kChunkSize> chunk;
    const auto size = socket().tryReceive(chunk);
    if (size && m_state != State::Discarding) m_received.append(chunk.data(), *size);
    if (!size || *size > 0) return true;

    if (m_state == State::ReadingRequest) {
        XmlRpcUtil::error("XmlRpcServerConnection::readRequest: EOF while reading request");
    } else if (m_state == State::ReadingHeader) {
        XmlRpcUtil::log(4, "XmlRpcServerConnection::readHeader: EOF");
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
    return m_received.size() < HttpHeader::kMaxSize ||
           refuseRequest(fmt::format("The request's header is longer than {} bytes.", HttpHeader::kMaxSize));
}

/// Beyond its first line a message is never traced: it may hold passwords in forms that no mask would recognise.
bool XmlRpcServerConnection::acceptHeader(const HttpHeader& header) {
    XmlRpcUtil::log(5, "XmlRpcServerConnection::readHeader: %s",
                    header.firstLine.substr(0, header.firstLine.find('?')));
    if (!header.contentLength) {
        XmlRpcUtil::error("XmlRpcServerConnection::readHeader: No Content-length specified");
        return false;
    }
    const int64_t length = *header.contentLength;
    if (length <= 0) {
        XmlRpcUtil::error("XmlRpcServerConnection::readHeader: Invalid Content-length specified (%d).", length);
        return false;
    }
    if (length > HttpHeader::kMaxContentLength)
        return refuseRequest(fmt::format("The request is longer than {} bytes.", HttpHeader::kMaxContentLength));

    XmlRpcUtil::log(3, "XmlRpcServerConnection::readHeader: specified content length is %d.", length);
    XmlRpcUtil::log(3, "KeepAlive: %d", header.keepAlive);
    m_received.erase(0, header.size);
    m_contentLength = static_cast<size_t>(length);
    m_keepAlive = header.keepAlive;
    m_state = State::ReadingRequest;
    return true;
}

bool XmlRpcServerConnection::refuseRequest(const std::string& reason) {
    XmlRpcUtil::error("XmlRpcServerConnection::readHeader: %s", reason);
    m_isRefused = true;
    generateFaultResponse(reason, kRequestFault);
    return true;
}

void XmlRpcServerConnection::readRequest() {
    if (m_received.size() < m_contentLength) return;
    XmlRpcUtil::log(3, "XmlRpcServerConnection::readRequest read %d bytes.", m_contentLength);
    m_following.assign(m_received, m_contentLength);
    m_received.resize(m_contentLength);
    executeRequest();
}

bool XmlRpcServerConnection::writeResponse() {
    m_bytesWritten += socket().trySend(std::string_view(m_response).substr(m_bytesWritten));
    XmlRpcUtil::log(3, "XmlRpcServerConnection::writeResponse: wrote %d of %d bytes.", m_bytesWritten,
                    m_response.size());
    if (m_bytesWritten < m_response.size()) return true;

    release(m_response);
    m_state = m_isRefused ? State::Discarding : State::ReadingHeader;
    if (m_isRefused) socket().endSending();
    return m_keepAlive;
}

// Running the method

void XmlRpcServerConnection::executeRequest() {
    try {
        XmlRpcValue params;
        XmlRpcValue result;
        const std::string name = parseRequest(params);
        XmlRpcUtil::log(2, "XmlRpcServerConnection::executeRequest: server calling method '%s'", name);
        if (executeMethod(name, params, result) || executeMulticall(name, params, result))
            generateResponse(result);
        else
            generateFaultResponse(unknownMethodText(name), kGeneralFault);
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
        XmlRpcUtil::log(2, "XmlRpcServerConnection::executeRequest: Unknown Exception.");
        generateFaultResponse("Internal System Error in remote call.", kInternalFault);
    }
}

/// A parameter that cannot be read is invalid, and the last.
std::string XmlRpcServerConnection::parseRequest(XmlRpcValue& params) const {
    size_t offset = 0;
    std::string name(XmlRpcUtil::parseTag("<methodName>", m_received, offset));
    if (name.empty() || !XmlRpcUtil::findTag("<params>", m_received, offset)) return name;
    while (XmlRpcUtil::nextTagIs("<param>", m_received, offset)) {
        if (!params.as<XmlRpcValue::Array>().emplace_back().fromXml(m_received, offset)) break;
        XmlRpcUtil::nextTagIs("</param>", m_received, offset);
    }
    return name;
}

bool XmlRpcServerConnection::executeMethod(const std::string& name, const XmlRpcValue& params,
                                           XmlRpcValue& result) const {
    const XmlRpcServerMethod* method = m_server.findMethod(name);
    if (!method) return false;
    method->execute(params, result);
    if (!result.valid()) result = "";
    return true;
}

bool XmlRpcServerConnection::executeMulticall(const std::string& name, const XmlRpcValue& params,
                                              XmlRpcValue& result) const {
    if (name != XmlRpcServer::kMulticall) return false;
    const auto isArray = [](const XmlRpcValue& value) { return value.getType() == XmlRpcValue::Type::Array; };
    if (!isArray(params) || params.size() != 1 || !isArray(params[0]))
        throw XmlRpcException(multicallMisuseText("an array"));

    auto& results = result.as<XmlRpcValue::Array>();
    for (const XmlRpcValue& call : params[0].as<XmlRpcValue::Array>()) results.push_back(executeOneOfMany(call));
    return true;
}

/// The call's result in an array of its own, or its fault.
XmlRpcValue XmlRpcServerConnection::executeOneOfMany(const XmlRpcValue& call) const {
    if (!call.hasMember("methodName") || !call.hasMember("params"))
        return makeFault(multicallMisuseText("a struct with members methodName and params"), kGeneralFault);
    const auto& name = call["methodName"].as<std::string>();
    try {
        XmlRpcValue results;
        if (executeMethod(name, call["params"], results[0]) || executeMulticall(name, call["params"], results[0]))
            return results;
        return makeFault(unknownMethodText(name), kGeneralFault);
    } catch (const XmlRpcException& failure) {
        return makeFault(failure.what(), failure.code());
    }
}

// Composing the response

void XmlRpcServerConnection::generateResponse(const XmlRpcValue& result) {
    respond("<params><param>", result, "</param></params>");
    XmlRpcUtil::log(5, "XmlRpcServerConnection::generateResponse:\n%s\n", kes::kSecretMask);
}

void XmlRpcServerConnection::generateFaultResponse(const std::string& message, int code) {
    respond("<fault>", makeFault(message, code), "</fault>");
}

void XmlRpcServerConnection::respond(std::string_view opening, const XmlRpcValue& value, std::string_view closing) {
    m_received.swap(m_following);
    release(m_following);
    m_response.assign("<?xml version=\"1.0\"?>\r\n<methodResponse>").append(opening).append("\r\n\t");
    value.appendXml(m_response);
    std::replace_if(m_response.begin(), m_response.end(), isForbiddenInXml, '?');
    m_response.append("\r\n").append(closing).append("</methodResponse>\r\n");
    m_response.insert(0, generateHeader(m_response.size()));
    m_bytesWritten = 0;
    m_state = State::WritingResponse;
}

std::string XmlRpcServerConnection::generateHeader(size_t bodyLength) {
    return fmt::format("HTTP/1.1 200 OK\r\nServer: XMLRPC 1.0\r\nContent-Type: text/xml\r\nContent-length: {}\r\n\r\n",
                       bodyLength);
}

}  // namespace XmlRpc
