#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/datafiles/io/FileErrorMessage.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/shell/app/Alerts.h"

// What the library window, its prompts and the copies of classes share.

namespace pardo::library_windows {

/// Hidden classes too: the window lists and checks every class.
inline constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};
inline constexpr size_t kLongestClassName = 255;
/// Errors from here on are the user's to read; the ones below say only that nothing was done.
inline constexpr int16_t kFirstShownError = 100;

/// 101 stands for a message that the class operations showed, or that the library prepared for its caller: only
/// the prepared one is shown, once.
inline void showError(int16_t error) {
    if (error < kFirstShownError) return;
    if (error != class_operation_error::kShown) return alertMessage(error);
    PreparedMessage& prepared = preparedMessage();
    if (!prepared.text.empty()) alertMessage(0, prepared.text.view());
    prepared = {};
}

}  // namespace pardo::library_windows
