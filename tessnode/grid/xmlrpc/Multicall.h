#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "tessnode/grid/xmlrpc/XmlRpcServer.h"

namespace XmlRpc {

/// "system.multicall": it runs the calls of its array in turn and writes each answer as soon as it has it, so that
/// memory holds the request, the answer made so far and one call. A call that waits makes the whole multicall wait,
/// and the server serves others meanwhile. The answer may grow to XmlRpcServer::kMaxAnswerLength, and is refused
/// beyond.
class Multicall final : public PendingAnswer {
public:
    /// Over the text of a request; `offset` is at its <params>. Throws XmlRpcException unless one array follows.
    static std::unique_ptr<Multicall> ofRequest(const XmlRpcServer& server, std::string request, size_t offset);
    /// Over the params of a call; throws XmlRpcException unless they are one array.
    static std::unique_ptr<Multicall> ofParams(const XmlRpcServer& server, const XmlRpcValue& params);

    bool poll(std::string& xml) override;
    std::optional<std::chrono::steady_clock::time_point> deadline() const override {
        return m_current ? m_current->deadline() : std::nullopt;
    }

private:
    Multicall(const XmlRpcServer& server, std::string calls, size_t offset);

    /// False when no call is left.
    bool startNext(std::string& xml);
    /// Appends the answer to one call, or leaves it to m_current.
    void start(const XmlRpcValue& call);
    bool pollCurrent();
    /// Either the result in an array of its own, or a fault.
    void appendAnswer(std::string& xml);

    const XmlRpcServer& m_server;
    std::string m_calls;
    size_t m_offset;
    bool m_hasBegun = false;
    std::unique_ptr<PendingAnswer> m_current;
    std::string m_currentXml;  ///< the <value> of the call that runs; a fault replaces it
    bool m_isCurrentFault = false;
};

}  // namespace XmlRpc
