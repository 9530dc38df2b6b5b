#pragma once

namespace pardo {

/// Registers the method commands of the docks and class toolbars (1805 to 1809) in the command table. Calling it
/// again changes nothing.
void registerToolbarCommands();

}  // namespace pardo
