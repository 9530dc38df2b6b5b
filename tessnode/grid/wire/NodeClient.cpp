#include "tessnode/grid/wire/NodeClient.h"

#include "kesbase/foundation/log/Log.h"
#include "tessnode/grid/wire/CKesXMLRPCValue.h"
#include "tessnode/grid/wire/NodeAddress.h"
#include "tessnode/grid/xmlrpc/XmlRpcClient.h"

namespace grid {

using XmlRpc::XmlRpcClient;
using XmlRpc::XmlRpcValue;

namespace {

XmlRpcClient clientOf(const std::string& host, int port) {
    XmlRpcClient client(host, port);
    client.setConnectTimeLimit(connectTimeLimit());
    return client;
}

}  // namespace

bool NodeClient::reaches(const std::string& host, int port, const char* method) {
    XmlRpcValue answer;
    XmlRpcClient client = clientOf(host, port);
    client.setAnswerTimeLimit(kPingTimeLimit);
    return client.execute(method, {}, answer);
}

Outcome NodeClient::call(const char* method, const Params& params) const {
    XmlRpcValue answer;
    return call(method, params, answer);
}

Outcome NodeClient::call(const char* method, const Params& params, XmlRpcValue& answer) const {
    for (int attempt = 0; attempt < m_attempts; ++attempt) {
        if (clientOf(m_host, m_port).execute(method, params, answer)) return judge(answer);
    }
    return Outcome::failure(KES_LOG_ERROR("%s call '%s' to %s on port %d failed.", m_callKind, method, m_host, m_port));
}

Outcome NodeClient::call(const char* method, const Params& params, CKesMemTable& table) const {
    XmlRpcValue answer;
    if (Outcome called = call(method, params, answer); !called) return called;
    if (!answer.hasMember("table")) return Outcome::failure(KES_LOG_ERROR("Missing XMLRPC result table."));
    table = CKesXMLRPCValue::unwrap(answer["table"]);
    return Outcome::success();
}

Outcome NodeClient::judge(const XmlRpcValue& answer) const {
    const auto refusal = [this](std::string_view text) {
        return Outcome::failure(kes::format("{} returned: {}", m_host, text));
    };
    if (answer["faultCode"].as<int32_t>() != 0)
        return Outcome::failure(KesString::fromUtf8(answer["faultString"].as<std::string>()));
    if (!answer.hasMember("Code")) return refusal("an answer without a code.");
    return answer["Code"].as<int32_t>() == kAnswerOk ? Outcome::success() : refusal(answer["Text"].as<std::string>());
}

}  // namespace grid
