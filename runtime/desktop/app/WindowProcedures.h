#pragma once

#include <optional>

#include "runtime/desktop/windows/AppInput.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/system/KeyCode.h"

namespace pardo {

class DesktopObject;
class NativeWindow;

/// What the window procedures ask of the shell above them: painting a window object, the wheel's event for the
/// focus field, and the end of the session. The answers here are those of a runtime without a shell: nothing is
/// painted or turned, and the end of the session quits.
class WindowProcedureHost {
public:
    virtual ~WindowProcedureHost() = default;
    virtual void paintObject(DesktopObject& /*object*/, const ScreenRect& /*area*/) {}
    /// False when there is no focus field to take it.
    virtual bool wheelTurned(bool /*forward*/) { return false; }
    virtual void endSession();
    /// True while a click asks for help instead of acting.
    virtual bool isHelpMode() const { return false; }
    /// The next click asks for help: the context-help command of a window's frame shows it near the mouse
    /// (`withTip`), Shift with the help key on the main window's help line.
    virtual void startHelpMode(bool /*withTip*/) {}
    /// True when a help file can show topics.
    virtual bool isHelpAvailable() const { return false; }
    /// True when the help key alone asks for the topic under the mouse.
    virtual bool helpsWithFocusField() const { return false; }
    /// A click happened in help mode.
    virtual void noteHelpClick() {}
    /// The click of help mode has been handled.
    virtual void endHelpMode() {}
    /// True while a conversation with another program waits for its answer or a print job is being sent: the main
    /// window cannot be closed then, and runtime windows only paint and finish a press on their frame.
    virtual bool isExchangeLocked() const { return false; }
    /// The main window's client area changed its size.
    virtual void mainWindowResized() {}
};

inline WindowProcedureHost& windowProcedureHost() {
    return Service<WindowProcedureHost>::get();
}

/// A look at each window message before the runtime's own handling, which the externals' layer installs for its
/// resident routines. Without it every message goes its usual way.
class WindowMessageHook {
public:
    virtual ~WindowMessageHook() = default;
    /// True when the hook took the message: the window procedures then leave it.
    virtual bool takeMessage(const Message& /*message*/) { return false; }
};

inline WindowMessageHook& windowMessageHook() {
    return Service<WindowMessageHook>::get();
}

/// Shows the system menu of a runtime window; the menus install it. Without menus no system menu shows.
class SystemMenuPresenter {
public:
    virtual ~SystemMenuPresenter() = default;
    /// At `point` of the main window's client area; the chosen item becomes the window's system command.
    virtual void showSystemMenu(NativeWindow& /*window*/, ScreenPoint /*point*/) {}
    /// The short system menu of a window whose frame the runtime draws, at the window's client origin.
    virtual void showCustomSystemMenu(NativeWindow& /*window*/) {}
};

/// The key of a key-down message; nothing for a key that the runtime has no number for, as those arrive typed.
std::optional<KeyCode> keyOfKeyDown(const Message& message);
/// The key of a typed character: Tab, Return, Backspace and Escape as those keys, not as control letters.
KeyCode keyOfChar(const Message& message);

/// The two window procedures of the runtime, the main window's and that of every runtime window: each message
/// becomes the application event of its kind, which runs at once; and the platform's share of running those events,
/// the native window's own handling and the platform layer's. Handlers are tables by message kind and event code.
class WindowProcedures final : public MessageDispatcher, public AppEventHandlers {
public:
    WindowProcedures();
    ~WindowProcedures() override;
    WindowProcedures(const WindowProcedures&) = delete;
    WindowProcedures& operator=(const WindowProcedures&) = delete;

    void dispatch(const Message& message) override;
    AppReply handleWindowEvent(const AppInput& event) override;
    AppReply handlePlatformEvent(const AppInput& event) override;

    /// The menu item last highlighted, for help on it.
    const std::optional<AppInput>& pendingMenuSelection() const { return m_menuSelection; }

private:
    void mainWindowMessage(const Message& message);
    void childWindowMessage(NativeWindow& window, const Message& message);
    static AppReply helpKeyEvent(const AppInput& event);

    MessageDispatcher* m_previousDispatcher;
    AppEventHandlers* m_previousHandlers;
    std::optional<AppInput> m_menuSelection;
};

}  // namespace pardo
