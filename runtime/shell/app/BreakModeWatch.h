#pragma once

#include "runtime/desktop/windows/Message.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

/// What the application asks of the method debugger about its mode flag, which holds the method queue while a stopped
/// method is inspected, and what the message pump asks of it between events. The default is a runtime without a
/// debugger: the mode may always be left, nobody hears of a switch, and messages go their way.
class BreakModeWatch {
public:
    virtual ~BreakModeWatch() = default;
    /// While the debugger opens or updates its windows, the mode may not be left.
    virtual bool holdsMode() const { return false; }
    /// The flag was switched.
    virtual void modeChanged(bool /*on*/) {}

    /// The debugger is on and watches the messages.
    virtual bool isActive() const { return false; }
    /// Long work took the message: a break key in it stops the method before its next line.
    virtual void seesMessage(const Message& /*message*/) {}
    /// The main loop took the message: true when it was a break key and the debugger stopped, so that it goes no
    /// further. A pending error break shows here too.
    virtual bool takesMessage(const Message& /*message*/, bool /*wait*/) { return false; }
    /// The press lies on the stop button of the debugger's panel.
    virtual bool isStopButtonAt(const Message& /*press*/) { return false; }
    /// While it traces events, the debugger may answer the alert that opens itself: true ends it at once with its
    /// default button. Asked once for each alert.
    virtual bool answersAlert() { return false; }
};

inline BreakModeWatch& breakModeWatch() {
    return Service<BreakModeWatch>::get();
}

}  // namespace pardo
