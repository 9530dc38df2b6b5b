#pragma once

#include <sqlite3.h>

#include <string_view>

namespace kes {

constexpr bool isSqliteError(int result) {
    return result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE;
}

/// The product's text for a result code of SQLite.
std::string_view sqliteResultText(int result);

}  // namespace kes
