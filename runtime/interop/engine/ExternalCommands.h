#pragma once

#include <filesystem>

namespace pardo::interop {

/// Registers the externals of the program's folder: their entries, their numbers, and the names of their commands and
/// functions in the method language. Once per process.
void startExternals();
/// The same for the externals of one folder, into the process's registry.
void registerExternals(const std::filesystem::path& folder);

/// The commands that call externals: 510, a command of an external reached by its id. Before the command table is
/// built.
void registerExternalCommands();

}  // namespace pardo::interop
