#pragma once

#include <filesystem>
#include <vector>

namespace pardo::interop {

/// Registers the externals of the program's folder: their entries, their numbers, and the names of their commands and
/// functions in the method language. Once per process.
void startExternals();
/// The same for the externals of one folder, into the process's registry.
void registerExternals(const std::filesystem::path& folder);

/// The libraries that lie in the externals' folder, which open as the runtime starts: those whose extension is the
/// one of library files (text 440), in any case, in the order of their names.
std::vector<std::filesystem::path> startupLibraries(const std::filesystem::path& folder);

/// A library closes, or with `all` the runtime ends: loaded resident routines and library functions hear message 2,
/// and with `all` so do the externals' own rows.
void unloadExternals(bool all);

/// The commands that call externals: 510, a command of an external reached by its id. Before the command table is
/// built.
void registerExternalCommands();

}  // namespace pardo::interop
