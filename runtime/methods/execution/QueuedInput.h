#pragma once

namespace pardo {

/// The commands that queue input for the windows as if the user had given it: Escape, Enter, Tab and quitting the
/// runtime (399, 404, 406, 407).
void registerQueuedInputCommands();

}  // namespace pardo
