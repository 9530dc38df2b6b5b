// The project operations of CGridAPI.

#include "tessnode/grid/api/CGridAPI.h"

#include <new>

#include "kesbase/foundation/log/Log.h"
#include "platform/HandleTable.h"
#include "platform/Immortal.h"
#include "platform/ScopeExit.h"
#include "tessnode/grid/api/LocalSession.h"
#include "tessnode/grid/api/RemoteSession.h"

using grid::Outcome;
using grid::PSession;

namespace {

constexpr CGridAPI::Handle kNoHandle = 0;

/// Type and flavour.
constexpr const char* kComponents[][2] = {
    {"DBDATAPROVIDER", "full"},
    {"TEXTDATAPROVIDER", "provide"},
    {"XMLSQL", "provide"},
    {"XMLXSLT", "provide"},
    {"CHARMAPPER", "string"},
    {"DATACALCULATOR", "JS"},
    {"DATAMAPPER", ""},
    {"DATASPLITTER", ""},
    {"DATATRANSPOSER", ""},
    {"XMLSQL", "transform"},
    {"XMLXSLT", "transform"},
    {"DATALOOKUP", ""},
    {"DBLOOKUP", ""},
    {"DBLOOKUP", "dynamic"},
    {"DBRELATEDPROVIDER", "SQL"},
    {"DBSTAGING", "agg"},
    {"DBSTAGING", "join"},
    {"EXECUTOR", "JS"},
    {"DBDATASINK", "sync"},
    {"DBDATASINK", "mrg"},
    {"DBDATASINK", "ins"},
    {"DBDATASINK", "upd"},
    {"DBDATASINK", "del"},
    {"TEXTDATASINK", "sink"},
};

platform::HandleTable<PSession>& sessions() {
    static platform::Immortal<platform::HandleTable<PSession>> table;
    return table.value;
}

void forEachLocalProject(bool (CGridAPI::*operation)(CGridAPI::Handle)) {
    CGridAPI api;
    for (const CGridAPI::Handle project : sessions().ids()) {
        const auto session = sessions().find(project);
        if (session && !session->isRemote()) (api.*operation)(project);
    }
}

}  // namespace

std::shared_ptr<PSession> CGridAPI::getSession(const char* operation, Handle project) {
    auto session = sessions().find(project);
    if (project == kNoHandle)
        setError(KES_LOG_ERROR("%s: Invalid project handle (%d).", operation, kNoHandle));
    else if (!session)
        setError(KES_LOG_ERROR("%s: Invalid session handle (%d).", operation, kNoHandle));
    return session;
}

bool CGridAPI::perform(const char* operation, Handle project, const SessionStep& step) {
    const auto session = getSession(operation, project);
    return session && conclude(step(*session));
}

bool CGridAPI::conclude(const Outcome& outcome) {
    if (!outcome.reason().isEmpty()) setError(outcome.reason());
    return static_cast<bool>(outcome);
}

bool CGridAPI::ems_project_new(const CKesMemTable& options, Handle& project) {
    const auto session = std::make_shared<grid::LocalSession>();
    project = sessions().add(session);
    platform::ScopeExit withdraw([&] { sessions().remove(project); });
    if (!conclude(session->open(options))) return false;
    withdraw.dismiss();
    return true;
}

bool CGridAPI::ems_project_new(const KesString& host, int port, const CKesMemTable& options, Handle& project) {
    const auto session = std::make_shared<grid::RemoteSession>(host, port);
    project = sessions().add(session);
    return conclude(session->open(options));
}

bool CGridAPI::ems_project_setUpFromFile(Handle project, const KesString& path) {
    return perform("SetupFromFile", project, [&](PSession& session) { return session.setUpFromFile(path); });
}

bool CGridAPI::ems_project_setUpFromXML(Handle project, std::string_view document) {
    return perform("SetupFromXml", project, [&](PSession& session) { return session.setUpFromXML(document); });
}

bool CGridAPI::ems_project_setoptions(Handle project, const CKesOptions& options) {
    return perform("SetOptions", project, [&](PSession& session) { return session.setOptions(options); });
}

bool CGridAPI::ems_project_getoptions(Handle project, CKesOptions& options) {
    return perform("GetOptions", project, [&](PSession& session) { return session.getOptions(options); });
}

bool CGridAPI::ems_project_bind(Handle project) {
    return perform("Bind", project, &PSession::bind);
}

bool CGridAPI::ems_project_prepare(Handle project) {
    return perform("Prepare", project, &PSession::prepare);
}

bool CGridAPI::ems_project_execute(Handle project, int number) {
    return perform("Execute", project, [&](PSession& session) { return session.execute(number); });
}

bool CGridAPI::ems_project_finish(Handle project) {
    return perform("Finish", project, &PSession::finish);
}

bool CGridAPI::ems_project_execute_async(Handle project) {
    return perform("Execute asynchronous", project, &PSession::executeAsync);
}

bool CGridAPI::ems_project_execfull(Handle project, bool inBackground) {
    return perform("ExecuteProject", project, [&](PSession& session) { return session.executeFull(inBackground); });
}

bool CGridAPI::ems_project_wait(Handle project, int milliseconds) {
    return perform("Wait", project, [&](PSession& session) { return session.wait(milliseconds); });
}

bool CGridAPI::hasBackgroundRun(Handle project) {
    const auto session = getSession("Wait", project);
    return session && session->hasBackgroundRun();
}

std::shared_ptr<void> CGridAPI::watchRunEnd(Handle project, std::function<void()> onEnd) {
    const auto session = getSession("Wait", project);
    const std::optional<int> watch = session ? session->watchRunEnd(std::move(onEnd)) : std::nullopt;
    if (!watch) return nullptr;
    return {session.get(), [session, watch = *watch](void*) { session->unwatchRunEnd(watch); }};
}

bool CGridAPI::ems_project_cancel(Handle project) {
    return perform("Cancel", project, &PSession::cancel);
}

bool CGridAPI::ems_project_status(Handle project, int* state) {
    return perform("GetStatus", project, [&](PSession& session) {
        *state = static_cast<int>(QRNClasses::EProjectState::Unknown);
        return session.getStatus(*state);
    });
}

bool CGridAPI::ems_project_error_text(Handle project, KesString& text) {
    return perform("GetErrorText", project, [&](PSession& session) {
        text.reset();
        return session.getErrorText(text);
    });
}

bool CGridAPI::ems_project_log_delta(Handle project, CKesMemTable& table) {
    return perform("GetLog", project, [&](PSession& session) { return session.getLogDelta(table); });
}

bool CGridAPI::ems_project_perfdata(Handle project, CKesMemTable& table) {
    return perform("GetPerformanceData", project, [&](PSession& session) { return session.getPerformanceData(table); });
}

bool CGridAPI::ems_project_close(Handle project) {
    return perform("Close", project, [&](PSession& session) {
        const bool isFirstToClose = sessions().remove(project) != nullptr;
        return isFirstToClose ? session.close() : Outcome::success();
    });
}

void CGridAPI::cancelLocalProjects() {
    forEachLocalProject(&CGridAPI::ems_project_cancel);
}

void CGridAPI::closeLocalProjects() {
    forEachLocalProject(&CGridAPI::ems_project_close);
}

bool CGridAPI::ems_project_get_components(CKesMemTable& table) {
    for (const auto& [type, flavour] : kComponents) table.addRow().addCol(type).addCol(flavour);
    return true;
}

CGridAPI* CreateZorazAPIInstance() {
    return new (std::nothrow) CGridAPI;
}
