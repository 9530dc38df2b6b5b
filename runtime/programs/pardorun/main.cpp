// pardorun: the application runtime. It hands a second start over to the running instance when the user asks for a
// single instance, opens its main window and serves input and host requests until the window or the session ends.

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <set>
#include <system_error>

#include "EngineMethods.h"
#include "ProgramOutput.h"
#include "ProgramServices.h"
#include "platform/Path.h"
#include "platform/desktop/Display.h"
#include "runtime/builtin/BuiltInServices.h"
#include "runtime/builtin/builders/DefaultBuilders.h"
#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/builtin/values/ValueWindowHooks.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/datafiles/windows/MaintenanceReportWindow.h"
#include "runtime/design/adhoc/NewReportDialog.h"
#include "runtime/design/adhoc/SearchClassPanes.h"
#include "runtime/design/classes/ClassEditorOpening.h"
#include "runtime/design/layout/DesignLayoutHooks.h"
#include "runtime/design/layout/WindowDesignLinks.h"
#include "runtime/desktop/app/AppPlatform.h"
#include "runtime/desktop/windows/PlatformScreen.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/devtools/debugger/DebuggerTools.h"
#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/devtools/editor/EditorOpening.h"
#include "runtime/exchange/engine/ExchangeCommands.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/interop/DesignRequests.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/interop/engine/DdeCommands.h"
#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/interop/engine/EnginePluginHost.h"
#include "runtime/interop/engine/ExternalCommands.h"
#include "runtime/interop/engine/InterfaceResources.h"
#include "runtime/interop/engine/OsCommands.h"
#include "runtime/interop/plugins/PluginManager.h"
#include "runtime/library/windows/ClassBrowserNotices.h"
#include "runtime/library/windows/OlderConversionPrompts.h"
#include "runtime/livewindows/InstanceWindows.h"
#include "runtime/livewindows/ManagerToolbars.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/notation/NotationService.h"
#include "runtime/output/commands/ReportCommands.h"
#include "runtime/shell/ShellServices.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "runtime/shell/app/MainLoop.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/app/StartupFailureBox.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/shell/dialogs/AlertDialog.h"
#include "runtime/shell/dialogs/WorkingMessageWindow.h"
#include "runtime/shell/menus/MenuCommands.h"
#include "runtime/shell/menus/MenuItemNames.h"
#include "runtime/shell/methods/ClassCommandFamily.h"
#include "runtime/shell/methods/LibraryCommands.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarCommands.h"
#include "runtime/sql/SqlCommands.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlServices.h"
#include "runtime/widgets/help/HelpLine.h"
#include "runtime/widgets/menus/RuntimeMenus.h"
#include "runtime/windows/RunStateWindows.h"
#include "runtime/windows/WindowCommands.h"
#include "runtime/windows/WindowInputFields.h"

