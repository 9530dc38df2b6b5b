#pragma once

#include "runtime/foundation/core/Service.h"

namespace pardo {

/// The window that shows the maintenance report, which stands above the commands. The defaults answer as a runtime
/// without that window: nothing opens, and there is nothing to close or to print.
class MaintenanceWindows {
public:
    virtual ~MaintenanceWindows() = default;

    /// Brings the report window to the front, made first when it is not open.
    virtual void openReportWindow() {}
    virtual void closeReportWindow() {}
    /// Prints the lines of the report to the current report destination.
    virtual void printReport() {}
};

inline MaintenanceWindows& maintenanceWindows() {
    return Service<MaintenanceWindows>::get();
}

}  // namespace pardo
