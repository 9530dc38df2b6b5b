#pragma once

// What the files of the method debugger share: the notifications it sends to the open windows.

#include <cstdint>

namespace pardo::debugger_parts {

namespace notification {
constexpr int32_t kRefresh = 13;
constexpr int32_t kMarksChanged = 14;
constexpr int32_t kBreakModeEntered = 18;
}  // namespace notification

/// Sends the notification to every open window.
void broadcast(int32_t code, int32_t a = 0);

}  // namespace pardo::debugger_parts
