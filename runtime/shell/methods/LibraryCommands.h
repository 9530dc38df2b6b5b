#pragma once

namespace pardo {

/// Registers the library commands of methods with the command table: open a library by name (46) or through the
/// file dialog (56), create one (425), close one or all (426). Calling it again changes nothing.
void registerLibraryCommands();

}  // namespace pardo
