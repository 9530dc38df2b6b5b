#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/library/LibraryClass.h"
#include "runtime/shell/app/Alerts.h"

// What the library window, its prompts and the copies of classes share.

namespace pardo::library_windows {

/// Hidden classes too: the window lists and checks every class.
inline constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};
inline constexpr size_t kLongestClassName = 255;
/// Errors from here on are the user's to read; the ones below say only that nothing was done.
inline constexpr int16_t kFirstShownError = 100;

inline void showError(int16_t error) {
    if (error >= kFirstShownError) alertMessage(error);
}

}  // namespace pardo::library_windows
