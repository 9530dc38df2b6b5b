#pragma once

namespace pardo {

/// The commands that change the order of a method's lines or end it: If blocks, the four loops, Switch, Break and
/// Jump to start, the reversible block, the call commands and the quit commands.
void registerFlowControlCommands();

}  // namespace pardo
