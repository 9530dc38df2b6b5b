#include "tessnode/grid/console/CZezUdodConsole.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <new>

#include "kesbase/foundation/app/ProcessExit.h"
#include "kesbase/foundation/app/service/CKesSystemService.h"
#include "kesbase/foundation/log/CKesSystemLog.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/transport/file/CKesFileTools.h"
#include "platform/ScopeExit.h"
#include "tessnode/engine/model/CInterface.h"
#include "tessnode/engine/project/CProject.h"
#include "tessnode/grid/console/Diagnosis.h"
#include "tessnode/grid/wire/NodeAddress.h"

namespace {

constexpr CmdLineOption kOptions[] = {
    {"server", "Remote server", "s", true},
    {"port", "Communication port", "p", true},
    {"tracelevel", "Set detail level of log", "tl", true},
    {"console", "Log to console", "con", false},
    {"file", "Projectfile or Jobfile", "f", true},
    {"nodelist", "List all known servers", "nl", false},
    {"shutdown", "Shutdown server", "sh", false},
    {"install", "Install as service", "inst", false},
    {"remove", "Remove from services", "rm", false},
    {"diagnosis", "Check application environment", "diag", false},
    {"standby", "(Internally used parameter)", "sb", false},
    {"getoptions", "Get service parameters", "go", false},
    {"setoptions", "Set service parameters", "so", true},
};

constexpr uint32_t kAllNodes = 255;

/// A component that is stuck in a system call must not keep the process from ending.
constexpr std::chrono::seconds kStopPatience{10};
/// A request to stop is repeated, since it may have come just before what it is to stop had started.
constexpr int kStopRepeatMilliseconds = 100;
/// A node serves one request at a time: short waits for a run leave it free to hear a cancel, and other clients.
constexpr int kNodeWaitMilliseconds = 200;

/// The console whose project a signal cancels. Signal handlers outlive it.
std::atomic<CZezUdodConsole*> consoleWithProject = nullptr;

/// A project's error as its user wants to read it: what the components say, below a headline.
KesString describeFailure(const KesString& error) {
    const KesString reason = QRNClasses::CInterface::withoutOuterRecord(error);
    return reason.startsWith("\n") ? kes::concat("The project failed.", reason) : reason;
}

void closeQuietly(CGridAPI::Handle project) noexcept {
    try {
        CGridAPI().ems_project_close(project);
    } catch (const std::exception& failure) {
        KES_LOG_ERROR("Cannot close the project. %s", failure.what());
    }
}

}  // namespace

/// While it lives, terminate() has something to wait for.
class CZezUdodConsole::LocalWork {
public:
    explicit LocalWork(CZezUdodConsole& console) : m_ended(console.m_noLocalWork) { m_ended.reset(); }
    LocalWork(const LocalWork&) = delete;
    LocalWork& operator=(const LocalWork&) = delete;
    ~LocalWork() { m_ended.set(); }

private:
    kes::Event& m_ended;
};

CZezUdodConsole::CZezUdodConsole() {
    m_noLocalWork.set();
    getOptions().setValue("Tracelevel", CKesINIFile().readString("Logging", "Tracelevel", "0"));
}

CZezUdodConsole::~CZezUdodConsole() {
    consoleWithProject = nullptr;
}

bool CZezUdodConsole::getCmdOpts(CmdLineOptions& table) {
    table = kOptions;
    return true;
}

int CZezUdodConsole::execute() {
    const CKesOptions& options = getOptions();
    if (options.isTrue("Diagnosis")) {
        fmt::print("{}", grid::diagnosis());
        return EXIT_SUCCESS;
    }

    const int port = readPort();
    const KesString server = options.getText("Server");
    const KesString file = options.getText("File");
    CGridAPI::nms_set_default_port(port);
    if (options.isTrue("Shutdown")) return shutDownNode(server, port);
    if (options.isTrue("Nodelist")) return listNodes(port);
    if (!options.isOptionAvailable("File") && server.isEmpty()) return serve(port);

    CKesSystemLog::info("Executing project file...");
    if (!CKesFileTools::doesFileExist(file, true))
        KES_THROW("Cannot read '%s'. Please specify a valid project or job file.", file);
    return server.isEmpty() ? runLocalProject(file) : runRemoteProject(server, port, file);
}

int CZezUdodConsole::readPort() {
    if (!getOptions().isOptionAvailable("Port")) return grid::kDefaultNodePort;
    const KesString text = getOptions().getText("Port");
    const uint16_t port = kes::parseInteger<uint16_t>(text.toUtf8()).value_or(0);
    if (port == 0) KES_THROW("Cannot set port number. '%s' is not a number from 1 to 65535.", text);
    return port;
}

int CZezUdodConsole::shutDownNode(const KesString& server, int port) {
    const KesString host = server.isEmpty() ? KesString::fromUtf8(grid::localNodeHost("127.0.0.1")) : server;
    CKesSystemLog::info(fmt::format("Shutting down server {} on port {}", host, port));
    CGridAPI::nms_kill_xmlrpc_server(host, port);
    return EXIT_SUCCESS;
}

int CZezUdodConsole::listNodes(int port) {
    CKesSystemLog::info(fmt::format("Scanning for other nodes on port {}.", port));
    CKesMemTable nodes;
    if (!m_api.nms_nodes_get(nodes, kAllNodes)) {
        setError(m_api.getLastErrorText());
        return EXIT_FAILURE;
    }
    if (nodes.getRowCount() == 0) fmt::print("No active nodes found.\n;");
    for (size_t row = 0; row < nodes.getRowCount(); ++row) {
        for (size_t column = 0; column < nodes.getColumnCount(); ++column)
            fmt::print("{}{}", column == 0 ? "" : "\t", nodes.getKesStringValue(column, row));
        fmt::print("\n");
    }
    return EXIT_SUCCESS;
}

