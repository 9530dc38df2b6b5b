#include "tessnode/grid/node/GridMethods.h"

#include <chrono>
#include <limits>
#include <memory>
#include <optional>

#include "kesbase/foundation/core/Waiting.h"
#include "kesbase/foundation/text/Masking.h"
#include "tessnode/grid/api/CGridAPI.h"
#include "tessnode/grid/wire/CKesXMLRPCValue.h"
#include "tessnode/grid/wire/NodeClient.h"
#include "tessnode/grid/xmlrpc/LogModule.h"

namespace grid {
namespace {

using XmlRpc::PendingAnswer;
using XmlRpc::XmlRpcException;
using XmlRpc::XmlRpcValue;
using TableForm = XmlRpcValue (*)(const CKesMemTable&);

constexpr TableForm kCompact = &CKesXMLRPCValue::toCompactValue;
constexpr TableForm kReadable = &CKesXMLRPCValue::toReadableValue;

constexpr const char* kNoRunEnded = "No background run of the project ended within the time given.";

/// One request. It has an API object of its own, so that no client gets to see another's error.
struct Call {
    const XmlRpcValue& params;
    XmlRpcValue& answer;
    const XmlRpc::XmlRpcServer& server;
    CGridAPI api;
    std::unique_ptr<PendingAnswer> pending;  ///< for an answer that has to wait

    /// A parameter that could not be read ends the list, and is a fault where it is needed.
    const XmlRpcValue& param(size_t index) const {
        const XmlRpcValue& value = params[index];
        if (!value.valid()) throw XmlRpcException(fmt::format("type error: parameter {} cannot be read", index + 1));
        return value;
    }
    int32_t number(size_t index) const { return param(index).as<int32_t>(); }
    KesString text(size_t index) const { return KesString::fromUtf8(param(index).as<std::string>()); }
    CKesMemTable table(size_t index) const { return CKesXMLRPCValue::unwrap(param(index)); }
    CGridAPI::Handle project() const { return number(0); }

    // These add a member to the answer, and are always true.

    bool put(const char* member, XmlRpcValue value) {
        answer[member] = std::move(value);
        return true;
    }

    bool putTable(const CKesMemTable& table, TableForm form, const char* member = "table") {
        KES_TRACE(5, "get table value as xml");
        KES_TRACE(5, "XML Server: %s", kes::kSecretMask);
        return put(member, form(table));
    }

    bool fail(const KesString& reason) {
        api.setError(reason);
        return false;
    }
};

// Projects

template <bool (CGridAPI::*Operation)(CGridAPI::Handle)>
bool onProject(Call& call) {
    return (call.api.*Operation)(call.project());
}

bool newProject(Call& call) {
    CGridAPI::Handle project = 0;
    call.put("Handle", project);
    return call.api.ems_project_new(call.table(0), project) && call.put("Handle", project);
}

bool setUpProject(Call& call) {
    return call.api.ems_project_setUpFromXML(call.project(), call.param(1).as<std::string>());
}

bool executeProject(Call& call) {
    return call.api.ems_project_execute(call.project(), call.number(1));
}

bool executeFullIfOne(Call& call) {
    return call.api.ems_project_execfull(call.project(), call.number(1) == 1);
}

bool executeFullUnlessZero(Call& call) {
    return call.api.ems_project_execfull(call.project(), call.number(1) != 0);
}

void conclude(Call& call, bool succeeded);

/// A wait for a background run, which ends when the run does, when the time is up or when its client goes. The run's
/// thread wakes the server when it has ended.
class PendingWait final : public PendingAnswer {
public:
    using Clock = std::chrono::steady_clock;

    PendingWait(const Call& call, CGridAPI::Handle project, int32_t milliseconds, std::shared_ptr<void> watch)
        : m_server(call.server),
          m_project(project),
          m_deadline(milliseconds == kes::kNoTimeLimit
                         ? std::nullopt
                         : std::optional(Clock::now() + std::chrono::milliseconds(milliseconds))),
          m_watch(std::move(watch)) {}

    bool poll(std::string& xml) override {
        const XmlRpcValue noParams;
        XmlRpcValue answer;
        Call call{noParams, answer, m_server};
        // Of several waits, one sees the run end; the others find it gone.
        const bool hasEnded = call.api.ems_project_wait(m_project, 0);
        const bool mayEnd =
            hasEnded || !call.api.hasBackgroundRun(m_project) || (m_deadline && Clock::now() >= *m_deadline);
        if (!mayEnd) return false;
        conclude(call, hasEnded || call.fail(kNoRunEnded));
        answer.appendXml(xml);
        return true;
    }

