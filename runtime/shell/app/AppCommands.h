#pragma once

#include <cstdint>

namespace pardo {

/// The application commands that the shell's layers post themselves.
enum class AppCommand : int32_t {
    Quit = 9,
    StartupScreen = 11,
    OpenStartupLibraries = 21,
    CloseLibrary = 22,
};

}  // namespace pardo
