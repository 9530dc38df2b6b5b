#pragma once

#include <cstdint>

#include "runtime/foundation/core/Service.h"

namespace pardo {

class OpenLibrary;
class ScreenObject;

/// The groups of commands that subsystems above the shell carry out with the command number and its arguments.
enum class CommandFamily : uint8_t {
    WindowCommands,     ///< close the front library's windows, the others' or all (42, 47, 48)
    LayoutDesign,       ///< design mode's layout command (49)
    CommonDialogs,      ///< the file commands of the common dialogs (50, 65)
    PrinterSetup,       ///< 64
    SaveLibraryAs,      ///< 71
    SaveText,           ///< 91
    Import,             ///< 92
    DdeCopyLink,        ///< 134
    ClassKindEditor,    ///< design editors of class kinds 610 and 620
    DataEntry,          ///< the window instances' data-entry command (701)
    CurrentRecord,      ///< 5002 to 5010
    LibraryMenu,        ///< the open-library menu (5900 to 5999)
    ClassEditor,        ///< design mode's class editors (7000 to 7999)
    WindowList,         ///< 8500 to 8520
    Clipboard,          ///< the current field's clipboard command (9000)
    Debugger,           ///< 1901 to 1911 and 1913
    TraceLog,           ///< 1942, 1943 and 23901 to 23903
    ReportDestination,  ///< 28001 to 28007
    Help,               ///< 29051 to 29062
};

/// A menu item's state as the menu and toolbar layers show it: disabled or unavailable items cannot be chosen.
struct MenuItemState {
    bool disabled = false;
    bool unavailable = false;
    bool checked = false;
};

/// The open-mode answer of a library: a negative result forbids it; the mask's bits restrict parts of the menus.
struct OpenModeFlags {
    int16_t result = 0;
    uint8_t mask = 0;
};

/// What the command dispatcher reaches in the subsystems above the shell: built-in and runtime windows, the menu
/// bar, plug-ins, design mode, the debugger and trace log, printing and reports, help. Each default answers as a
/// runtime without that subsystem: no window opens (result 1), no menu exists, no plug-in takes a command and every
/// state byte is clear. The subsystems' own implementation installs itself as the service.
class CommandServices {
public:
    /// Results of commands: 0 done, 1 to 99 not done without a message.
    static constexpr int16_t kDone = 0;
    static constexpr int16_t kNotDone = 1;

    virtual ~CommandServices() = default;

    /// Brings the open window `windowId` (of `library`, or of none) to the front, or opens it.
    virtual int16_t openWindow(int32_t /*windowId*/, OpenLibrary* /*library*/) { return kNotDone; }
    /// The same for a window that closes by itself after a while, as the start-up screen does.
    virtual int16_t openTimedWindow(int32_t windowId) { return openWindow(windowId, nullptr); }
    /// Asks every open runtime window in turn to close; false as soon as one refuses.
    virtual bool allWindowsAgreeToClose() { return true; }
    /// The plug-in manager's offer of a command for a field; true when a plug-in took it.
    virtual bool offerToPlugins(int32_t /*command*/, ScreenObject* /*field*/) { return false; }
    virtual int16_t runFamilyCommand(CommandFamily /*family*/, int32_t /*command*/, int32_t /*first*/,
                                     int32_t /*second*/) {
        return kNotDone;
    }
    /// The state that a subsystem gives to its own items (the debugger's, the trace log's).
    virtual void familyState(CommandFamily /*family*/, int32_t /*command*/, MenuItemState& /*state*/) {}

    // The menu bar.
    virtual bool menuExists(int32_t /*menu*/) const { return false; }
    virtual bool menuIsShown(int32_t /*menu*/) const { return false; }
    /// Opens (when needed) and installs the standard menu, or removes it.
    virtual void showMenu(int32_t /*menu*/, bool /*shown*/) {}
    virtual void setItemChecked(int32_t /*menu*/, int32_t /*item*/, bool /*checked*/) {}
    /// Sends the notification to every open window.
    virtual void notifyWindows(int32_t /*code*/) {}

    // The state bytes that menu items follow.
    /// The library's file cannot be written: it was opened read-only.
    virtual bool isReadOnly(const OpenLibrary& /*library*/) const { return false; }
    /// Preference flag `flag` (1 to 8) of a library.
    virtual bool libraryPreference(const OpenLibrary& /*library*/, int /*flag*/) const { return false; }
    /// Option byte `index` (0 to 3) of the runtime windows 4000 and 29000.
    virtual bool runtimeWindowOption(int /*index*/) const { return false; }
    virtual bool hasColourCapability() const { return true; }
    virtual bool isPrinterBusy() const { return false; }
    virtual bool isDebuggerTracingEvents() const { return false; }
    /// The trace log can carry out operation 1942 or 1943 now.
    virtual bool traceLogCan(int32_t /*command*/) const { return false; }
    /// The library has a class of kind 1, 2 or 3.
    virtual bool hasWindowClasses(const OpenLibrary& /*library*/) const { return false; }
    virtual bool isDesignWindowInFront() const { return false; }
    /// The current report destination type (0 to 7).
    virtual int reportDestination() const { return 0; }
    /// The help manager's availability bytes.
    virtual bool isHelpAvailable() const { return false; }
    virtual bool isSecondHelpAvailable() const { return false; }
    virtual bool hasNewLook() const { return true; }
};

/// The services in use: those installed, or the defaults of a runtime without the subsystems.
CommandServices& commandServices();

}  // namespace pardo