    std::optional<Clock::time_point> deadline() const override { return m_deadline; }

private:
    const XmlRpc::XmlRpcServer& m_server;
    CGridAPI::Handle m_project;
    std::optional<Clock::time_point> m_deadline;
    std::shared_ptr<void> m_watch;  ///< of the run's end
};

bool waitForProject(Call& call) {
    const CGridAPI::Handle project = call.project();
    const int32_t milliseconds = call.number(1);
    if (milliseconds < kes::kNoTimeLimit)
        return call.fail(KesString::fromUtf8(
            fmt::format("A wait of {} milliseconds is out of range: give 0 to {}, or {} for no limit.", milliseconds,
                        std::numeric_limits<int32_t>::max(), kes::kNoTimeLimit)));
    if (!call.api.hasBackgroundRun(project)) return !call.api.hasError() && call.fail(kNoRunEnded);
    auto watch = call.api.watchRunEnd(project, [&server = call.server] { server.wake(); });
    if (!watch)  // The session cannot say when its run ends: it has to be asked.
        return call.api.ems_project_wait(project, milliseconds) || (!call.api.hasError() && call.fail(kNoRunEnded));
    call.pending = std::make_unique<PendingWait>(call, project, milliseconds, std::move(watch));
    return true;
}

bool projectStatus(Call& call) {
    int state = 0;
    return call.api.ems_project_status(call.project(), &state) && call.put("Status", state);
}

bool projectErrorText(Call& call) {
    KesString text;
    return call.api.ems_project_error_text(call.project(), text) && call.put("ErrorText", text.toUtf8());
}

bool projectPerformance(Call& call) {
    CKesMemTable table;
    return call.api.ems_project_perfdata(call.project(), table) && call.putTable(table, kCompact);
}

/// Accepted for the sake of the clients that call it.
bool ignoreOption(Call& /*call*/) {
    return true;
}

// Nodes and jobs

template <TableForm Form>
bool engineList(Call& call) {
    CKesMemTable table;
    return call.api.nms_engine_getlist(table, call.number(0)) && call.putTable(table, Form);
}

template <TableForm Form>
bool engineInfo(Call& call) {
    CKesMemTable table;
    return call.api.nms_engine_info_get(table, call.number(0)) && call.putTable(table, Form);
}

bool engineDetail(Call& call) {
    CKesMemTable table;
    return CGridAPI::nms_engine_detail_get(table) && call.putTable(table, kCompact);
}

bool ping(Call& /*call*/) {
    return CGridAPI::nms_ping();
}

bool listJobs(Call& call) {
    CKesMemTable table;
    return call.api.jms_list_jobs(table) && call.putTable(table, kReadable, "tabJobInfoList");
}

bool cancelJobs(Call& call) {
    return call.api.jms_cancel_jobs();
}

bool jobStatus(Call& call) {
    KesString text;
    return call.api.jms_status_get(text) && call.put("JobStatus", text.toUtf8());
}

bool setVariable(Call& call) {
    return call.api.jms_var_set(call.text(0), call.table(1));
}

bool getVariable(Call& call) {
    CKesMemTable table;
    return call.api.jms_var_get(call.text(0), table) && call.putTable(table, kCompact);
}

// The frame around them

struct GridMethod {
    const char* name;
    std::optional<size_t> parameterCount;
    bool (*run)(Call&);
    const char* help;
    const char* tracedAs = nullptr;
    bool isGuarded = false;  ///< An exception becomes a failed answer instead of a fault.
};

constexpr std::nullopt_t kNotCounted = std::nullopt;

// Several methods share a help text that does not suit them; clients know them by it.
constexpr const char* kSetUpHelp = "Setup the project from the project data.";
constexpr const char* kPrepareHelp = "Prepare all components.";
constexpr const char* kExecuteHelp = "Execute project asynchronously.";
constexpr const char* kEnginesHelp = "Retrieve list of active engines.";
constexpr const char* kJobsHelp = "Retrieve details about current job execution.";

constexpr GridMethod kMethods[] = {
    {"ems_project_new", 1, newProject, "Create a new project and return a handle."},
    {"ems_project_setUpFromXML", 2, setUpProject, kSetUpHelp},
    {"ems_project_bind", 1, onProject<&CGridAPI::ems_project_bind>, "Bind all components."},
    {"ems_project_cancel", 1, onProject<&CGridAPI::ems_project_cancel>, "Cancel current project."},
    {"ems_project_prepare", 1, onProject<&CGridAPI::ems_project_prepare>, kPrepareHelp},
    {"ems_project_finish", 1, onProject<&CGridAPI::ems_project_finish>, kPrepareHelp, nullptr, true},
    {"QVAN.ProjectExecFull", 2, executeFullUnlessZero, kSetUpHelp},
    {"QVAN.ProjectSetOption", 3, ignoreOption, "Set project options."},
    {"ems_project_execute", 2, executeProject, kExecuteHelp},
    {"ems_project_execfull", 2, executeFullIfOne, "Execute complete project."},
    {"ems_project_execute_async", 1, onProject<&CGridAPI::ems_project_execute_async>, kExecuteHelp},
    {"ems_project_wait", 2, waitForProject, "Wait n milliseconds for project to finish."},
    {"ems_project_status", 1, projectStatus, "Return the current state."},
    {"ems_project_error_text", 1, projectErrorText, "Return the last error text."},
    {"ems_project_close", 1, onProject<&CGridAPI::ems_project_close>, "Close project."},
    {"ems_project_perfdata", 1, projectPerformance, "Retrieve project performance data.", "ems_project_perfdata"},
    {"nms_engine_getlist", 1, engineList<kCompact>, kEnginesHelp, "nms_engine_getlist"},
    {"int_engine_getlist", 1, engineList<kCompact>, kEnginesHelp, "int_engine_getlist"},
    {"nms_engine_getlist2", 1, engineList<kReadable>, kEnginesHelp, "nms_engine_getlist"},
    {"nms_engine_info_get", 1, engineInfo<kCompact>, kEnginesHelp, "nms_engine_info_get"},
    {"nms_engine_info_get2", 1, engineInfo<kReadable>, kEnginesHelp, "nms_engine_info_get"},
    {"nms_engine_detail_get", kNotCounted, engineDetail, "Retrieve details about the machine.",
     "nms_engine_detail_get"},
    {"jms_list_jobs", kNotCounted, listJobs, kJobsHelp, "jms_list_jobs"},
    {"jms_cancel_jobs", kNotCounted, cancelJobs, "Cancel execution of current jobs.", "jms_cancel_jobs"},
    {"jms_status_get", kNotCounted, jobStatus, "Get status of job manager.", "jms_status_get"},
    {"nms_ping", kNotCounted, ping, "Ping the server.", "nms_ping"},
    {"jms_var_set", 2, setVariable, "Set a job variable.", nullptr, true},
    {"jms_var_get", 1, getVariable, kJobsHelp},
};

/// Counting throws when the call has no parameters at all.
bool countAndRun(const GridMethod& method, Call& call) {
    if (method.parameterCount && call.params.size() != *method.parameterCount)
        return call.fail("Invalid number of parameters.");
    if (method.tracedAs) KES_TRACE(5, "calling %s", method.tracedAs);
    return method.run(call);
}

bool runGuarded(const GridMethod& method, Call& call) {
    try {
        return countAndRun(method, call);
    } catch (const KesException& failure) {
        return call.fail(failure.text());
    } catch (...) {
        return call.fail("System Exception");
    }
}

void conclude(Call& call, bool succeeded) {
    call.put("Code", int32_t{succeeded ? kAnswerOk : kAnswerFailed});
    call.put("Text", succeeded ? "OK" : call.api.getLastErrorText().toUtf8());
}

std::unique_ptr<PendingAnswer> execute(const GridMethod& method, const XmlRpc::XmlRpcServer& server,
                                       const XmlRpcValue& params, XmlRpcValue& answer) {
    Call call{params, answer, server};
    const bool succeeded = method.isGuarded ? runGuarded(method, call) : countAndRun(method, call);
    if (!call.pending) conclude(call, succeeded);
    return std::move(call.pending);
}

}  // namespace

void addGridMethods(XmlRpc::XmlRpcServer& server) {
    const auto shutDown = [&server](const XmlRpcValue& /*params*/, XmlRpcValue& result) {
        result = 1;
        server.exit();
    };
    server.addMethod("system.shutdown", {shutDown, "Shutdown the server."});
    for (const GridMethod& method : kMethods)
        server.addMethod(method.name,
                         {{}, method.help, std::bind_front(execute, std::cref(method), std::cref(server))});
}

}  // namespace grid
