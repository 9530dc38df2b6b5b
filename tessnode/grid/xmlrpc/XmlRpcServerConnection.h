#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tessnode/grid/xmlrpc/HttpHeader.h"
#include "tessnode/grid/xmlrpc/XmlRpcSource.h"
#include "tessnode/grid/xmlrpc/XmlRpcValue.h"

namespace XmlRpc {

class XmlRpcServer;

/// One client of an XmlRpcServer, which must outlive it. It reads a request, runs the method and writes the result or
/// a fault, and starts over if the client keeps the connection alive. It never waits for the client.
class XmlRpcServerConnection final : public XmlRpcSource {
public:
    XmlRpcServerConnection(platform::Socket socket, const XmlRpcServer& server);
    ~XmlRpcServerConnection() override;

    Awaits handleEvent() override;

private:
    enum class State {
        ReadingHeader,
        ReadingRequest,
        WritingResponse,
        /// After refusing a request that is still coming in: closing now would destroy the fault on its way.
        Discarding,
    };

    // These answer false to close the connection.
    bool receive();
    bool readHeader();
    bool acceptHeader(const HttpHeader& header);
    bool refuseRequest(const std::string& reason);
    void readRequest();
    bool writeResponse();
    void reportSocketError(const char* reason) const;

    void executeRequest();
    std::string parseRequest(XmlRpcValue& params) const;
    bool executeMethod(const std::string& name, const XmlRpcValue& params, XmlRpcValue& result) const;
    bool executeMulticall(const std::string& name, const XmlRpcValue& params, XmlRpcValue& result) const;
    XmlRpcValue executeOneOfMany(const XmlRpcValue& call) const;

    void generateResponse(const XmlRpcValue& result);
    void generateFaultResponse(const std::string& message, int code);
    void respond(std::string_view opening, const XmlRpcValue& value, std::string_view closing);
    static std::string generateHeader(size_t bodyLength);

    const XmlRpcServer& m_server;
    State m_state = State::ReadingHeader;
    std::string m_received;   ///< the header, and once that is read the body
    std::string m_following;  ///< what came after the body: the start of the next request
    size_t m_contentLength = 0;
    std::string m_response;
    size_t m_bytesWritten = 0;
    bool m_keepAlive = true;
    bool m_isRefused = false;
};

}  // namespace XmlRpc
