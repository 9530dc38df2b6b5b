#pragma once

namespace pardo {

/// The method commands that install and remove menu classes, put them into the fixed places of the bar and read or
/// change the state of their lines.
void registerMenuCommands();

}  // namespace pardo
