#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "runtime/desktop/app/HostProtocol.h"
#include "runtime/desktop/app/ProgramArguments.h"
#include "runtime/desktop/app/SettingsStore.h"
#include "runtime/desktop/app/SystemMetrics.h"

namespace platform::desktop {
class MainWindow;
}

namespace pardo {

/// The yes/no settings that the layers read, as they stood at start.
struct PlatformFlags {
    bool compiledOutFeatures = false;
    bool refuseLogOff = false;
    bool clipboardConverts = true;  ///< stored negated
    bool noPrinterBanding = false;
    bool olderPrintLayout = false;
    bool convertsText = true;  ///< stored negated: line ends of text on the clipboard, fonts and alerts
};

/// The help files: the runtime's (0), design mode's (1) and the help manager's current one (2).
enum class HelpFile : uint8_t { Runtime = 0, Design = 1, Current = 2 };

/// The lowest layer of the application: what the runtime needs of the desktop before any window object exists. The
/// look, the settings, the hand-over to a running instance, the main window (also inside a host's window), the host
/// protocol's listener, the file association and the metrics that drawing relies on. Main thread only.
class AppPlatform {
public:
    /// Init errors.
    static constexpr int kNoDisplay = 1100;

    explicit AppPlatform(std::filesystem::path programFolder);
    AppPlatform(const AppPlatform&) = delete;
    AppPlatform& operator=(const AppPlatform&) = delete;
    ~AppPlatform();

    /// 0, or kNoDisplay when the main window cannot be made. The requests answer the host protocol.
    [[nodiscard]] int init(const ProgramArguments& commandLine, HostRequests& requests);
    /// Tells the host and lets the main window go.
    void cleanup();

    const SettingsStore& settings() const { return m_settings; }
    const PlatformFlags& flags() const { return m_flags; }
    bool readSettingFlag(TextId key) const { return m_settings.readFlag(key); }

    /// Whether a second start hands its library to the running instance.
    bool singleInstanceSetting() const;
    void setSingleInstanceSetting(bool on);
    /// The process of the running instance that answers a hello; a stale record is cleared.
    std::optional<pid_t> runningInstance() const;
    /// Records this process as the running instance, or clears the record.
    void recordRunningInstance(bool running) const;

    /// Text 60 "Chicago" selects the new look; this desktop always has the version for it.
    bool isNewLook() const { return m_newLook; }
    bool isHostMode() const { return m_hostWindow.has_value(); }
    std::optional<uint64_t> hostWindow() const { return m_hostWindow; }
    platform::desktop::MainWindow* mainWindow() const { return m_mainWindow.get(); }
    HostServer* hostServer() const { return m_hostServer.get(); }
    const DialogUnits& dialogUnits() const { return m_dialogUnits; }
    const std::filesystem::path& programFolder() const { return m_programFolder; }

    /// The help file of that kind in the program's folder; `current` names the help manager's own. Empty for none.
    std::filesystem::path helpFilePath(HelpFile kind, const std::filesystem::path& current = {}) const;
    bool helpFileExists(HelpFile kind, const std::filesystem::path& current = {}) const;
    /// Opens the topic of the help file with the desktop's viewer, the context as the fragment of its address.
    /// False when there is no such file or no viewer could be started.
    bool showHelpContext(uint32_t context, HelpFile kind, const std::filesystem::path& current = {}) const;

    /// The main window's pulse, an application event twice a second while it runs.
    void setPulseTimer(bool on);
    bool isPulseTimerRunning() const { return m_pulseRunning; }

    /// Puts the main window where "WindowPos" says; nothing in host mode.
    void restoreMainWindowPosition();
    /// Writes "WindowPos" for the next start.
    void saveMainWindowPosition() const;

private:
    void makeMainWindow(const ProgramArguments& commandLine);
    void measureDialogUnits();
    void readFlags();

    std::filesystem::path m_programFolder;
    SettingsStore m_settings;
    PlatformFlags m_flags;
    bool m_newLook = true;
    std::optional<uint64_t> m_hostWindow;
    std::unique_ptr<platform::desktop::MainWindow> m_mainWindow;
    std::unique_ptr<HostServer> m_hostServer;
    DialogUnits m_dialogUnits;
    bool m_pulseRunning = false;
};

}  // namespace pardo
