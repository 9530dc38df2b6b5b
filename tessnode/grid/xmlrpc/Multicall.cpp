/*
 * Answers a multicall from the XML text of its array, reading a call only once the one before it
 * is answered. Both factories end in the private constructor, which leaves m_offset behind <data>.
 * From there poll() alternates between startNext(), which reads and starts a call, and
 * appendAnswer(), which adds the finished text of m_currentXml to the caller's. While m_current
 * waits, poll() returns false and resumes there next time. An XmlRpcException from a method
 * becomes a fault among the answers, whereas a malformed array throws and ends the whole
 * multicall.
 */
#include "tessnode/grid/xmlrpc/Multicall.h"

#include <fmt/format.h>

#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"

namespace XmlRpc {
namespace {

constexpr std::string_view kArrayOpening = "<value><array><data>";
constexpr std::string_view kArrayClosing = "</data></array></value>";

XmlRpcException misuse(const char* expected) {
    return XmlRpcException(fmt::format("{}: Invalid argument (expected {})", XmlRpcServer::kMulticall, expected));
}

/// Moves behind the tags, which may be apart by white space.
bool skipTags(std::string_view xml, size_t& offset, std::initializer_list<std::string_view> tags) {
    for (const std::string_view tag : tags) {
        if (!XmlRpcUtil::nextTagIs(tag, xml, offset)) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Multicall> Multicall::ofRequest(const XmlRpcServer& server, std::string request, size_t offset) {
    // Leaves the offset behind <param>, so that the constructor meets the same
    // <value><array><data> as with the text from ofParams().
    if (!XmlRpcUtil::findTag("<params>", request, offset) || !skipTags(request, offset, {"<param>"}))
        throw misuse("an array");
    return std::unique_ptr<Multicall>(new Multicall(server, std::move(request), offset));
}

std::unique_ptr<Multicall> Multicall::ofParams(const XmlRpcServer& server, const XmlRpcValue& params) {
    const auto isArray = [](const XmlRpcValue& value) { return value.getType() == XmlRpcValue::Type::Array; };
    // The order counts: size() and params[0] are asked only of a value already known to be an
    // array.
    if (!isArray(params) || params.size() != 1 || !isArray(params[0])) throw misuse("an array");
    return std::unique_ptr<Multicall>(new Multicall(server, params[0].toXml(), 0));
}

Multicall::Multicall(const XmlRpcServer& server, std::string calls, size_t offset)
    : m_server(server), m_calls(std::move(calls)), m_offset(offset) {
    if (!skipTags(m_calls, m_offset, {"<value>", "<array>", "<data>"})) throw misuse("an array");
}

bool Multicall::poll(std::string& xml) {
    if (!m_hasBegun) xml += kArrayOpening;
    m_hasBegun = true;
    do {
        // On the first pass m_current is null and m_currentXml empty, so the loop goes straight to
        // startNext(). On a resumed one the waiting call is finished before another is read.
        if (m_current && !pollCurrent()) return false;
        if (!m_currentXml.empty()) appendAnswer(xml);
    } while (startNext(xml));
    return true;
}

bool Multicall::startNext(std::string& xml) {
    XmlRpcValue call;
    if (call.fromXml(m_calls, m_offset)) {
        start(call);
        return true;
    }
    // A second parameter shows only now, when the calls before it have run.
    const bool isWhole = skipTags(m_calls, m_offset, {"</data>", "</array>", "</value>"});
    // The result is ignored, as the text from ofParams() has no </param>.
    XmlRpcUtil::nextTagIs("</param>", m_calls, m_offset);
    if (!isWhole || XmlRpcUtil::nextTagIs("<param>", m_calls, m_offset)) throw misuse("an array");
    xml += kArrayClosing;
    return false;
}

void Multicall::start(const XmlRpcValue& call) {
    const auto fail = [this](const std::string& message, int code) {
        m_current.reset();
        m_currentXml.clear();
        XmlRpcServer::makeFault(message, code).appendXml(m_currentXml);
        m_isCurrentFault = true;
    };
    m_isCurrentFault = false;
    if (!call.hasMember("methodName") || !call.hasMember("params"))
        return fail(misuse("a struct with members methodName and params").what(), XmlRpcException::kGeneralCode);
    const auto& name = call["methodName"].as<std::string>();
    try {
        // The name may again be that of the multicall, in which case m_current is a nested
        // Multicall.
        if (!m_server.call(name, call["params"], m_currentXml, m_current))
            fail(XmlRpcServer::unknownMethodText(name), XmlRpcException::kGeneralCode);
    } catch (const XmlRpcException& failure) {
        fail(failure.what(), failure.code());
    }
}

bool Multicall::pollCurrent() {
    try {
        if (!m_current->poll(m_currentXml)) return false;
    } catch (const XmlRpcException& failure) {
        // Half an answer may be there already. Exceptions of other types pass through to the
        // caller of poll().
        m_currentXml.clear();
        XmlRpcServer::makeFault(failure.what(), failure.code()).appendXml(m_currentXml);
        m_isCurrentFault = true;
    }
    m_current.reset();
    return true;
}

void Multicall::appendAnswer(std::string& xml) {
    if (m_isCurrentFault)
        xml += m_currentXml;
    else
        xml.append(kArrayOpening).append(m_currentXml).append(kArrayClosing);
    m_currentXml.clear();
    // Tested after each answer, so the text exceeds the limit by one answer at most before it is
    // refused.
    if (xml.size() > XmlRpcServer::kMaxAnswerLength)
        throw XmlRpcException(fmt::format("The answer would be longer than {} bytes.", XmlRpcServer::kMaxAnswerLength));
}

}  // namespace XmlRpc
