#include "tessnode/grid/api/RemoteSession.h"

#include <system_error>

#include "kesbase/foundation/log/Log.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "tessnode/engine/project/CProject.h"
#include "tessnode/grid/wire/CKesXMLRPCValue.h"

namespace grid {
namespace {

using XmlRpc::XmlRpcValue;

/// Not the port on which a node listens by default; callers rely on the difference.
constexpr int kPortInPlaceOfZero = 5142;

}  // namespace

RemoteSession::RemoteSession(const KesString& host, int port)
    : m_node(host.isEmpty() ? "localhost" : host.toUtf8(), port == 0 ? kPortInPlaceOfZero : port, "Remote") {}

Outcome RemoteSession::open(const CKesMemTable& options) {
    if (QRNClasses::CProject probe; !probe.setOptions(options)) return Outcome::failure(probe.getLastErrorText());
    XmlRpcValue answer;
    Outcome opened = m_node.call("ems_project_new", {CKesXMLRPCValue::toCompactValue(options)}, answer);
    if (opened) m_remoteHandle = answer["Handle"].as<int32_t>();
    return opened;
}

Outcome RemoteSession::setUpFromFile(const KesString& path) {
    std::string document;
    try {
        document = platform::readFile(platform::toPath(path.toUtf8()));
    } catch (const std::system_error& error) {
        return Outcome::failure(KES_LOG_ERROR("Cannot open file '%s'. %s", path, error.code().message()));
    }
    return setUpFromXML(document);
}

Outcome RemoteSession::setUpFromXML(std::string_view document) {
    return call("ems_project_setUpFromXML", std::string(document));
}

Outcome RemoteSession::getStatus(int& state) {
    XmlRpcValue answer;
    Outcome asked = m_node.call("ems_project_status", {m_remoteHandle.load()}, answer);
    if (asked) state = answer["Status"].as<int32_t>();
    return asked;
}

Outcome RemoteSession::getErrorText(KesString& text) {
    XmlRpcValue answer;
    Outcome asked = m_node.call("ems_project_error_text", {m_remoteHandle.load()}, answer);
    if (asked) text.assignUtf8(answer["ErrorText"].as<std::string>());
    return asked;
}

Outcome RemoteSession::getPerformanceData(CKesMemTable& table) {
    return m_node.call("ems_project_perfdata", {m_remoteHandle.load()}, table);
}

}  // namespace grid
