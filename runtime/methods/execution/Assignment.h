#pragma once

namespace pardo {

/// Command 1, which stores a calculation's result into an item.
void registerAssignmentCommands();

}  // namespace pardo
