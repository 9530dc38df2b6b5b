#pragma once

#include <cstdint>

namespace pardo {

/// The application commands that the shell's layers carry out.
enum class AppCommand : int32_t {
    Quit = 9,
    StartupScreen = 11,
    OpenStartupLibraries = 21,
};

class MenuCommandEvent;

/// Carries out the commands of the list above: the dispatcher of application commands hands them here. True when
/// the command was one of them.
bool runShellCommand(const MenuCommandEvent& command);

}  // namespace pardo
