#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "runtime/desktop/windows/Message.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

/// Hands a message to the procedure of its window. The desktop layer's window procedures install it; without them a
/// message gets the frame's default handling.
class MessageDispatcher {
public:
    virtual ~MessageDispatcher() = default;
    virtual void dispatch(const Message& message);
};

inline MessageDispatcher& messageDispatcher() {
    return Service<MessageDispatcher>::get();
}

/// What long work and the break check ask of the layers above: the working message, the output job, the debugger,
/// the typing-held event. The defaults answer for a runtime without them.
class PumpHooks {
public:
    virtual ~PumpHooks() = default;
    /// The output job's own cancel check: nothing while no job runs.
    virtual std::optional<bool> outputJobBreak() { return std::nullopt; }
    /// The cancel field of the working message, when that is the front window: its rectangle in the main window's
    /// client coordinates, or nothing.
    virtual std::optional<ScreenRect> workingMessageCancelButton() { return std::nullopt; }
    virtual bool isWorkingMessageInFront() { return false; }
    virtual void updateWorkingMessage(uint32_t /*ticks*/) {}
    /// The method debugger sees each message that long work takes, and may stop it.
    virtual bool isDebuggerActive() { return false; }
    virtual void debuggerSees(const Message& /*message*/) {}
    /// The active debugger may take a message that the pump took before it is dispatched: true when it did, and the
    /// message goes no further. `wait` says whether the pump was allowed to wait for it.
    virtual bool debuggerTakes(const Message& /*message*/, bool /*wait*/) { return false; }
    /// The debugger's stop item under a press, when the runtime window there has one: it is triggered and true
    /// is given.
    virtual bool triggerDebugStopAt(const Message& /*press*/) { return false; }
    /// A modal state holds, in which presses stop nothing.
    virtual bool isModal() { return false; }
    /// Typing was held or released: the application event that says so runs.
    virtual void typingHeldChanged(bool /*held*/) {}
    /// The wait switch: whether taking a message may wait for one.
    virtual bool mayWait() { return true; }
    /// A cancel press is noted in the event trace.
    virtual void noteCancelPress() {}
    /// The activation upkeep that runs when nothing waits.
    virtual void idleUpkeep() {}
};

inline PumpHooks& pumpHooks() {
    return Service<PumpHooks>::get();
}

/// Requests of other programs that concern the work in progress, such as giving it up: the user-break check serves
/// them as often as it looks for input. Serving may give the work up, which unwinds to the main loop. Nothing is
/// served while no other program can ask.
class PeerRequests {
public:
    virtual ~PeerRequests() = default;
    virtual void serveDuringWork() {}
};

/// Thrown when the program is asked to end while a button is tracked: the tracking and the work around it are
/// abandoned, and the main loop, which catches it, ends.
class TrackingAbandoned : public std::exception {
public:
    const char* what() const noexcept override { return "the program ends during mouse tracking"; }
};

/// The runtime's single-threaded message pump: taking one message, dispatching until one kind is handled, tracking a
/// button, and the user-break check that long work calls often, which holds typed characters back for replay.
class MessagePump {
public:
    /// Takes one message, waiting for it when `wait` and the wait switch allow. A quit sets the quit flag and gives
    /// nothing; so does an empty queue, after the idle upkeep.
    std::optional<Message> getNextMessage(bool wait);
    /// Takes one message and dispatches it, unless the active debugger takes it first; with `showToDebugger` the
    /// debugger only watches it. True when a message was taken.
    bool pumpOneMessage(bool wait, bool showToDebugger = false);
    bool hasMessage(MessageKind kind);
    /// Dispatches queued messages until one of `kind` has gone, or nothing is left; only when one of it waits.
    void dispatchUntil(MessageKind kind);
    /// Tracks a held button; true while it is down. `point` gets the cursor in main-window coordinates. A quit
    /// throws `TrackingAbandoned`.
    bool trackMouseButton(ScreenPoint& point, bool left);
    /// A button counts as down only while Alt is up.
    bool isButtonDown(bool left) const;
    /// The state that codes 96 to 99 ask for (primary up, primary down, secondary up, secondary down): 1 or 0.
    int mouseButtonState(int code) const;
    void discardInput(bool keys, bool mouse);

    /// Keeps the interface alive during long work: true when the user asked to stop. At most one message per call.
    bool checkUserBreak(bool report);
    /// Looks at the next message without waiting: 1 or 2 for a debugger stop, else 0.
    int peekUserBreak(bool report);
    /// 1 for Control+Shift+Break (held now or in the message), 2 for a press on a debugger stop item, else 0.
    int isDebugStop(const Message& message, bool report);

    /// Holds typed characters back (true) or replays them in order (false).
    void holdTypeAhead(bool on);
    bool isTypingHeld() const { return m_holdTyping; }
    /// Control+Break was seen while no report was asked for; the method engine handles it.
    bool isBreakPending() const { return m_breakPending; }
    void clearBreakPending() { m_breakPending = false; }
    bool quitRequested() const { return m_quit; }
    size_t heldCharacterCount() const { return m_held.size(); }
    /// Forgets every state, as at start.
    void reset();

private:
    /// Control+Break, with Shift and Alt up.
    static bool isBreakKey(const Message& message);
    bool isBreakMessage(const Message& message, const std::optional<ScreenRect>& cancelField, bool report);
    void keepAlive(const Message& message);

    bool m_quit = false;
    bool m_holdTyping = false;
    bool m_breakDetected = false;
    bool m_breakPending = false;
    bool m_checking = false;
    bool m_busyShown = false;
    bool m_otherButtonRelease = false;
    uint32_t m_lastUpdateTick = 0;
    std::vector<Message> m_held;
};

MessagePump& messagePump();

/// The timer of the main window's own pulse, which long work drops.
constexpr uint32_t kMainPulseTimer = 31;

}  // namespace pardo
