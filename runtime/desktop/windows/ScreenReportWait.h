#pragma once

#include "runtime/foundation/core/Service.h"

namespace pardo {

/// The wait of a report on the screen, which the output layer gives: while the report's window is in front, the
/// user-break check runs the interface for it. The default answers for a runtime without screen reports.
class ScreenReportWait {
public:
    virtual ~ScreenReportWait() = default;
    /// True when it ran the interface; `cancelled` is then the answer of the break check.
    virtual bool waitForScreenReport(bool& /*cancelled*/) { return false; }
};

inline ScreenReportWait& screenReportWait() {
    return Service<ScreenReportWait>::get();
}

}  // namespace pardo
