/*
 * Turns window messages into application events and supplies the platform's part in handling those
 * events. A message passes the exchange lock, then the message hook, and then goes to the main
 * window's or a runtime window's procedure, which runs an event, leaves the message to the window
 * manager's default handling, or does both in a set order. Some steps span several messages: a
 * system command is remembered on the window until its size changes, and a second-button release
 * on the frame is marked there until the press event shows the menu. Help mode, the lock and
 * painting are asked of the host.
 */
#include "runtime/desktop/app/WindowProcedures.h"

#include "platform/desktop/MainWindow.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/PluginWindowHooks.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/system/KeyCode.h"
#include "runtime/foundation/system/Keyboard.h"

namespace pardo {
namespace {

using Code = AppEventCode;
using Kind = MessageKind;

/// The main window's close box asks for this menu command, which ends the program.
constexpr uint32_t kCloseCommand = 0xFFFF;
/// Windows made from these templates keep Control+F4 for themselves.
constexpr int32_t kFirstOwnCloseTemplate = 670;
constexpr int32_t kLastOwnCloseTemplate = 674;
constexpr int kF4 = 0x73;
constexpr int kDownArrow = 0x28;
/// Alt and "-" open the system menu of a tool window whose frame the runtime draws.
constexpr int kMinusKey = 0xBD;
/// Frame presses and releases say which button in their value.
constexpr uint32_t kLeftButton = 0;
constexpr uint32_t kRightButton = 1;
/// Presses of the second button say so in bit 17 of their key code.
constexpr uint32_t kSecondaryButton = 1u << 17;

// Runs the event before returning, so code after a call sees what the handlers changed. The
// message's value travels along unchanged.
void run(Code code, NativeWindow* window, const Message& message, KeyCode key = {}) {
    appEventRunner().runAppEvent({code, window, message.point, key, message.value});
}

KeyCode mouseKey(const Message& message) {
    // The middle button is not marked and so looks like the first. Frame messages are not marked
    // either; their button stays in the message's value.
    const bool secondary =
        message.kind == Kind::RightDown || message.kind == Kind::RightUp || message.kind == Kind::RightDoubleClick;
    return KeyCode(KeyCode::currentModifiers().bits() | (secondary ? kSecondaryButton : 0));
}

/// A press of the first button with Alt held that an object of the window takes.
bool takesAltPress(const NativeWindow& window, const Message& message) {
    DesktopObject* object = window.windowObject();
    return message.kind == Kind::LeftDown && object && object->takesAltPress(message.point);
}

bool isControlF4(const Message& message) {
    // Control must be the only modifier: with Shift or Alt added, the key goes to the program like
    // others.
    return message.value == kF4 && message.hasModifier(kControlDown) && !message.hasModifier(kShiftDown) &&
           !message.hasModifier(kAltDown);
}

bool keepsControlF4(const NativeWindow& window) {
    return window.templateId() >= kFirstOwnCloseTemplate && window.templateId() <= kLastOwnCloseTemplate;
}

/// The event that a system command announces, by the command.
std::optional<Code> sizeEventOf(NativeWindow& window) {
    // The command was stored when the system command arrived. With none pending, or another one
    // such as context help, there is no special event and the caller reports a plain resize.
    switch (static_cast<SystemCommand>(window.pendingSystemCommand())) {
        case SystemCommand::Minimise: return Code::Minimised;
        case SystemCommand::Maximise: return Code::Maximised;
        // The window's state tells the two restores apart: one still marked minimised comes back
        // from the icon, another leaves its maximised size.
        case SystemCommand::Restore: return window.isMinimised() ? Code::RestoredFromMinimised : Code::Restored;
        default: return std::nullopt;
    }
}

/// The sizing shapes over a frame's edges and corners, the arrow elsewhere.
platform::desktop::StandardCursor cursorForHitCode(HitCode hit) {
    using platform::desktop::StandardCursor;
    switch (hit) {
        case HitCode::Left:
        case HitCode::Right: return StandardCursor::SizeHorizontal;
        case HitCode::Top:
        case HitCode::Bottom: return StandardCursor::SizeVertical;
        // The desktop has no diagonal sizing shapes; the corners size both ways.
        case HitCode::TopLeft:
        case HitCode::BottomRight:
        case HitCode::TopRight:
        case HitCode::BottomLeft: return StandardCursor::Move;
        default: return StandardCursor::Arrow;
    }
}

void paint(NativeWindow& window) {
    WindowManager& wm = windowManager();
    DesktopObject* object = window.windowObject();
    const RectList area = wm.paintArea(window.handle());
    for (const ScreenRect& rect : area.rects()) {
        if (object) windowProcedureHost().paintObject(*object, rect);
        // The image is reported as changed even for a window without an object, where nothing was
        // painted.
        wm.imageChanged(window.handle(), rect);
    }
    // Plugins hear of the painting once, after all rectangles are done, and not at all when
    // nothing needed paint.
    if (!area.isEmpty()) pluginWindowHooks().pluginPaintActive(window);
}

/// What still gets through while an exchange with another program or the printer holds the runtime.
bool passesExchangeLock(const Message& message, bool mainWindow) {
    if (mainWindow) return message.kind != Kind::Close;
    // A left release must get through, or a press on the frame that began before the lock would
    // never be finished.
    const bool leftFrameRelease = message.kind == Kind::NcButtonUp && message.value == kLeftButton;
    return message.kind == Kind::Paint || leftFrameRelease;
}

/// What the frame that the runtime draws itself handles of a window's messages: a press on its system-menu box, and
/// in a tool window Alt and "-", show the short system menu. False for everything else.
bool customFrameProc(NativeWindow& window, const Message& message) {
    // The menu box works in any window with such a frame, but Alt and "-" only in tool windows.
    // All else returns false and takes the usual route.
    const bool opensMenu =
        (message.kind == Kind::NcButtonDown && message.hit == HitCode::SystemMenu) ||
        (message.kind == Kind::SysKeyDown && message.value == kMinusKey && window.kind() == WindowKind::Tool);
    if (!opensMenu) return false;
    Service<SystemMenuPresenter>::get().showCustomSystemMenu(window);
    return true;
}

}  // namespace

std::optional<KeyCode> keyOfKeyDown(const Message& message) {
    const KeyNumber number = virtualKeyToKeyNumber(static_cast<VirtualKey>(message.value));
    if (number == KeyNumber::None) return std::nullopt;
    return KeyCode::fromKeyNumber(number);
}

KeyCode keyOfChar(const Message& message) {
    // The keys whose characters are also control characters of letters.
    const auto character = static_cast<char>(message.value);
    // Without this choice a typed 13, for example, would be taken for Control+M instead of Enter.
    const VirtualKey key = character == '\t'   ? VirtualKey::Tab
                           : character == '\r' ? VirtualKey::Enter
                           : character == '\b' ? VirtualKey::Backspace
                           : character == 0x1B ? VirtualKey::Escape
                                               : VirtualKey::None;
    return KeyCode::fromCharMessage(character, key, false);
}

void WindowProcedureHost::endSession() {
    // Quit is posted as a message of its own, so the message being handled is finished first.
    windowManager().post({.kind = MessageKind::Quit});
}

// Both services point here from construction on. The earlier handlers are kept so that the
// destructor can put them back.
WindowProcedures::WindowProcedures()
    : m_previousDispatcher(Service<MessageDispatcher>::install(this)),
      m_previousHandlers(Service<AppEventHandlers>::install(this)) {}

// Each instance puts back what it found, so nested instances must be destroyed in the reverse
// order of their creation.
WindowProcedures::~WindowProcedures() {
    Service<MessageDispatcher>::install(m_previousDispatcher);
    Service<AppEventHandlers>::install(m_previousHandlers);
}

void WindowProcedures::dispatch(const Message& message) {
    // The main window has no native window object; a null pointer stands for it from here on.
    NativeWindow* window = message.window == kMainWindow ? nullptr : nativeWindowOf(message.window);
    // The lock is tested before the hook, so the hook does not see a message that is held back.
    // Such messages are dropped, not kept for later.
    if (windowProcedureHost().isExchangeLocked() && !passesExchangeLock(message, window == nullptr)) return;
    if (windowMessageHook().takeMessage(message)) return;
    // The hook may have closed the window; its message then goes nowhere.
    if (window && !(window = nativeWindowOf(message.window))) return;
    if (window)
        childWindowMessage(*window, message);
    else
        mainWindowMessage(message);
}

void WindowProcedures::mainWindowMessage(const Message& message) {
    WindowManager& wm = windowManager();
    switch (message.kind) {
        // The menu command is read from the value, so a fresh message carries it in place of the
        // close message.
        case Kind::Close: return run(Code::MenuCommand, nullptr, {.value = kCloseCommand});
        case Kind::EndSession: return windowProcedureHost().endSession();
        case Kind::Sized: windowProcedureHost().mainWindowResized(); return wm.defaultHandling(message);
        case Kind::KeyDown:
            if (const auto key = keyOfKeyDown(message)) return run(Code::Key, nullptr, message, *key);
            return wm.defaultHandling(message);
        case Kind::Char: return run(Code::Key, nullptr, message, keyOfChar(message));
        case Kind::Timer: return run(Code::PulseTimer, nullptr, message);
        // The value is read as signed: 0xFFFFFF88 is -120, a turn backwards. Whether a field took
        // the turn makes no difference here.
        case Kind::Wheel: (void)windowProcedureHost().wheelTurned(static_cast<int32_t>(message.value) > 0); return;
        case Kind::LeftDown:
            if (windowProcedureHost().isHelpMode()) {
                // The host learns of the click before the event runs, because handling the help
                // event ends help mode.
                windowProcedureHost().noteHelpClick();
                return run(Code::HelpMainPress, nullptr, message);
            }
            return wm.defaultHandling(message);
        default: return wm.defaultHandling(message);
    }
}

void WindowProcedures::childWindowMessage(NativeWindow& window, const Message& message) {
    // The self-drawn frame goes first; when it shows its menu, no application event runs for the
    // message.
    if (window.hasCustomFrame() && customFrameProc(window, message)) return;
    WindowManager& wm = windowManager();
    // Read once, before any event runs: a help event may end help mode, and the frame cases below
    // must still know that the press was a request for help.
    const bool helpMode = windowProcedureHost().isHelpMode();
    const bool altHeld = message.hasModifier(kAltDown);
    switch (message.kind) {
        case Kind::Moved: return run(Code::Moved, &window, message);
        case Kind::Sized: {
            // The event is chosen before it runs, while the pending command and the minimised
            // state are still those of this change.
            const auto sizeEvent = sizeEventOf(window);
            run(sizeEvent.value_or(Code::Resized), &window, message);
            // Without this reset, dragging an edge after a maximise would be announced as another
            // maximise instead of a resize.
            window.setPendingSystemCommand(0);
            return wm.defaultHandling(message);
        }
        case Kind::Paint: run(Code::Paint, &window, message); return wm.defaultHandling(message);
        case Kind::Close: return run(Code::CloseRequest, &window, message);
        case Kind::NcMouseMove:
            // The cursor follows the hit code before the program's event runs; with no main window
            // this step is skipped.
            if (auto* main = platform::desktop::MainWindow::current()) main->setCursor(cursorForHitCode(message.hit));
            return run(Code::NonClientMove, &window, message, mouseKey(message));
        case Kind::NcButtonDown:
            // Clears a mark left from an earlier release, so that this press does not open the
            // system menu.
            window.setNonClientRightPress(false);
            run(helpMode ? Code::HelpNonClientPress : Code::NonClientPress, &window, message, mouseKey(message));
            // The frame then does its own part: a press on the caption or an edge drags, one on a box arms it.
            if (!helpMode) wm.defaultHandling(message);
            return;
        case Kind::NcButtonUp:
            // A release of the second button on the frame asks for the system menu, as a press that says so.
            if (message.value == kRightButton && NativeWindow::newLook()) {
                // The press event's handler finds this mark, clears it and shows the menu. The
                // release event and the default handling are both left out.
                window.setNonClientRightPress(true);
                return run(helpMode ? Code::HelpNonClientPress : Code::NonClientPress, &window, message,
                           mouseKey(message));
            }
            run(Code::NonClientRelease, &window, message, mouseKey(message));
            // A release on the box that was pressed closes, minimises or maximises the window.
            return wm.defaultHandling(message);
        case Kind::NcDoubleClick:
            run(Code::NonClientDoubleClick, &window, message, mouseKey(message));
            if (!helpMode) wm.defaultHandling(message);
            return;
        case Kind::KeyDown:
            // Closing is posted as a message, so it passes the lock and the hook and becomes the
            // same close request as any other. Windows from templates 670 to 674 get the key
            // instead.
            if (isControlF4(message) && !keepsControlF4(window))
                return wm.post({.kind = Kind::Close, .window = window.handle(), .time = message.time});
            if (const auto key = keyOfKeyDown(message)) return run(Code::Key, &window, message, *key);
            return wm.defaultHandling(message);
        case Kind::SysKeyDown:
            // Alt with the down arrow is passed to the program as the Down key; other system keys
            // keep their default handling.
            if (message.value == kDownArrow)
                return run(Code::Key, &window, message, KeyCode::fromKeyNumber(KeyNumber::Down));
            return wm.defaultHandling(message);
        case Kind::Char: return run(Code::Key, &window, message, keyOfChar(message));
        case Kind::SysCommand:
            // Stored before anything runs, because the size message that follows looks here to
            // tell a maximise or restore from a plain resize.
            window.setPendingSystemCommand(static_cast<uint16_t>(message.value));
            if (message.value == static_cast<uint32_t>(SystemCommand::ContextHelp))
                return windowProcedureHost().startHelpMode(true);
            if (message.value == static_cast<uint32_t>(SystemCommand::Maximise)) run(Code::Maximise, &window, message);
            // A minimised window gets no event at this point; its return is announced when its
            // size changes.
            if (message.value == static_cast<uint32_t>(SystemCommand::Restore) && !window.isMinimised())
                run(Code::RestoreNormal, &window, message);
            return wm.defaultHandling(message);
        case Kind::Timer: return run(Code::Timer, &window, message);
        case Kind::MouseMove:
            // With Alt held, moves do not reach the program; neither do releases further down.
            if (!altHeld) run(Code::MouseMove, &window, message, mouseKey(message));
            return;
        case Kind::LeftDown:
        case Kind::RightDown:
        case Kind::MiddleDown:
            // With Alt held only a left press can pass, and only when the window's object wants it
            // at that point.
            if (altHeld && !takesAltPress(window, message)) return;
            if (!helpMode) return run(Code::Press, &window, message, mouseKey(message));
            windowProcedureHost().noteHelpClick();
            return run(Code::HelpPress, &window, message, mouseKey(message));
        case Kind::LeftUp:
        case Kind::RightUp:
        case Kind::MiddleUp:
            if (!altHeld) run(Code::Release, &window, message, mouseKey(message));
            return;
        case Kind::LeftDoubleClick:
        case Kind::RightDoubleClick: return run(Code::DoubleClick, &window, message, mouseKey(message));
        default: return wm.defaultHandling(message);
    }
}

AppReply WindowProcedures::handleWindowEvent(const AppInput& event) {
    NativeWindow* window = event.window;
    if (!window) return {};
    switch (event.code) {
        case Code::Paint: paint(*window); return AppReply::handled();
        case Code::Activate: window->setFocus(); return AppReply::handled();
        case Code::NonClientPress:
            // Only a press made from a second-button release carries the mark. It is cleared
            // before the menu shows, so one release opens one menu.
            if (window->nonClientRightPress()) {
                window->setNonClientRightPress(false);
                Service<SystemMenuPresenter>::get().showSystemMenu(*window, event.point);
            }
            return AppReply::handled();
        // Nothing is left to do for these: the default handling of the message itself moves, sizes
        // or closes the window after the event.
        case Code::Deactivate:
        case Code::NonClientRelease:
        case Code::NonClientDoubleClick:
        case Code::NonClientMove:
        case Code::ControlNearRight:
        case Code::ControlNearLeft:
        case Code::RestoreNormal:
        case Code::Maximise: return AppReply::handled();
        case Code::MouseMove:
        case Code::CloseRequest:
        case Code::Resized:
        case Code::Moved:
        case Code::Timer:
        case Code::HelpPress:
        case Code::HelpNonClientPress:
        case Code::Minimised:
        case Code::RestoredFromMinimised:
        case Code::Maximised:
        case Code::Restored:
            // The window object handles these; a window without one gives them up.
            return window->windowObject() ? AppReply{} : AppReply::handled();
        default: return {};
    }
}

AppReply WindowProcedures::handlePlatformEvent(const AppInput& event) {
    switch (event.code) {
        case Code::Key: return helpKeyEvent(event);
        case Code::MenuKeySelect:
        // The event is only remembered, not used up, so its other handling goes on.
        case Code::MenuMouseSelect: m_menuSelection = event; return {};
        case Code::HelpKey:
        case Code::HelpPress:
        case Code::HelpMenuCommand:
        case Code::HelpNonClientPress:
        // Each of these is the answer to a request for help, so the mode ends here whichever way
        // the request came.
        case Code::HelpMainPress: windowProcedureHost().endHelpMode(); return AppReply::handled();
        default: return {};
    }
}

AppReply WindowProcedures::helpKeyEvent(const AppInput& event) {
    WindowProcedureHost& host = windowProcedureHost();
    // Without a help file the key stays an ordinary key for the program.
    if (keyClass(event.key) != kHelpKeyClass || !host.isHelpAvailable()) return {};
    // Shift with the help key only starts the mode; the topic is chosen by the click that follows.
    if (event.key.hasShift()) {
        host.startHelpMode(false);
        return AppReply::handled();
    }
    if (!host.helpsWithFocusField()) return {};
    host.noteHelpClick();
    AppInput help = event;
    // The new code keeps the replacement from coming back here as a key, and the mouse position
    // picks the topic. Window, key and value stay those of the key press.
    help.code = Code::HelpKey;
    help.point = windowManager().cursor();
    return AppReply::replacedBy(help);
}

}  // namespace pardo
