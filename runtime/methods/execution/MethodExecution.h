#pragma once

namespace pardo {

/// Registers the method engine's own command families in the command table: flow control, assignment and error
/// handlers. Other subsystems register theirs the same way. Calling it again changes nothing.
void registerMethodExecutionCommands();

}  // namespace pardo
