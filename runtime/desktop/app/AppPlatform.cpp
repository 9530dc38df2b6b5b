/*
 * Brings the desktop side of the application up and down and keeps the settings tied to it.
 * Start-up has a fixed order: the working folder, look, host window and flags are settled first,
 * then the display is opened, and the main window, host server, dialog units and fonts follow. The
 * look and the host window steer later branches, such as the client edge, the unit width and
 * whether a window position is stored. The other methods open help topics, run the pulse timer and
 * pass a running instance's process id to the next start through the settings store.
 */
#include "runtime/desktop/app/AppPlatform.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <system_error>

#include "platform/desktop/Display.h"
#include "platform/desktop/Font.h"
#include "platform/desktop/MainWindow.h"
#include "runtime/desktop/app/FileAssociation.h"
#include "runtime/desktop/drawing/CaptionText.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/WindowManager.h"

namespace pardo {
namespace {

constexpr TextId kLookText{60};
constexpr std::string_view kNewLook = "Chicago";
constexpr std::string_view kWindowPosition = "WindowPos";
constexpr std::string_view kSingleInstance = "SingleInstance";
// The value under this key is a process id in decimal, or 0 when no instance is recorded.
constexpr std::string_view kRunningInstance = "HWND";

/// The dialog font, whose average character and line make the dialog units.
constexpr std::string_view kDialogFace = "MS Sans Serif";
constexpr int kDialogFontPixels = 11;
/// The new look adds a pixel to the unit width.
constexpr int kNewLookWidthCorrection = 1;

// Left, top, right and bottom, so the window starts 800 wide and 600 high; an unhosted one stays
// there when no stored position can be read.
constexpr platform::desktop::Rect kDefaultPlace{40, 40, 840, 640};

}  // namespace

// The settings store is built from the member, as the parameter has been moved from by then;
// m_programFolder must stay declared before m_settings.
AppPlatform::AppPlatform(std::filesystem::path programFolder)
    : m_programFolder(std::move(programFolder)), m_settings(m_programFolder) {}

AppPlatform::~AppPlatform() {
    cleanup();
}

int AppPlatform::init(const ProgramArguments& commandLine, HostRequests& requests) {
    if (const auto folder = commandLine.folder()) {
        std::error_code ignored;  // a folder that is not there leaves the current one
        std::filesystem::current_path(*folder, ignored);
    }
    // Settled before the window and the dialog units are made and the default fonts are set up,
    // because all three steps use the look.
    m_newLook = resourceText(kLookText) == kNewLook;
    if (m_newLook) writeFileAssociation(m_programFolder);
    m_hostWindow = commandLine.hostWindow();
    readFlags();

    // On this return the window and server pointers are still null, which cleanup() accepts.
    if (!platform::desktop::Display::open("pardorun")) return kNoDisplay;
    makeMainWindow(commandLine);
    m_hostServer = std::make_unique<HostServer>(requests);
    measureDialogUnits();
    initDefaultFonts(m_newLook);
    installCaptionText(windowManager());
    // Asked only after makeMainWindow(), since that step can still end host mode.
    if (isHostMode()) {
        m_hostServer->setHostWindow(m_mainWindow->nativeId());
    } else {
        restoreMainWindowPosition();
    }
    // Only a window that is still hidden becomes normal, so a maximised state that the restore has
    // set is kept.
    if (m_mainWindow->state() == platform::desktop::WindowState::Hidden)
        m_mainWindow->setState(platform::desktop::WindowState::Normal);
    // The windows that a start-up opens before the main loop has heard of the main window's size lie in it.
    const platform::desktop::Size size = m_mainWindow->clientSize();
    windowManager().resizeMain(size.width, size.height);
    return 0;
}

void AppPlatform::makeMainWindow(const ProgramArguments& commandLine) {
    m_mainWindow = std::make_unique<platform::desktop::MainWindow>();
    m_mainWindow->setTitle(std::string(resourceText(kProductText)));
    m_mainWindow->setGeometry(kDefaultPlace);
    // A failed embedding clears the host window, so isHostMode() turns false and the start goes on
    // with a window of its own.
    if (m_hostWindow && !m_mainWindow->embedInto(*m_hostWindow)) m_hostWindow.reset();
    // Hosted or not, the main window is a child of its host, framed or not ("/B"); only "/N" shows on screen.
    windowManager().setClientEdge(m_newLook && (!m_hostWindow || commandLine.hostWithEdge()));
}

// The server gives its notice while the main window still exists, and goes before it. Both
// pointers are null afterwards, so the destructor may run this again after an explicit call.
void AppPlatform::cleanup() {
    if (m_hostServer) m_hostServer->noticeMainWindowGone();
    m_hostServer.reset();
    m_mainWindow.reset();
}

void AppPlatform::measureDialogUnits() {
    const platform::desktop::Font font(
        platform::desktop::FontRequest{.face = std::string(kDialogFace), .pixelHeight = kDialogFontPixels});
    // An average character width of 5 gives a unit width of 6 in the new look and 5 otherwise; the
    // height is not corrected.
    m_dialogUnits.width = font.metrics().averageCharWidth + (m_newLook ? kNewLookWidthCorrection : 0);
    m_dialogUnits.height = font.metrics().height;
}

void AppPlatform::readFlags() {
    constexpr TextId kCompiledOutFeatures{22083}, kRefuseLogOff{22084}, kPlainClipboardText{22085},
        kNoPrinterBanding{22094}, kOlderPrintLayout{22095}, kNoTextConversion{22096};
    m_flags = {.compiledOutFeatures = readSettingFlag(kCompiledOutFeatures),
               .refuseLogOff = readSettingFlag(kRefuseLogOff),
               .clipboardConverts = !readSettingFlag(kPlainClipboardText),
               .noPrinterBanding = readSettingFlag(kNoPrinterBanding),
               .olderPrintLayout = readSettingFlag(kOlderPrintLayout),
               .convertsText = !readSettingFlag(kNoTextConversion)};
}

std::filesystem::path AppPlatform::helpFilePath(HelpFile kind, const std::filesystem::path& current) const {
    constexpr TextId kRuntimeHelp{29001};
    constexpr TextId kDesignHelp{29002};
    switch (kind) {
        case HelpFile::Runtime: return m_programFolder / std::string(resourceText(kRuntimeHelp));
        case HelpFile::Design: return m_programFolder / std::string(resourceText(kDesignHelp));
        // An empty name is returned as it is, because joining it to the folder would give a path
        // that is not empty and helpFileExists() tests for that. An absolute name replaces the
        // folder.
        case HelpFile::Current: return current.empty() ? current : m_programFolder / current;
    }
    return {};
}

bool AppPlatform::helpFileExists(HelpFile kind, const std::filesystem::path& current) const {
    std::error_code missing;
    const std::filesystem::path path = helpFilePath(kind, current);
    // With the error code a path that cannot be examined counts as false instead of throwing; a
    // folder is not accepted either.
    return !path.empty() && std::filesystem::is_regular_file(path, missing);
}

bool AppPlatform::showHelpContext(uint32_t context, HelpFile kind, const std::filesystem::path& current) const {
    if (!helpFileExists(kind, current)) return false;
    const std::string address =
        "file://" + std::filesystem::absolute(helpFilePath(kind, current)).native() + "#" + std::to_string(context);
    // Started directly, never through a shell: the address is one argument, whatever it holds.
    std::string program = "xdg-open";
    // The array holds pointers into the two strings, which must outlive the spawn, and the null
    // ends the list. The cast is there because the call takes non-const pointers, though it does
    // not change the text.
    std::vector<char*> arguments{program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t viewer = 0;
    // The call returns an error number, not -1, so anything but 0 means that nothing was started.
    if (::posix_spawnp(&viewer, program.c_str(), nullptr, nullptr, arguments.data(), environ) != 0) return false;
    // The viewer's helper ends at once; waiting for it leaves no zombie behind.
    int status = 0;
    ::waitpid(viewer, &status, 0);
    // A program that could not be executed may show up only here, as exit status 127, and then
    // also gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void AppPlatform::setPulseTimer(bool on) {
    constexpr uint64_t kPulseMilliseconds = 500;
    // A repeated request changes nothing, so callers need not know whether the pulse is already
    // running.
    if (on == m_pulseRunning) return;
    if (on)
        windowManager().setTimer(kMainWindow, kMainPulseTimer, kPulseMilliseconds);
    else
        windowManager().killTimer(kMainWindow, kMainPulseTimer);
    m_pulseRunning = on;
}

bool AppPlatform::singleInstanceSetting() const {
    return m_settings.read(SettingsStore::kGeneralSection, kSingleInstance, false) == "1";
}

void AppPlatform::setSingleInstanceSetting(bool on) {
    // Turning the setting on also records this process at once, and turning it off clears the
    // record.
    m_settings.write(SettingsStore::kGeneralSection, kSingleInstance, on ? "1" : "0", false);
    recordRunningInstance(on);
}

std::optional<pid_t> AppPlatform::runningInstance() const {
    const std::string stored = m_settings.read(SettingsStore::kGeneralSection, kRunningInstance, false);
    pid_t process = 0;
    // Text that is no number, or one too large, leaves the process at 0 and so fails the test
    // below.
    std::from_chars(stored.data(), stored.data() + stored.size(), process);
    if (process > 0 && process != ::getpid() && HostClient::connect(process)) return process;
    // Reached for a record of 0, of this process or of one that does not answer. A caller that
    // wants its own process on record must therefore write it after this call.
    m_settings.write(SettingsStore::kGeneralSection, kRunningInstance, "0", false);
    return std::nullopt;
}

void AppPlatform::recordRunningInstance(bool running) const {
    m_settings.write(SettingsStore::kGeneralSection, kRunningInstance, running ? std::to_string(::getpid()) : "0",
                     false);
}

void AppPlatform::restoreMainWindowPosition() {
    if (isHostMode() || !m_mainWindow) return;
    const auto position = parseWindowPosition(m_settings.read(SettingsStore::kGeneralSection, kWindowPosition));
    if (!position) return;
    if (position->maximised) {
        m_mainWindow->setState(platform::desktop::WindowState::Maximized);
        return;
    }
    m_mainWindow->setGeometry({position->left, position->top, position->right, position->bottom});
}

void AppPlatform::saveMainWindowPosition() const {
    if (isHostMode() || !m_mainWindow) return;
    // A maximised window stores just this word; any other stores its edges, so one at the default
    // place gives "40,40,840,640".
    std::string text = "max";
    if (m_mainWindow->state() != platform::desktop::WindowState::Maximized) {
        const platform::desktop::Rect place = m_mainWindow->geometry();
        text = std::to_string(place.left) + ',' + std::to_string(place.top) + ',' + std::to_string(place.right) + ',' +
               std::to_string(place.bottom);
    }
    m_settings.write(SettingsStore::kGeneralSection, kWindowPosition, text);
}

}  // namespace pardo
