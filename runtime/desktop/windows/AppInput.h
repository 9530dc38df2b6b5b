#pragma once

#include <cstdint>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/system/KeyCode.h"

namespace pardo {

class NativeWindow;

/// The codes of application events, made from the window manager's messages. Applications and stored files never
/// see them; the window objects and the platform layer agree on them.
enum class AppEventCode : int32_t {
    None = 0,
    Paint = 1,
    Activate = 2,
    Deactivate = 3,
    Key = 4,
    NonClientPress = 9,
    NonClientRelease = 10,
    NonClientDoubleClick = 11,
    NonClientMove = 12,
    Press = 13,
    Release = 14,
    DoubleClick = 15,
    MouseMove = 16,
    CursorReset = 20,
    CloseRequest = 25,
    Resized = 27,
    Moved = 28,
    ControlNearRight = 29,
    ControlNearLeft = 30,
    Start = 31,
    Close = 32,
    Idle = 44,
    MenuStateChanged = 45,
    TypingHeld = 46,
    Fatal = 47,
    MenuCommand = 48,
    Timer = 49,
    MenuIdle = 50,
    MenuKeySelect = 51,
    MenuMouseSelect = 52,
    RestoreNormal = 53,
    Maximise = 54,
    HelpKey = 55,
    HelpPress = 56,
    HelpMenuCommand = 57,
    HelpNonClientPress = 58,
    HelpMainPress = 59,
    Minimised = 60,
    RestoredFromMinimised = 61,
    Maximised = 62,
    Restored = 63,
    PulseTimer = 64,
};

/// An application event as the desktop layer makes it; the shell turns it into its event object and runs it.
struct AppInput {
    AppEventCode code = AppEventCode::None;
    /// The native window that it concerns, or none.
    NativeWindow* window = nullptr;
    /// In the window's client coordinates, or the main window's for the non-client codes.
    ScreenPoint point;
    KeyCode key;
    /// The command, timer or item number of the codes that carry one.
    uint32_t value = 0;
};

/// How a handler of the desktop layer answers an application event.
struct AppReply {
    enum class Kind : uint8_t {
        NotHandled,  ///< the offer goes on
        Handled,     ///< nothing more is to be done
        Replaced,    ///< `event` runs in its place
    };
    Kind kind = Kind::NotHandled;
    AppInput event;

    static AppReply handled() { return {Kind::Handled, {}}; }
    static AppReply replacedBy(const AppInput& event) { return {Kind::Replaced, event}; }
};

/// The desktop layer's share of running application events: the platform side of a native window's handling (the
/// frame, the cursor, the system menu) and the platform layer's own handler. The application part of the desktop
/// layer installs it; the shell asks it at the places where the window procedures and the application layers take
/// their turn.
class AppEventHandlers {
public:
    virtual ~AppEventHandlers() = default;
    /// The native window's own handling of what belongs to the platform. The shell hands the rest to the window object.
    virtual AppReply handleWindowEvent(const AppInput& /*event*/) { return {}; }
    /// The platform layer's handler, the first of the application layers.
    virtual AppReply handlePlatformEvent(const AppInput& /*event*/) { return {}; }
};

/// Makes application events run. The shell installs it; without a shell they go nowhere.
class AppEventRunner {
public:
    virtual ~AppEventRunner() = default;
    virtual void runAppEvent(const AppInput& /*event*/) {}
};

inline AppEventRunner& appEventRunner() {
    return Service<AppEventRunner>::get();
}

}  // namespace pardo
