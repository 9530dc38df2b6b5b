#pragma once

namespace pardo::sql {

/// Puts the SQL commands into the method engine's table: sessions and cursors, statements, fetching, the catalogue
/// and the lines that run the rest of their text as SQL. Before the command table is built.
void registerSqlCommands();

}  // namespace pardo::sql
