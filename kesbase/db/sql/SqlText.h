#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"

/// Questions about, and small rewrites of, UTF-8 SQL text. What stands inside a literal, a quoted name or a comment
/// is never taken for a separator, a marker or a keyword.
namespace kes {

/// The statements between the semicolons, without the blanks and line ends (not the tabs) around them; empty ones are
/// left out. The views point into the script.
KES_API std::vector<std::string_view> splitSqlScript(std::string_view script);

/// True when the text holds nothing but white space, comments and semicolons.
KES_API bool isEmptySql(std::string_view sql);

/// The number of "?" parameter markers.
KES_API size_t countSqlMarkers(std::string_view sql);

/// The statement with the markers that components write, ":?", turned into the "?" that databases know.
KES_API std::string withPlainSqlMarkers(std::string_view sql);

/// The first table of a statement as it is written there, with its schema and quotes. Nothing for a statement that
/// SQLParser_Light does not understand; empty where a subquery stands in the table's place.
KES_API std::optional<std::string> sqlTableName(std::string_view sql);

/// The statement with "schema." before each use of the table as a table or as the qualifier of a column.
KES_API std::string qualifySqlTable(std::string_view sql, std::string_view table, std::string_view schema);

/// The statement as it may be logged: what follows PASSWORD or IDENTIFIED BY is masked, and so is a password in a
/// connection string, even inside a literal.
KES_API std::string maskSqlPasswords(std::string_view sql);

/// The text between the two quotes, with each closing quote inside it doubled. Empty quotes leave it as it is.
KES_API std::string quoteSql(std::string_view text, std::string_view open, std::string_view close);

/// The reverse of quoteSql for '...', "...", `...` and [...]; a text that is not one such token is returned as it is.
KES_API std::string unquoteSql(std::string_view text);

}  // namespace kes
