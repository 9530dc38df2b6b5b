#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "kesbase/table/CKesMemTable.h"
#include "tessnode/grid/Outcome.h"
#include "tessnode/grid/xmlrpc/XmlRpcValue.h"

namespace grid {

/// The "Code" of a node's answer.
enum AnswerCode { kAnswerOk = 0, kAnswerFailed = 123 };

/// How long a ping waits for its connection, and then for an answer. A node answers a ping at once; whatever holds the
/// port and takes the connection but says nothing counts as no node once this has passed.
inline constexpr std::chrono::seconds kPingTimeLimit{3};

/// Calls the methods of a grid node and judges its answers. Each call has a connection of its own, made within the
/// settings' connect time limit, so any number of threads may call at once. A member of the wrong type in an answer
/// throws, as XmlRpcValue and CKesXMLRPCValue do.
class NodeClient {
public:
    using Params = XmlRpc::XmlRpcValue::Array;

    /// `callKind` opens the message about a call that got no answer in as many `attempts`.
    NodeClient(std::string host, int port, const char* callKind, int attempts = 1)
        : m_host(std::move(host)), m_port(port), m_callKind(callKind), m_attempts(attempts) {}

    /// Whether anything answers the method within kPingTimeLimit, be it with a fault.
    static bool reaches(const std::string& host, int port, const char* method);

    Outcome call(const char* method, const Params& params) const;
    Outcome call(const char* method, const Params& params, XmlRpc::XmlRpcValue& answer) const;
    /// Replaces the table by the answer's.
    Outcome call(const char* method, const Params& params, CKesMemTable& table) const;

private:
    Outcome judge(const XmlRpc::XmlRpcValue& answer) const;

    std::string m_host;
    int m_port;
    const char* m_callKind;
    int m_attempts;
};

}  // namespace grid
