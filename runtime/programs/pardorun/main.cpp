// pardorun: the application runtime. It hands a second start over to the running instance when the user asks for a
// single instance, opens its main window and serves input and host requests until the window or the session ends.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <set>

#include "OpenLibraries.h"
#include "ProgramServices.h"
#include "platform/Path.h"
#include "platform/desktop/Display.h"
#include "runtime/desktop/app/AppPlatform.h"
#include "runtime/desktop/app/DesktopServices.h"
#include "runtime/desktop/windows/DesktopHost.h"
#include "runtime/desktop/windows/PlatformScreen.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/ShellServices.h"

namespace pardo {
namespace {

constexpr TextId kLibraryExtension{440};
constexpr int kFirstShownInitError = 100;
constexpr std::string_view kInitErrorPrefix = "Cannot initialize: ";

/// The end of the session reaches the loop through a pipe, since a signal handler may do little else.
int g_sessionEndPipe[2] = {-1, -1};

void onSessionEnd(int /*signal*/) {
    const char byte = 1;
    (void)!::write(g_sessionEndPipe[1], &byte, 1);
    platform::desktop::Pump::wake();
}

void watchSessionEnd(bool& ending) {
    if (::pipe2(g_sessionEndPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    platform::desktop::Pump::watch(g_sessionEndPipe[0], [&ending] {
        char byte = 0;
        while (::read(g_sessionEndPipe[0], &byte, 1) > 0) ending = true;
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

/// The services that the layers below ask for, answered by the desktop and the shell, for the length of the run.
class RuntimeServices {
public:
    explicit RuntimeServices(const AppPlatform& platform) : m_desktop(platform), m_dataFiles(platform) {}

private:
    DesktopHost m_host;
    DesktopServices m_desktop;
    DesktopDataFileHost m_dataFiles;
    ShellProcedureHost m_procedureHost;
    ProgramShellHost m_shellHost;
    Service<Host>::Scope m_hostScope{m_host};
    Service<Desktop>::Scope m_desktopScope{m_desktop};
    Service<DataFileHost>::Scope m_dataFileScope{m_dataFiles};
    Service<WindowProcedureHost>::Scope m_procedureScope{m_procedureHost};
    Service<ShellHost>::Scope m_shellScope{m_shellHost};
    ShellServices m_shell;
    WindowProcedures m_procedures;
    PlatformScreen m_screen;
};

/// The main loop until the application layers bring their own: one pass of the shell at a time, and the host's
/// requests in between.
class MainLoop {
public:
    explicit MainLoop(AppPlatform& platform) : m_platform(platform) {}

    void run() {
        watchSessionEnd(m_ending);
        for (bool going = true; going;) {
            try {
                m_platform.hostServer()->serveWaiting();
                // Before the pass waits: a connection taken just now must wake it too.
                watchHostConnections();
                going = runMainLoopPass(true);
            } catch (const OpenLibraries::WorkAbandoned&) {
                // Back at the loop: nothing is left of the work that was given up.
            }
            if (std::exchange(m_ending, false)) windowManager().post({.kind = MessageKind::EndSession});
        }
    }

private:
    /// Connections come and go with each request served.
    void watchHostConnections() {
        std::set<int> current;
        for (const int descriptor : m_platform.hostServer()->descriptors()) current.insert(descriptor);
        for (const int descriptor : m_watched) {
            if (!current.contains(descriptor)) platform::desktop::Pump::unwatch(descriptor);
        }
        for (const int descriptor : current) {
            if (!m_watched.contains(descriptor))
                platform::desktop::Pump::watch(descriptor, [] { platform::desktop::Pump::wake(); });
        }
        m_watched = std::move(current);
    }

    AppPlatform& m_platform;
    std::set<int> m_watched;
    bool m_ending = false;
};

/// Headless, the alert of a library that does not open goes to standard error.
void reportOpenError(const std::string& library, int32_t error) {
    if (error == 0) return;
    dataFileHost().alert(library + ": " + std::string(resourceText(TextId{error})));
}

int handOver(const AppPlatform& platform, pid_t running, const CommandLine& commandLine) {
    const auto client = HostClient::connect(running);
    const auto library = commandLine.libraryPath(resourceText(kLibraryExtension), fileExists);
    if (client && library) (void)client->request(HostRequest::HandOverLibrary, {library->begin(), library->end()});
    (void)platform;
    return 0;
}

int run(int argc, char** argv) {
    const CommandLine commandLine = CommandLine::ofArguments(argc, argv);
    AppPlatform platform(platform::programPath().parent_path());
    if (platform.singleInstanceSetting()) {
        if (const auto running = platform.runningInstance()) return handOver(platform, *running, commandLine);
    }
    OpenLibraries libraries(platform);
    if (const int error = platform.init(commandLine, libraries); error != 0) {
        if (error >= kFirstShownInitError)
            std::fprintf(stderr, "%s%s\n", kInitErrorPrefix.data(), std::string(resourceText(TextId{error})).c_str());
        return error;
    }
    if (platform.singleInstanceSetting()) platform.recordRunningInstance(true);
    const RuntimeServices services(platform);
    if (const auto library = commandLine.libraryPath(resourceText(kLibraryExtension), fileExists))
        reportOpenError(*library, libraries.openLibrary(*library, true));

    MainLoop(platform).run();

    platform.saveMainWindowPosition();
    if (platform.singleInstanceSetting()) platform.recordRunningInstance(false);
    platform.cleanup();
    return 0;
}

}  // namespace
}  // namespace pardo

int main(int argc, char** argv) {
    return pardo::run(argc, argv);
}