int CZezUdodConsole::serve(int port) {
    const LocalWork work(*this);
    if (m_stopRequested) return EXIT_SUCCESS;
    CKesSystemLog::info(fmt::format("Starting listener on port {}", port));
    const int verbosity = getOptions().isTrue("Console") ? getTraceLevel() : 0;
    const int result = m_api.nms_start_xmlrpc_server(true, port, false, verbosity);
    CGridAPI::closeLocalProjects();
    if (m_api.hasError()) setError(m_api.getLastErrorText());
    return result;
}

int CZezUdodConsole::runLocalProject(const KesString& file) {
    const LocalWork work(*this);
    cancelOnSignals();
    CGridAPI::Handle project = 0;
    if (!m_api.ems_project_new({}, project)) KES_THROW("%s", m_api.getLastErrorText());
    runProject(project, file, [this, project] { return executeHere(project); });
    m_projectSucceeded = true;
    return EXIT_SUCCESS;
}

int CZezUdodConsole::runRemoteProject(const KesString& server, int port, const KesString& file) {
    const LocalWork work(*this);
    cancelOnSignals();
    CGridAPI::Handle project = 0;
    if (!m_api.ems_project_new(server, port, {}, project)) {
        closeQuietly(project);
        KES_THROW("%s", m_api.getLastErrorText());
    }
    m_remoteProject = project;
    const platform::ScopeExit forget([this] { m_remoteProject = 0; });
    runProject(project, file, [this, project] { return executeOnNode(project); });
    m_projectSucceeded = true;
    return EXIT_SUCCESS;
}

void CZezUdodConsole::cancelOnSignals() {
    consoleWithProject = this;
    [[maybe_unused]] static const bool registered = registerHandler(cancelOnSignal, nullptr, {SIGINT, SIGTERM});
}

/// Closes the project in every case. When both the run and the closing fail, the run has the cause.
void CZezUdodConsole::runProject(CGridAPI::Handle project, const KesString& file,
                                 const std::function<grid::Outcome()>& run) {
    platform::ScopeExit closeAfterFailure([&] { closeQuietly(project); });
    const bool isSetUp = m_api.ems_project_setUpFromFile(project, file);
    if (!isSetUp) KES_TRACE(4, "Setup from file '%s'", file);
    const grid::Outcome outcome = isSetUp ? run() : grid::Outcome::failure(m_api.getLastErrorText());
    if (outcome) {
        closeAfterFailure.dismiss();
        if (m_api.ems_project_close(project)) return;
    }
    KES_THROW("%s", describeFailure(outcome ? m_api.getLastErrorText() : outcome.reason()));
}

grid::Outcome CZezUdodConsole::executeHere(CGridAPI::Handle project) {
    if (m_api.ems_project_execfull(project, false)) return grid::Outcome::success();
    return grid::Outcome::failure(m_api.getLastErrorText());
}

/// In the node's background, so that a signal here can still cancel the run there.
grid::Outcome CZezUdodConsole::executeOnNode(CGridAPI::Handle project) {
    const auto failure = [this] { return grid::Outcome::failure(m_api.getLastErrorText()); };
    int state = 0;
    if (m_stopRequested || !m_api.ems_project_execfull(project, true)) return failure();
    while (!m_api.ems_project_wait(project, kNodeWaitMilliseconds)) {
        if (!m_api.ems_project_status(project, &state)) return failure();
    }
    if (!m_api.ems_project_status(project, &state)) return failure();
    if (state == static_cast<int>(QRNClasses::EProjectState::Finished)) return grid::Outcome::success();
    KesString reason;
    if (!m_api.ems_project_error_text(project, reason)) return failure();
    return grid::Outcome::failure(reason);
}

int CZezUdodConsole::terminate(bool /*processEnds*/) {
    KES_TRACE(5, "CZezUdodConsole::Terminate");
    m_stopRequested = true;
    const auto deadline = std::chrono::steady_clock::now() + kStopPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        CGridAPI::nms_kill_inprocess_server();
        CGridAPI::cancelLocalProjects();
        if (const CGridAPI::Handle project = m_remoteProject) CGridAPI().ems_project_cancel(project);
        if (m_noLocalWork.wait(kStopRepeatMilliseconds) == kes::WaitResult::Signalled) return 1;
    }
    return 0;
}

/// Runs before the default handler, and ends the process in its place to say what became of the project.
void CZezUdodConsole::cancelOnSignal(int signal, void* /*data*/) {
    CZezUdodConsole* console = consoleWithProject;
    if (!console || CKesSystemService::isRunningAsService()) return;

    const bool hasStopped = console->terminate(true) != 0;
    if (console->m_projectSucceeded) kes::exitAtOnce(EXIT_SUCCESS);
    const KesString message = KES_LOG_ERROR(
        "The project '%s' was cancelled by %s.%s", console->getOptions().getText("File"),
        signal == SIGINT ? "SIGINT" : "SIGTERM", hasStopped ? "" : " Its components did not stop in time.");
    CKesSystemLog::error(message.toUtf8());
    kes::exitAtOnce(signal == SIGINT ? kInterruptedStatus : kTerminatedStatus);
}

CKesInstance* createApplicationInstance() {
    return new (std::nothrow) CZezUdodConsole;
}
