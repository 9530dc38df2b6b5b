#pragma once

#include <cstdint>
#include <utility>

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/core/Ticks.h"

namespace pardo {

/// Keeps the working message and the interface alive during a long walk over blocks or records.
class WorkProgress {
public:
    /// Call once for each block or record. True when the user has asked to stop; not every walk can honour that.
    bool advance(int32_t count = 1) {
        m_unreported += count;
        if (m_unreported < kStep) return false;
        host().setWorkingMessageCount(std::exchange(m_unreported, 0), true);
        return poll();
    }

    static bool poll() { return pollUserBreak(false, kPollTicks); }

private:
    static constexpr int32_t kStep = 10;
    static constexpr int32_t kPollTicks = 20;

    int32_t m_unreported = 0;
};

}  // namespace pardo
