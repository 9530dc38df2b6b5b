#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Socket.h"
#include "tessnode/engine/Export.h"
#include "tessnode/grid/xmlrpc/XmlRpcValue.h"

namespace XmlRpc {

/// Calls the methods of one server. It connects on the first call and keeps the connection for as long as it lives
/// and the server agrees. For one thread at a time.
class TESS_API XmlRpcClient {
public:
    /// How long a connection may take to be made when nothing else is set.
    static constexpr std::chrono::milliseconds kDefaultConnectTimeLimit{10'000};

    XmlRpcClient(std::string host, int port) : m_host(std::move(host)), m_port(port) {}

    /// Each later connection is given up when the server has not taken it within this time, or within the answer
    /// time limit when that is shorter: a host that drops packets would otherwise hold a call for minutes.
    void setConnectTimeLimit(std::chrono::milliseconds limit) { m_connectTimeLimit = limit; }
    /// Each later call waits at most this long for the whole answer, from the moment it has sent its request.
    /// Without it a call waits for as long as the server takes.
    void setAnswerTimeLimit(std::chrono::milliseconds limit) { m_answerTimeLimit = limit; }

    /// True when an answer arrived, also if that is a fault: `result` then is the struct of "faultCode" and
    /// "faultString". The reason of a false answer goes to the error handler; an answer that is late counts as none.
    [[nodiscard]] bool execute(std::string_view method, const XmlRpcValue::Array& params, XmlRpcValue& result);

private:
    void connect();
    std::string generateRequest(std::string_view method, const XmlRpcValue::Array& params) const;
    std::string readResponse();
    bool receiveMore(std::string& received);
    /// Throws when nothing can be received before the deadline.
    void awaitInput();
    static XmlRpcValue parseResponse(std::string_view body);

    std::string m_host;
    int m_port;
    platform::Socket m_socket;
    std::chrono::milliseconds m_connectTimeLimit = kDefaultConnectTimeLimit;
    std::optional<std::chrono::milliseconds> m_answerTimeLimit;
    std::chrono::steady_clock::time_point m_deadline;
};

}  // namespace XmlRpc
