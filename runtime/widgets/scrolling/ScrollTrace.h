#pragma once

#include <cstdint>

#include "runtime/foundation/core/Service.h"

namespace pardo {

class ScreenObject;

/// Where the scroll bars note what the user did with them while events are traced. The event trace of the
/// application installs itself here; without it nothing is traced.
class ScrollTrace {
public:
    /// The code of a bar that the user moved.
    static constexpr int32_t kBarMoved = 2;

    virtual ~ScrollTrace() = default;
    virtual bool isOn() const { return false; }
    /// One line of the trace: the object whose bar moved, the code, the bar's new position (as the bar counts) and
    /// the bar's direction.
    virtual void logBar(const ScreenObject& /*object*/, int32_t /*code*/, int32_t /*position*/, bool /*vertical*/) {}
};

inline ScrollTrace& scrollTrace() {
    return Service<ScrollTrace>::get();
}

}  // namespace pardo
