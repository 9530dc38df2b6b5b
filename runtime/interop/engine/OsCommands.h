#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pardo::interop {

/// The commands that reach the operating system: start programs, look for running ones and for files, the main
/// window's title and state; and those that have no effect here. Before the command table is built.
void registerOsCommands();

/// A command line cut into its program and arguments as the Windows rules cut one: blanks separate outside double
/// quotes, a quote opens or closes, 2n backslashes before a quote stand for n and 2n + 1 for n and the quote itself.
std::vector<std::string> splitCommandLine(std::string_view text);

/// Whether a running process has that name: its whole path, its file name, or its file name up to the first ".",
/// compared without case.
bool isProgramRunning(std::string_view name);

}  // namespace pardo::interop
