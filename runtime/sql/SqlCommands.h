#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/foundation/items/ItemScope.h"

namespace pardo::sql {

/// Puts the SQL commands into the method engine's table: sessions and cursors, statements, fetching, the catalogue
/// and the lines that run the rest of their text as SQL. Before the command table is built.
void registerSqlCommands();

/// Runs a text on the selected cursor as a line of SQL does: a keyword request is performed, other text is appended
/// to the cursor's statement. 0 when no cursor is selected or the text is empty; otherwise a status, mapped.
int16_t executeSqlText(std::string_view text, const ItemScope& scope);

}  // namespace pardo::sql
