#pragma once

#include <cstdint>

namespace pardo {

class Library;

/// The built-in windows that application commands open by number: each number has its opener, which brings an open
/// window to the front or makes one for `library` (null: the window of the process, or the current library's where
/// the window needs one). The result is a command's: 0 done, 1 to 99 not done without a message, from 100 on the
/// number of the message to show. A number without a window is not done.
int16_t openBuiltInWindow(int32_t windowId, Library* library);

/// Whether a window id has an opener.
bool hasBuiltInWindow(int32_t windowId);

/// The application's current library; null when none is open.
Library* currentLibrary();

/// The features of the platform that the file dialogs, pop-up menus and printing ask for by `mask`: 0x01 recursive
/// pop-up menus, 0x02 the larger file-dialog record, and the others of the newest platform. High contrast (0x40) is
/// never on here.
uint8_t platformFeatureFlags(uint8_t mask);

}  // namespace pardo
