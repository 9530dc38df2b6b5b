// The grid bridge's project, node-list and job-variable commands: each hands its parameters to the grid API and
// its answer back to the runtime.
#include <array>
#include <string_view>

#include "base/srcpool/ModuleInfo.h"
#include "externals/tessbridge/Bridge.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"
#include "kesbase/table/CKesMemTable.h"

KES_MODULE_INFO(.description = "VKT Bridge for TessEngine", .fileName = "tessbridge.so", .group = kes::kGroupExternal);

namespace tessbridge {
namespace {

using kes::ext::CommandParameters;

constexpr const char* kSourceFile = "tessbridge";
constexpr const char* kParameterCountText = "Invalid number of parameters)";
constexpr const char* kNotImplementedText = "Not implemented yet";
constexpr const char* kCreateText = "Cannot create project. %s";
constexpr const char* kNodeListText = "Cannot retrieve nodelist. %s";
constexpr const char* kComponentListText = "Cannot retrieve componentlist. %s";
constexpr const char* kPerformanceText = "Cannot retrieve performance data. %s";
constexpr const char* kEngineListText = "Cannot retrieve engine list. %s";
constexpr const char* kEngineInfoText = "Cannot get engine info. %s";
constexpr const char* kWaitText = "The project did not end within %d ms.";
constexpr const char* kVariableInvalidText = "The variablename '%s' is not valid.";
constexpr const char* kVariableRefusedText = "The variablename '%s' is not allowed.";
constexpr const char* kUnknownState = "unknown";
constexpr const char* kEngineInfoTrace = "Engine Info: %s";
constexpr int kEngineInfoTraceLevel = 5;
constexpr unsigned kLocalProjectParameters = 2;
constexpr unsigned kRemoteProjectParameters = 4;
/// What port 0 means to the engine-list rows.
constexpr int32_t kEngineListPort = 5124;

constexpr std::array<const char*, 7> kStateTexts = {"unknown", "setup",      "running",  "finished",
                                                    "error",   "cancelling", "cancelled"};

/// The engine information's columns: its name and type. Columns up to kFirstLiveColumn describe an engine as the
/// caller registered it, the others what its node reports.
struct EngineColumn {
    const char* name;
    const char* type;
};
constexpr std::array<EngineColumn, 17> kEngineColumns = {{
    {"ID", "string"},
    {"Name", "string"},
    {"Type", "string"},
    {"Host", "string"},
    {"Port", "number"},
    {"Description", "string"},
    {"Base Rank", "number"},
    {"Registered", "boolean"},
    {"Online", "online"},
    {"Machine ID", "string"},
    {"User", "string"},
    {"PID", "number"},
    {"OS Type", "string"},
    {"OS Name", "string"},
    {"Architecture", "string"},
    {"Version", "string"},
    {"Status", "string"},
}};
constexpr size_t kTypeColumn = 2;
constexpr size_t kHostColumn = 3;
constexpr size_t kFirstLiveColumn = 8;
constexpr const char* kGridType = "GRID";

CGridAPI::Handle handleOf(const CommandParameters& parameters) {
    return parameters.longNumber(1).getValue();
}

/// Runs a grid API operation on the project of parameter 1.
template <class Operation>
void onProject(RuntimeCallback cb, unsigned required, Operation operation) {
    const CommandParameters parameters{cb};
    parameters.require(required);
    check(operation(gridApi(), handleOf(parameters)));
}

/// Fills a table with a grid API operation and writes it to the list of parameter `list`.
template <class Fill>
void toList(const CommandParameters& parameters, unsigned list, const char* failure, Fill fill) {
    CKesMemTable table;
    check(fill(table), failure);
    parameters.list(list).setTable(&table);
}

CKesMemTable tableOf(const CommandParameters& parameters, unsigned list) {
    CKesMemTable table;
    parameters.list(list).getTable(&table);
    return table;
}

void mergeEngine(CKesMemTable& known, CKesMemTable& reported, size_t row) {
    const KesString host = reported.getKesStringValue(kHostColumn, row);
    const size_t columns = reported.getColumnCount();
    for (size_t line = 0; line < known.getRowCount(); ++line) {
        if (known.getKesStringValue(kHostColumn, line) != host) continue;
        for (size_t column = kFirstLiveColumn; column < columns; ++column)
            known.setValue(column, line, reported.getKesStringValue(column, row));
        return;
    }
    const size_t line = known.getRowCount();
    known.resizeTable(std::max(known.getColumnCount(), columns), line + 1);
    known.setValue(kTypeColumn, line, kGridType);
    for (size_t column = 0; column < columns; ++column)
        known.setValue(column, line, reported.getKesStringValue(column, row));
}

}  // namespace

CGridAPI& gridApi() {
    static CGridAPI api;
    return api;
}

void fail(int32_t code, const KesString& text, const CKesVariant& argument) {
    throw KesException(KES_MODULE, kSourceFile, 0, kes::kUnnamedFunction, eLogType::Error, code, text, argument);
}

void check(bool succeeded, const char* text) {
    if (!succeeded) fail(kGridCode, text, gridApi().getLastErrorText());
}

void newProject(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    const unsigned count = parameters.count();
    if (count != kLocalProjectParameters && count != kRemoteProjectParameters) fail(kGridCode, kParameterCountText);
    const CKesMemTable options = tableOf(parameters, 1);
    CGridAPI::Handle project = 0;
    if (count == kLocalProjectParameters) {
        check(gridApi().ems_project_new(options, project), kCreateText);
    } else {
        const int32_t port = parameters.longNumber(3).getValue();
        check(gridApi().ems_project_new(parameters.textValue(2), port, options, project), kCreateText);
    }
    parameters.longNumber(count).setValue(project);
}

void setUpFromXml(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    // A document of bytes is read as its declaration says; a unicode one is handed on as UTF-8.
    const KesString document = parameters.textValue(2);
    const std::string bytes = document.isUnicode() ? document.toUtf8() : std::string(document.bytes());
    check(gridApi().ems_project_setUpFromXML(handleOf(parameters), bytes));
}

void setUpFromFile(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    check(gridApi().ems_project_setUpFromFile(handleOf(parameters), parameters.textValue(2)));
}

void cancel(RuntimeCallback cb) {
    onProject(cb, 1, [](CGridAPI& api, CGridAPI::Handle project) { return api.ems_project_cancel(project); });
}

void bind(RuntimeCallback cb) {
    onProject(cb, 1, [](CGridAPI& api, CGridAPI::Handle project) { return api.ems_project_bind(project); });
}

void prepare(RuntimeCallback cb) {
    onProject(cb, 1, [](CGridAPI& api, CGridAPI::Handle project) { return api.ems_project_prepare(project); });
}

void execute(RuntimeCallback cb) {
    onProject(cb, 1, [](CGridAPI& api, CGridAPI::Handle project) { return api.ems_project_execute(project, 0); });
}

void executeAsync(RuntimeCallback cb) {
    onProject(cb, 1, [](CGridAPI& api, CGridAPI::Handle project) { return api.ems_project_execute_async(project); });
}

void finish(RuntimeCallback cb) {
    onProject(cb, 1, [](CGridAPI& api, CGridAPI::Handle project) { return api.ems_project_finish(project); });
}

void close(RuntimeCallback cb) {
    onProject(cb, 1, [](CGridAPI& api, CGridAPI::Handle project) { return api.ems_project_close(project); });
}

void status(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    KesCBString target = parameters.text(2);
    target.setValue(kUnknownState);
    int state = 0;
    check(gridApi().ems_project_status(handleOf(parameters), &state));
    target.setValue(state >= 0 && static_cast<size_t>(state) < kStateTexts.size() ? kStateTexts[state] : "");
}

void settingsSet(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    handleOf(parameters);
    tableOf(parameters, 2);
    fail(kGridCode, kNotImplementedText);
}

void settingsGet(RuntimeCallback cb) {
    settingsSet(cb);
}

void logDelta(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    toList(parameters, 2, "%s",
           [&](CKesMemTable& table) { return gridApi().ems_project_log_delta(handleOf(parameters), table); });
}

void wait(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    const int32_t milliseconds = parameters.longNumber(2).getValue();
    // A wait that runs out sets no reason, so none of an earlier failure may stand for it.
    gridApi().clearError();
    if (!gridApi().ems_project_wait(handleOf(parameters), milliseconds)) {
        if (!gridApi().hasError()) fail(kGridCode, kWaitText, milliseconds);
        fail(kGridCode, gridApi().getLastErrorText());
    }
}

void nodesGet(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    const auto flags = static_cast<uint32_t>(parameters.longNumber(1).getValue());
    toList(parameters, 2, kNodeListText, [&](CKesMemTable& table) { return gridApi().nms_nodes_get(table, flags); });
}

void componentsGet(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    toList(parameters, 1, kComponentListText,
           [](CKesMemTable& table) { return CGridAPI::ems_project_get_components(table); });
}

void performanceData(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    toList(parameters, 2, kPerformanceText,
           [&](CKesMemTable& table) { return gridApi().ems_project_perfdata(handleOf(parameters), table); });
}

void engineList(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    const int32_t given = parameters.longNumber(2).getValue();
    const int32_t port = given == 0 ? kEngineListPort : given;
    toList(parameters, 1, kEngineListText,
           [&](CKesMemTable& table) { return gridApi().nms_engine_getlist(table, port); });
}

void engineInfo(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    const int32_t given = parameters.count() >= 3 ? parameters.longNumber(3).getValue() : 0;
    const int32_t port = given == 0 ? kEngineListPort : given;
    CKesMemTable known = tableOf(parameters, 1);
    CKesMemTable reported;
    check(gridApi().nms_engine_info_get(reported, port), kEngineInfoText);
    CKesMemTable definitions;
    definitions.resizeTable(2, kEngineColumns.size());
    for (size_t row = 0; row < kEngineColumns.size(); ++row) {
        definitions.setValue(0, row, kEngineColumns[row].name);
        definitions.setValue(1, row, kEngineColumns[row].type);
    }
    for (size_t row = 0; row < reported.getRowCount(); ++row) mergeEngine(known, reported, row);
    parameters.list(2).setTable(&definitions);
    parameters.list(1).setTable(&known);
    if (kes::isTracing(kEngineInfoTraceLevel))
        KES_LOG(kes::traceType(kEngineInfoTraceLevel), kes::kLibraryCode, kEngineInfoTrace, dumpTable(known));
}

void variableGet(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    const KesString name = parameters.textValue(1);
    CKesMemTable table;
    if (!gridApi().jms_var_get(name, table)) fail(kes::kLibraryCode, kVariableInvalidText, name);
    KesCBList list = parameters.list(2);
    if (list.getNoOfColumns() == 0) {
        const bool hasCell = table.getColumnCount() > 0 && table.getRowCount() > 0;
        parameters.text(2).setValue(hasCell ? table.getKesStringValue(0, 0) : KesString(""));
    } else {
        list.setTable(&table);
    }
}

void variableSet(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    const KesString name = parameters.textValue(1);
    KesCBList list = parameters.list(2);
    bool stored = false;
    if (list.getNoOfColumns() > 0 && list.getNoOfRows() > 0) {
        stored = gridApi().jms_var_set(name, tableOf(parameters, 2));
    } else {
        stored = gridApi().jms_var_set(name, parameters.textValue(2));
    }
    if (!stored) fail(kes::kLibraryCode, kVariableRefusedText, name);
}

void errorText(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    KesCBString target = parameters.text(2);
    target.setValue("");
    KesString text;
    check(gridApi().ems_project_error_text(handleOf(parameters), text));
    target.setValue(text);
}

void nothing(RuntimeCallback /*cb*/) {}

}  // namespace tessbridge
