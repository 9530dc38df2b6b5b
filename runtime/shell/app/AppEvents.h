#pragma once

#include "runtime/desktop/windows/AppInput.h"

namespace pardo {

/// The application events that the shell's layers raise beyond those of the desktop layer.
namespace AppEvents {
inline constexpr AppEventCode kHelpReset{24};
inline constexpr AppEventCode kFirstLibraryOpened{33};
inline constexpr AppEventCode kLastLibraryClosed{34};
inline constexpr AppEventCode kCurrentLibraryChanged{35};
inline constexpr AppEventCode kFirstDataFileOpened{36};
inline constexpr AppEventCode kLastDataFileClosed{37};
/// A maintenance window opened on a data file, or a reorganisation began; and they ended.
inline constexpr AppEventCode kMaintenanceBegins{42};
inline constexpr AppEventCode kMaintenanceEnds{43};
}  // namespace AppEvents

/// Builds the application event and runs it at once, as the start, idle, close and fatal events always are.
void runAppEventNow(AppEventCode code, bool bottomUp = false);

}  // namespace pardo
