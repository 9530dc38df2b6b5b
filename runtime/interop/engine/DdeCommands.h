#pragma once

namespace pardo::interop {

/// The DDE commands of methods: the current library's link as a client on its channels, its server options and
/// its advise options, the time-out and the transfer item name. Before the command table is built.
void registerDdeCommands();

}  // namespace pardo::interop
