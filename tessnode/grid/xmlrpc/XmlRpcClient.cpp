/*
 * Makes one blocking HTTP POST for each call and turns the answer into a value. execute() connects
 * if need be, sends the request, reads header and body through receiveMore(), and parses the body.
 * The steps below it report failure by throwing std::runtime_error, which execute() alone catches,
 * logs and turns into false. m_socket outlives the call when the answer has a stated length and
 * the server keeps the connection alive.
 */
#include "tessnode/grid/xmlrpc/XmlRpcClient.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "tessnode/grid/xmlrpc/HttpHeader.h"
#include "tessnode/grid/xmlrpc/XmlRpcSocket.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"

namespace XmlRpc {
namespace {

constexpr const char* kCutShort = "the connection was closed before the answer was complete";
constexpr const char* kTooLong = "the answer is too long";

}  // namespace

bool XmlRpcClient::execute(std::string_view method, const XmlRpcValue::Array& params, XmlRpcValue& result) {
    XmlRpcUtil::log(1, "XmlRpcClient: calling '%s' on %s:%d.", method, m_host, m_port);
    try {
        if (!m_socket.isOpen()) connect();
        m_socket.send(generateRequest(method, params));
        // One deadline covers all reads of this answer, so a server that sends a few bytes at a
        // time cannot extend it.
        if (m_answerTimeLimit) m_deadline = std::chrono::steady_clock::now() + *m_answerTimeLimit;
        result = parseResponse(readResponse());
        return true;
    } catch (const std::runtime_error& failure) {
        XmlRpcUtil::error("XmlRpcClient: no answer to '%s' from %s:%d (%s).", method, m_host, m_port, failure.what());
        // A late answer could still arrive on this connection and be taken for that of the next
        // call; once closed, the next call connects anew.
        m_socket.close();
        return false;
    }
}

void XmlRpcClient::connect() {
    // With 10000 ms to connect and 3000 ms to answer the limit is 3000 ms. Without an answer limit
    // both arguments are the connect limit.
    const auto limit = std::min(m_connectTimeLimit, m_answerTimeLimit.value_or(m_connectTimeLimit));
    m_socket = platform::Socket(platform::Socket::Kind::Stream);
    if (!m_socket.connect(XmlRpcSocket::resolve(m_host, m_port), limit))
        throw std::runtime_error(fmt::format("no connection was made within {} ms", limit.count()));
}

std::string XmlRpcClient::generateRequest(std::string_view method, const XmlRpcValue::Array& params) const {
    std::string body =
        fmt::format("<?xml version=\"1.0\"?>\r\n<methodCall><methodName>{}</methodName><params>", method);
    for (const XmlRpcValue& param : params) {
        body += "<param>";
        param.appendXml(body);
        body += "</param>";
    }
    body += "</params></methodCall>\r\n";
    // The body has to be complete here, since its size in bytes, with the final line break, goes
    // into the header.
    return fmt::format("POST /RPC2 HTTP/1.1\r\nHost: {}:{}\r\nContent-Type: text/xml\r\nContent-length: {}\r\n\r\n{}",
                       m_host, m_port, body.size(), body);
}

/// Answers the body. Without a stated length that reaches up to the end of the connection.
std::string XmlRpcClient::readResponse() {
    std::string received;
    std::optional<HttpHeader> header;
    while (!header) {
        if (received.size() >= HttpHeader::kMaxSize) throw std::runtime_error(kTooLong);
        if (!receiveMore(received)) throw std::runtime_error(kCutShort);
        header = HttpHeader::parse(received);
    }
    // The last read may have brought the start of the body along; that part stays.
    received.erase(0, header->size);

    const auto& length = header->contentLength;
    // The length is tested before reading, because on a kept connection a read past the end of the
    // body would wait for bytes that do not come. With a length of 500 and 120 bytes at hand, it
    // reads until 500 are there.
    while ((!length || std::cmp_less(received.size(), *length)) && receiveMore(received)) {
        if (std::cmp_greater(received.size(), HttpHeader::kMaxContentLength)) throw std::runtime_error(kTooLong);
    }
    if (length && std::cmp_less(received.size(), *length)) throw std::runtime_error(kCutShort);
    if (!length || !header->keepAlive) m_socket.close();
    return received;
}

/// False when the server has closed the connection.
bool XmlRpcClient::receiveMore(std::string& received) {
    if (m_answerTimeLimit) awaitInput();
    std::array<char, XmlRpcSocket::kChunkSize> chunk;
    const size_t size = m_socket.receive(chunk);
    received.append(chunk.data(), size);
    return size > 0;
}

void XmlRpcClient::awaitInput() {
    using namespace std::chrono;
    // The cast rounds towards zero: with 0.4 ms left the count is 0 and the call gives up without
    // another wait.
    const auto left = duration_cast<milliseconds>(m_deadline - steady_clock::now());
    const platform::Socket* const watched[] = {&m_socket};
    if (left.count() <= 0 || !platform::SocketWaiter().waitForInput(watched, left))
        throw std::runtime_error(fmt::format("the answer did not come within {} ms", m_answerTimeLimit->count()));
}

XmlRpcValue XmlRpcClient::parseResponse(std::string_view body) {
    size_t offset = 0;
    const auto skip = [&](std::string_view tag) { return XmlRpcUtil::nextTagIs(tag, body, offset); };
    // Either way the offset ends up before the <value>, so a fault and a result are read by the
    // same fromXml(). What follows the value is not looked at.
    const bool isResponse = XmlRpcUtil::findTag("<methodResponse>", body, offset) &&
                            (skip("<fault>") || (skip("<params>") && skip("<param>")));
    XmlRpcValue value;
    if (!isResponse || !value.fromXml(body, offset)) throw std::runtime_error("the answer is not XML-RPC");
    return value;
}

}  // namespace XmlRpc
