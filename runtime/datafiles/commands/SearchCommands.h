#pragma once

namespace pardo {

/// Registers the commands that keep the current search and the sort fields with the command table: building (13),
/// making a calculation (18) or a search class (194) the search, letting the user choose it (195), clearing it
/// (196), testing the current record against it (241), and adding (204) and clearing (205) sort fields.
void registerSearchCommands();

}  // namespace pardo
