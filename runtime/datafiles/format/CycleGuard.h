#pragma once

#include <cstdint>

#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

/// Bounds a walk along stored links, which damage may have bent into a circle. It needs no memory of its own (Brent's
/// method), so a circle is noticed only after it has been walked up to three times.
class CycleGuard {
public:
    /// Call once for every address reached. False when the walk has been there before.
    [[nodiscard]] bool visit(BlockAddress address) {
        if (m_steps > 0 && address == m_landmark) {
            return false;
        }
        ++m_steps;
        if ((m_steps & (m_steps - 1)) == 0) {
            m_landmark = address;
        }
        return true;
    }

private:
    BlockAddress m_landmark;
    uint64_t m_steps = 0;
};

}  // namespace pardo
