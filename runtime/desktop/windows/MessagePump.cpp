#include "runtime/desktop/windows/MessagePump.h"

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/ScreenReportWait.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"

namespace pardo {

namespace {

/// How often long work lets the platform hand its input over, in milliseconds.
constexpr uint64_t kInputInterval = 10;
/// The working message is brought up to date at most this often, in ticks.
constexpr uint32_t kWorkingMessageTicks = 10;
/// While a button is held and no input comes, the tracking looks again after this many milliseconds (about a
/// tick), so that what scrolls by itself while the pointer stands beyond a pane goes on.
constexpr uint64_t kTrackingPulse = 16;

/// Long work takes every message but the releases and double-clicks of the two buttons and the secondary press,
/// which wait in the queue until the work is done.
constexpr MessageFilter kBeforeReleases{MessageKind::None, MessageKind::LeftDown};
constexpr MessageFilter kAfterReleases{MessageKind::MiddleDown, MessageKind::Last};

uint64_t lastCollect = 0;

bool isRuntimeChild(WindowId id) {
    return nativeWindowOf(id) != nullptr;
}

}  // namespace

void MessageDispatcher::dispatch(const Message& message) {
    windowManager().defaultHandling(message);
}

MessagePump& messagePump() {
    static MessagePump pump;
    return pump;
}

void MessagePump::reset() {
    *this = MessagePump();
    lastCollect = 0;
}

std::optional<Message> MessagePump::getNextMessage(bool wait) {
    WindowManager& wm = windowManager();
    const bool mayWait = wait && pumpHooks().mayWait();
    std::optional<Message> message = wm.peek();
    if (!message) {
        wm.collectInput(mayWait ? std::nullopt : std::optional<uint64_t>(0));
        message = wm.peek();
    }
    if (message && message->kind == MessageKind::Quit) {
        m_quit = true;
        return std::nullopt;
    }
    if (!message) {
        pumpHooks().idleUpkeep();
        return std::nullopt;
    }
    wm.translate(*message);
    return message;
}

bool MessagePump::pumpOneMessage(bool wait, bool showToDebugger) {
    m_breakPending = false;
    std::optional<Message> message = getNextMessage(wait);
    if (!message) return false;
    PumpHooks& hooks = pumpHooks();
    // The active debugger only watches what it is shown; otherwise it may take the message for itself.
    if (hooks.isDebuggerActive()) {
        if (showToDebugger)
            hooks.debuggerSees(*message);
        else if (hooks.debuggerTakes(*message, wait))
            return true;
    }
    messageDispatcher().dispatch(*message);
    return true;
}

bool MessagePump::hasMessage(MessageKind kind) {
    return windowManager().peek({kind, kind}, false).has_value();
}

void MessagePump::dispatchUntil(MessageKind kind) {
    if (!hasMessage(kind)) return;
    WindowManager& wm = windowManager();
    while (std::optional<Message> message = wm.peek()) {
        wm.translate(*message);
        messageDispatcher().dispatch(*message);
        if (message->kind == kind) return;
    }
}

bool MessagePump::isButtonDown(bool left) const {
    const WindowManager& wm = windowManager();
    if (wm.isKeyDown(kAltKey)) return false;
    return wm.isKeyDown(left ? kLeftButtonKey : kRightButtonKey);
}

bool MessagePump::trackMouseButton(ScreenPoint& point, bool left) {
    WindowManager& wm = windowManager();
    const MessageKind otherRelease = left ? MessageKind::RightUp : MessageKind::LeftUp;
    bool down = false;
    for (;;) {
        std::optional<Message> message = wm.peek();
        if (!message) {
            // What the press and the moves so far have drawn shows before the next input is awaited.
            wm.updateScreen();
            wm.collectInput(isButtonDown(left) ? kTrackingPulse : 0);
            message = wm.peek();
        }
        if (!message) {
            point = wm.cursor();
            down = isButtonDown(left);
            break;
        }
        if (message->kind == MessageKind::Quit) {
            m_quit = true;
            m_otherButtonRelease = false;
            throw TrackingAbandoned();
        }
        if (!isMouseMessage(message->kind)) {
            messageDispatcher().dispatch(*message);
            continue;
        }
        point = message->window == kMainWindow    ? message->point
                : nativeWindowOf(message->window) ? nativeWindowOf(message->window)->toMainClient(message->point)
                                                  : message->point;
        // Input comes in batches: a move made while the button was held counts as held although its release may
        // have come since, queued behind it.
        const ModifierBits heldBit = left ? kLeftButtonDown : kRightButtonDown;
        down = isButtonDown(left) || (message->hasModifier(heldBit) && !message->hasModifier(kAltDown));
        const bool isRelease = message->kind == MessageKind::LeftUp || message->kind == MessageKind::RightUp ||
                               message->kind == MessageKind::LeftDoubleClick;
        if (!isRelease) break;
        if (m_otherButtonRelease && message->kind == otherRelease) break;
        // A release goes back to its window, to be handled once the tracking is over.
        wm.post(*message);
        m_otherButtonRelease = message->kind == otherRelease;
        down = isButtonDown(left);
        break;
    }
    if (!down) m_otherButtonRelease = false;
    return down;
}

int MessagePump::mouseButtonState(int code) const {
    constexpr int kPrimaryUp = 96, kPrimaryDown = 97, kSecondaryUp = 98, kSecondaryDown = 99;
    switch (code) {
        case kPrimaryUp: return isButtonDown(true) ? 0 : 1;
        case kPrimaryDown: return isButtonDown(true) ? 1 : 0;
        case kSecondaryUp: return isButtonDown(false) ? 0 : 1;
        case kSecondaryDown: return isButtonDown(false) ? 1 : 0;
        default: return 0;
    }
}

void MessagePump::discardInput(bool keys, bool mouse) {
    WindowManager& wm = windowManager();
    if (keys) wm.peek({MessageKind::KeyDown, MessageKind::Char});
    if (mouse) wm.peek({MessageKind::MouseMove, MessageKind::MiddleDoubleClick});
}

void MessagePump::holdTypeAhead(bool on) {
    if (m_holdTyping == on) return;
    m_breakDetected = false;
    m_holdTyping = on;
    pumpHooks().typingHeldChanged(on);
    if (!on) {
        // The held characters go back to their windows in the order typed, ahead of the input that waited.
        std::vector<Message> held = std::move(m_held);
        windowManager().postAhead(held);
    }
    m_held.clear();
    m_busyShown = false;
}

bool MessagePump::isBreakKey(const Message& message) {
    return message.kind == MessageKind::KeyDown && message.value == kCancelKey && message.hasModifier(kControlDown) &&
           !message.hasModifier(kShiftDown) && !message.hasModifier(kAltDown);
}

bool MessagePump::isBreakMessage(const Message& message, const std::optional<ScreenRect>& cancelField, bool report) {
    if (isBreakKey(message)) {
        if (cancelField || report) return true;
        m_breakPending = true;
        return false;
    }
    if (message.kind == MessageKind::LeftDown && cancelField) {
        const NativeWindow* window = nativeWindowOf(message.window);
        const ScreenPoint inMain = window ? window->toMainClient(message.point) : message.point;
        if (cancelField->contains(inMain)) {
            pumpHooks().noteCancelPress();
            return true;
        }
    }
    return false;
}

bool MessagePump::checkUserBreak(bool report) {
    if (m_checking) return false;
    m_checking = true;
    struct Reentry {
        bool& flag;
        ~Reentry() { flag = false; }
    } reentry{m_checking};

    PumpHooks& hooks = pumpHooks();
    if (std::optional<bool> jobAnswer = hooks.outputJobBreak()) return *jobAnswer;
    if (bool cancelled = false; screenReportWait().waitForScreenReport(cancelled)) return cancelled;
    const std::optional<ScreenRect> cancelField =
        hooks.isWorkingMessageInFront() ? hooks.workingMessageCancelButton() : std::nullopt;
    if (!cancelField && isRuntimeActive() && !m_busyShown) {
        WindowManager& screen = windowManager();
        const ScreenRect main = screen.mainClient();
        // The edges count as inside.
        if (ScreenRect{main.left, main.top, main.right + 1, main.bottom + 1}.contains(screen.cursor())) {
            desktop().showCursor(CursorShape::Busy);
            m_busyShown = true;
        }
    }
    if (!m_holdTyping) holdTypeAhead(true);

    WindowManager& wm = windowManager();
    const uint64_t now = wm.now();
    const uint32_t ticks = ticksOfMilliseconds(now);
    if (ticks - m_lastUpdateTick > kWorkingMessageTicks) {
        if (hooks.isWorkingMessageInFront()) hooks.updateWorkingMessage(ticks - m_lastUpdateTick);
        m_lastUpdateTick = ticks;
    }
    if (std::exchange(m_breakDetected, false)) return true;

    // The platform is asked for input every few milliseconds, whatever waits in the queue already, so that a break
    // typed behind queued input reaches the check; most calls cost a clock read.
    if (now - lastCollect >= kInputInterval) {
        lastCollect = now;
        wm.collectInput(0);
        Service<PeerRequests>::get().serveDuringWork();
    }
    if (!wm.mayHaveMessages() && wm.screenDamage().isEmpty()) return false;
    // The break keys are meant at once: they are taken ahead of what was typed before them.
    std::optional<Message> message = wm.takeQueued(isBreakKey);
    if (!message) message = wm.peek(kBeforeReleases);
    if (!message) message = wm.peek(kAfterReleases);
    if (message) {
        if (message->kind == MessageKind::Quit) {
            m_quit = true;
        } else if (!(message->kind == MessageKind::Timer && message->window == kMainWindow &&
                     message->value == kMainPulseTimer)) {
            if (hooks.isDebuggerActive()) hooks.debuggerSees(*message);
            if (isBreakMessage(*message, cancelField, report)) return true;
            keepAlive(*message);
        }
    }
    if (message || wm.hasQueued() || !wm.screenDamage().isEmpty()) updateAllWindows();
    return false;
}

void MessagePump::keepAlive(const Message& message) {
    WindowManager& wm = windowManager();
    if (!isRuntimeChild(message.window)) {
        if (!(message.window == kMainWindow && message.kind == MessageKind::Close)) {
            wm.translate(message);
            messageDispatcher().dispatch(message);
        }
        return;
    }
    switch (message.kind) {
        case MessageKind::SysKeyDown:
        case MessageKind::SysKeyUp:
        case MessageKind::Paint:
        case MessageKind::NcButtonUp:
        case MessageKind::Sized:
        case MessageKind::Moved:
        case MessageKind::NcActivate:
        case MessageKind::SetFocus:
        case MessageKind::KillFocus: messageDispatcher().dispatch(message); return;
        case MessageKind::KeyDown:
        case MessageKind::KeyUp: wm.translate(message); return;
        case MessageKind::Char: m_held.push_back(message); return;
        default: return;  // dropped: the runtime's windows take no input during long work
    }
}

int MessagePump::peekUserBreak(bool report) {
    WindowManager& wm = windowManager();
    std::optional<Message> message = wm.peek({}, false);
    if (!message) return 0;
    PumpHooks& hooks = pumpHooks();
    const std::optional<ScreenRect> cancelField =
        hooks.isWorkingMessageInFront() ? hooks.workingMessageCancelButton() : std::nullopt;
    if (isBreakMessage(*message, cancelField, report)) {
        m_breakDetected = true;
        wm.peek({message->kind, message->kind});
        return 0;
    }
    if (message->window == kMainWindow && message->kind == MessageKind::Close) {
        wm.peek({MessageKind::Close, MessageKind::Close});
        return 0;
    }
    if (message->kind == MessageKind::EndSession) {
        wm.peek({MessageKind::EndSession, MessageKind::EndSession});
        messageDispatcher().dispatch(*message);
        return 0;
    }
    if (hooks.isDebuggerActive() && (message->kind == MessageKind::KeyDown || message->kind == MessageKind::LeftDown)) {
        if (const int stop = isDebugStop(*message, report)) {
            wm.peek({message->kind, message->kind});
            return stop;
        }
    }
    return 0;
}

int MessagePump::isDebugStop(const Message& message, bool report) {
    constexpr int kBreakKeys = 1, kStopItem = 2;
    const WindowManager& wm = windowManager();
    const bool heldNow =
        wm.isKeyDown(kCancelKey) && wm.isKeyDown(kControlKey) && wm.isKeyDown(kShiftKey) && !wm.isKeyDown(kAltKey);
    const bool inMessage = message.kind == MessageKind::KeyDown && message.value == kCancelKey &&
                           message.hasModifier(kControlDown) && message.hasModifier(kShiftDown) &&
                           !message.hasModifier(kAltDown);
    if (heldNow || inMessage) return kBreakKeys;
    PumpHooks& hooks = pumpHooks();
    if (message.kind == MessageKind::LeftDown && !report && !hooks.isModal() && isRuntimeChild(message.window) &&
        hooks.triggerDebugStopAt(message))
        return kStopItem;
    return 0;
}

}  // namespace pardo
