/*
 * Turns the host's millisecond clock into sixtieths of a second and uses them to limit how often
 * the host is asked for a user break.
 */
#include "runtime/foundation/core/Ticks.h"

#include "runtime/foundation/core/Host.h"

namespace pardo {

uint32_t tickCount60ths() {
    return ticksOfMilliseconds(host().milliseconds());
}

uint32_t ticksSince(uint32_t start) {
    const uint32_t now = tickCount60ths();
    return now - start - (now < start ? 1 : 0);
}

bool pollUserBreak(bool force, int interval, bool breakable) {
    static uint32_t lastPoll = 0;
    if (!force || !host().isUserBreakEnabled()) {
        if (interval < 0 || ticksSince(lastPoll) <= static_cast<uint32_t>(interval)) return false;
        // A forced poll skips this and leaves the running interval as it was.
        lastPoll = tickCount60ths();
    }
    return host().checkUserBreak(breakable);
}

}  // namespace pardo
