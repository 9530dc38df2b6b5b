#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tessnode/grid/xmlrpc/HttpHeader.h"
#include "tessnode/grid/xmlrpc/XmlRpcSource.h"
#include "tessnode/grid/xmlrpc/XmlRpcValue.h"

namespace XmlRpc {

class XmlRpcServer;
class PendingAnswer;

/// One client of an XmlRpcServer, which must outlive it. It reads a request, runs the method and writes the result or
/// a fault, and starts over if the client keeps the connection alive. It never waits for the client, nor for a method
/// whose answer is pending: it polls that, and drops it when the client goes.
class XmlRpcServerConnection final : public XmlRpcSource {
public:
    XmlRpcServerConnection(platform::Socket socket, const XmlRpcServer& server);
    ~XmlRpcServerConnection() override;

    Awaits handleEvent() override;
    bool isPolling() const override { return m_state == State::Waiting; }
    std::optional<std::chrono::steady_clock::time_point> deadline() const override;

private:
    enum class State {
        ReadingHeader,
        ReadingRequest,
        /// For a pending answer.
        Waiting,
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
    void collectAnswer();
    /// What `work` throws becomes a fault.
    void runGuarded(const std::function<void()>& work);
    static void parseParams(std::string_view request, size_t offset, XmlRpcValue& params);

    void generateFaultResponse(const std::string& message, int code);
    void startWriting();

    const XmlRpcServer& m_server;
    State m_state = State::ReadingHeader;
    std::string m_received;   ///< the header, and once that is read the body
    std::string m_following;  ///< what came after the body: the start of the next request
    size_t m_contentLength = 0;
    std::unique_ptr<PendingAnswer> m_pending;
    std::string m_response;  ///< a pending answer writes into it
    size_t m_bytesWritten = 0;
    bool m_keepAlive = true;
    bool m_isRefused = false;
};

}  // namespace XmlRpc
