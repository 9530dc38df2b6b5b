#pragma once

#include "runtime/foundation/core/Service.h"

namespace pardo {

/// What the application asks of the method debugger about its mode flag, which holds the method queue while a stopped
/// method is inspected. The default is a runtime without a debugger: the mode may always be left, and nobody hears of
/// a switch.
class BreakModeWatch {
public:
    virtual ~BreakModeWatch() = default;
    /// While the debugger opens or updates its windows, the mode may not be left.
    virtual bool holdsMode() const { return false; }
    /// The flag was switched.
    virtual void modeChanged(bool /*on*/) {}
};

inline BreakModeWatch& breakModeWatch() {
    return Service<BreakModeWatch>::get();
}

}  // namespace pardo
