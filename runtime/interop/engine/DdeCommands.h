#pragma once

namespace pardo::interop {

/// The DDE commands of methods: the current library's link as a client on its channels, its server options and
/// its advise options, the time-out and the transfer item name. The record commands that find records then also
/// advise the link's clients, so they must be registered before.
void registerDdeCommands();

}  // namespace pardo::interop