namespace pardo {
namespace {

constexpr TextId kLibraryExtension{440};
constexpr int kFirstShownInitError = 100;
constexpr std::string_view kInitErrorPrefix = "Cannot initialize: ";
constexpr std::string_view kInitErrorTitle = "ZARNO 7";
constexpr size_t kLongestInitError = 255;

/// The end of the session reaches the loop through a pipe, since a signal handler may do little else.
int g_sessionEndPipe[2] = {-1, -1};

void onSessionEnd(int /*signal*/) {
    const char byte = 1;
    (void)!::write(g_sessionEndPipe[1], &byte, 1);
    platform::desktop::Pump::wake();
}

/// The end of the session is a message of the queue, so that it also ends a modal dialog's pump or a tracking loop.
void watchSessionEnd() {
    if (::pipe2(g_sessionEndPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    platform::desktop::Pump::watch(g_sessionEndPipe[0], [] {
        char byte = 0;
        bool ending = false;
        while (::read(g_sessionEndPipe[0], &byte, 1) > 0) ending = true;
        if (ending) windowManager().post({.kind = MessageKind::EndSession});
        // The handler's own wake may have come before the loop began to wait.
        platform::desktop::Pump::wake();
    });
    struct sigaction action {};
    action.sa_handler = onSessionEnd;
    ::sigaction(SIGTERM, &action, nullptr);
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

/// What the method editor asks of the other development tools and of the externals: the debugger, the window design
/// view of its class, the labels and DATA blocks of external commands.
class ProgramEditorLinks final : public DebuggerEditorLinks {
public:
    void runDesignCommand(const ClassRef& ref, int32_t command) override { runWindowDesignCommand(ref, command); }
    void selectDesignItem(const ClassRef& ref, int32_t item) override { selectWindowDesignItem(ref, item); }
    std::string externalParameterLabel(int32_t external, int position) override {
        return interop::externalParameterLabel(static_cast<uint32_t>(external), position);
    }
    bool editExternalData(int32_t external, uint8_t* block, size_t size) override {
        return interop::editExternalData(static_cast<uint32_t>(external), block, size);
    }
};

/// The services of the desktop that only the program gives, for the length of the run.
/// What SQL asks of the running application: the library settings that shape the columns of a description.
class ApplicationSqlHost final : public sql::SqlHost {
public:
    explicit ApplicationSqlHost(ApplicationNotationHost& libraries) : m_libraries(libraries) {}
    sql::DescribeOptions describeOptions(const Library* library) const override {
        const LibraryPreferences* preferences = library ? m_libraries.libraryPreferences(*library) : nullptr;
        return {.upperCaseNames = preferences && preferences->flag(name_preference::kUpperCaseNames)};
    }

private:
    ApplicationNotationHost& m_libraries;
};

class ProgramServices {
public:
    ProgramServices() {
        registerLibraryCommands();
        registerClassCommands();
        registerRecordCommands();
        registerFieldKinds();
        registerWindowCommands();
        registerToolbarCommands();
        registerMenuCommands();
        interop::registerExternalCommands();
        interop::registerOsCommands();
        interop::registerDdeCommands();
        sql::registerSqlCommands();
        registerDestinationCommands();
        registerExchangeCommands();
        registerClassBuilderCommands();
        registerMethodEditorOpening();
        registerClassEditorOpening();
        registerClassRunOpening();
        registerAdhocCommands();
        interop::initInterfaceResources(
            interop::PluginManager::pluginFolder(interop::DllRegistry::externalFolderPath()));
        interop::startExternals();
    }
    ~ProgramServices() { interop::releaseInterfaceResources(); }
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

private:
    EngineNameServices m_names;
    ShellProcedureHost m_procedureHost;
    Service<WindowProcedureHost>::Scope m_procedureScope{m_procedureHost};
    MethodExecutionServices m_methods;
    DebuggerServices m_devTools;
    sql::SqlServices m_sql;
    paths::NotationService m_notation;
    Service<Notation>::Scope m_notationScope{m_notation};
    Service<ObjectTransfer>::Scope m_objectTransferScope{m_notation};
    ValueWindowHooks m_itemHooks{m_notation};
    Service<ItemHooks>::Scope m_itemHooksScope{m_itemHooks};
    ApplicationNotationHost m_notationHost;
    Service<paths::NotationHost>::Scope m_notationHostScope{m_notationHost};
    ApplicationSqlHost m_sqlHost{m_notationHost};
    Service<sql::SqlHost>::Scope m_sqlHostScope{m_sqlHost};
    InstanceWindows m_liveWindows;
    Service<paths::LiveWindows>::Scope m_liveWindowsScope{m_liveWindows};
    RunStateWindows m_runStateWindows;
    Service<WindowInstances>::Scope m_runStateWindowsScope{m_runStateWindows};
    ManagerToolbars m_liveToolbars;
    Service<paths::LiveToolbars>::Scope m_liveToolbarsScope{m_liveToolbars};
    ToolbarHelpLine m_toolbarHelp;
    Service<ToolbarHelp>::Scope m_toolbarHelpScope{m_toolbarHelp};
    RuntimeToolbars m_toolbars;
    interop::DdeLinks m_ddeLinks;
    interop::EnginePluginHost m_pluginHost;
    EngineLibraryLifecycle m_libraries;
    Service<LibraryLifecycle>::Scope m_libraryScope{m_libraries};
    ProgramClosing m_closing;
    Service<ApplicationClosing>::Scope m_closingScope{m_closing};
    EditorEventHook m_editorEvents;
    Service<DesignEventHook>::Scope m_editorEventsScope{m_editorEvents};
    EngineLink m_engineLink;
    Service<MethodEngineLink>::Scope m_engineLinkScope{m_engineLink};
    ShellApplicationMethods m_applicationMethods;
    Service<ApplicationMethods>::Scope m_applicationMethodsScope{m_applicationMethods};
    DevToolsTrace m_trace;
    Service<EngineTrace>::Scope m_traceScope{m_trace};
    WindowFieldDisplay m_fieldDisplay;
    Service<ItemFieldDisplay>::Scope m_fieldDisplayScope{m_fieldDisplay};
    WindowInputFields m_inputFields;
    Service<InputFields>::Scope m_inputFieldsScope{m_inputFields};
    AppCommandDispatcher m_commands;
    Service<CommandDispatcher>::Scope m_commandScope{m_commands};
    ProgramCommandServices m_commandServices;
    Service<CommandServices>::Scope m_commandServicesScope{m_commandServices};
    LibraryMenus m_libraryMenus;
    Service<ApplicationMenus>::Scope m_libraryMenusScope{m_libraryMenus};
    StandardMenuNames m_menuNames;
    ApplicationClassNotices m_recentClassNotices{m_libraryMenus.recentClasses()};
    OlderConversionPrompts m_olderConversionPrompts;
    SessionQueries m_sessionQueries;
    CommandMenuHost m_menuHost{m_commands, m_libraryMenus};
    Service<MenuHost>::Scope m_menuHostScope{m_menuHost};
    ShellServices m_shell;
    FieldDragging m_dragging;
    Service<ObjectDragging>::Scope m_draggingScope{m_dragging};
    Service<DragHost>::Scope m_dragSourceScope{m_dragging};
    DebuggerTextPicking m_textPicking;
    Service<TextPicking>::Scope m_textPickingScope{m_textPicking};
    BuiltInServices m_builtIn;
    WindowProcedures m_procedures;
    PlatformScreen m_screen;
    RuntimeMenus m_menus;
    HelpLine m_helpLine{m_menus.bar()};
    HelpManagerService m_help;
    PlatformHelpHost m_helpHost;
    Service<HelpHost>::Scope m_helpHostScope{m_helpHost};
    WorkingMessageDisplay m_workingMessage;
    TemplateAlerts m_alerts;
    ProgramOutput m_output;
    MaintenanceReportWindows m_reportWindows;
    DesignLayoutHooks m_design;
    SearchClassPanes m_searchLinePanes;
    ProgramEditorLinks m_editorLinks;
    Service<EditorLinks>::Scope m_editorLinksScope{m_editorLinks};
    ApplicationClassEditorHost m_classEditorHost;
    Service<ClassEditorHost>::Scope m_classEditorHostScope{m_classEditorHost};
};

/// Between the passes of the main loop: the host's requests and the conversations of the DDE links.
class HostTraffic {
public:
    explicit HostTraffic(AppPlatform& platform) : m_platform(platform) { watchSessionEnd(); }

    void serve() {
        m_platform.hostServer()->serveWaiting();
        interop::DdeLinks* links = interop::DdeLinks::installed();
        if (links) links->serveWaiting();
        // Before the pass waits: a connection taken just now must wake it too.
        watchConnections(links);
    }

private:
    /// Connections come and go with each request served.
    void watchConnections(const interop::DdeLinks* links) {
        std::set<int> current;
        for (const int descriptor : m_platform.hostServer()->descriptors()) current.insert(descriptor);
        if (links) {
            for (const int descriptor : links->descriptors()) current.insert(descriptor);
        }
        for (const int descriptor : m_watched) {
            if (!current.contains(descriptor)) platform::desktop::Pump::unwatch(descriptor);
        }
        // Each wakes the loop once until a pass has served it: a modal window's loop, which serves no connection,
        // would otherwise be woken on every turn while a peer's request waits.
        for (const int descriptor : current) {
            if (m_watched.contains(descriptor))
                platform::desktop::Pump::rearm(descriptor);
            else
                platform::desktop::Pump::watchOnce(descriptor, [] { platform::desktop::Pump::wake(); });
        }
        m_watched = std::move(current);
    }

    AppPlatform& m_platform;
    std::set<int> m_watched;
};

int handOver(pid_t running, const ProgramArguments& commandLine) {
    const auto client = HostClient::connect(running);
    const auto library = commandLine.libraryPath(resourceText(kLibraryExtension), fileExists);
    // Without a library the first runtime only comes forward.
    if (client)
        (void)client->request(HostRequest::HandOverLibrary, library
                                                                ? std::vector<uint8_t>(library->begin(), library->end())
                                                                : std::vector<uint8_t>{});
    return 0;
}

/// A start-up code from 1 to 99 is the exit status; any other exits with 1, since only 8 bits reach the parent.
/// From 100 on its text goes to standard error and the system log, and to a box when there is a screen.
int startupFailure(int code) {
    if (code >= kFirstShownInitError) {
        std::string text = std::string(kInitErrorPrefix) + std::string(resourceText(TextId{code}));
        text.resize(std::min(text.size(), kLongestInitError));
        std::fprintf(stderr, "%s\n", text.c_str());
        ::syslog(LOG_USER | LOG_ERR, "%s", text.c_str());
        if (platform::desktop::Display::isOpen() && !platform::desktop::Display::isHeadless())
            showStartupFailure(kInitErrorTitle, text);
    }
    return code > 0 && code < kFirstShownInitError ? code : 1;
}

int run(int argc, char** argv) {
    setCursorShape(CursorShape::Starting);
    const ProgramArguments commandLine = ProgramArguments::ofArguments(argc, argv);
    Application app(platform::programPath().parent_path());
    if (app.singleInstanceSetting()) {
        if (const auto running = app.runningInstance()) return handOver(*running, commandLine);
    }
    const RuntimeHosts hosts(app);
    const ProgramServices services;
    if (const int error = app.init(commandLine); error != 0) {
        const int status = startupFailure(error);
        app.cleanup();
        return status;
    }
    if (app.singleInstanceSetting()) app.recordRunningInstance(true);
    // A setting of the general section hides the own "PDF" printer, so that a machine without queues has none.
    constexpr TextId kNoPdfPrinterSetting{16301};
    if (OutputRuntime* output = OutputRuntime::installed())
        output->printers().setShowOwnPrinter(!app.readSettingFlag(kNoPdfPrinterSetting));
    // And one keeps the application in break mode while the debugger has an error or a break to show.
    constexpr TextId kBreakHoldSetting{15853};
    methodDebugger().setBreakHold(app.readSettingFlag(kBreakHoldSetting));
    // The platform's setting that shows which fields are linked through DDE.
    if (interop::DdeLinks* links = interop::DdeLinks::installed())
        links->markers().setShown(app.flags().compiledOutFeatures);
    for (const auto& library : interop::startupLibraries(interop::DllRegistry::externalFolderPath()))
        app.queueStartupLibrary(library.string(), LibraryStart::withOptions(true));
    // The session may end while a start-up method waits, and then the main loop never runs.
    int status = 0;
    if (runUntilSessionEnds([] { runAppEventNow(AppEventCode::Start, true); })) {
        setCursorShape(CursorShape::Arrow);
        HostTraffic traffic(app);
        status = runMainLoop([&] { traffic.serve(); });
    }

    if (app.singleInstanceSetting()) app.recordRunningInstance(false);
    app.cleanup();
    return status;
}

}  // namespace
}  // namespace pardo

int main(int argc, char** argv) {
    try {
        return pardo::run(argc, argv);
    } catch (const pardo::FatalError& error) {
        // Before the main loop there is no recovery point to go back to.
        std::fprintf(stderr, "%s\n", error.what());
        return pardo::kFatalBeforeLoopStatus;
    } catch (const std::system_error& error) {
        // A folder or socket that start-up needs cannot be had, such as a socket folder that is not the user's own.
        std::fprintf(stderr, "pardorun: %s\n", error.what());
        return pardo::kFatalBeforeLoopStatus;
    }
}
