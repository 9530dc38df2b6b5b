#pragma once

namespace pardo {

/// Registers the commands that keep the current search and the sort fields with the command table: building (13),
/// setting (18) and clearing (196) the search, testing the current record against it (241), and adding (204) and
/// clearing (205) sort fields.
void registerSearchCommands();

}  // namespace pardo
