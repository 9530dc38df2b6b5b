#pragma once

#include <cstdint>

#include "kesbase/bridge/CallbackGlue.h"

/// The entry of the two network externals, which differ from the framework's: a command runs against the module-wide
/// time-out (kes::net::commandDeadline), nothing is reset before it, and a success leaves the error variables and the
/// status as they were. Both modules compile this in and tell their differences by a RunnerStyle.
namespace kes::net {

struct RunnerStyle {
    /// Whether a time-out is reported as the module's exception 1022 "Command timed out." rather than as 123
    /// "Command timed out" in the error variables alone.
    bool timeOutAsException = false;
    /// Whether a failure of unknown kind first warns as the framework's catch site does.
    bool warnsOnUnknownFailure = false;
};

/// Runs message 1 with the module's command table, answers messages 3 and 4, ignores others. A command number that
/// the module has no handler for does nothing.
int16_t runEntry(int16_t message, RuntimeCallback cb, const RunnerStyle& style);

/// The time-out of the module's later commands in milliseconds; a value below 1 removes the limit.
void setCommandTimeout(int32_t milliseconds);

}  // namespace kes::net
