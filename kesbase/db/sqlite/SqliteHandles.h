#pragma once

#include <sqlite3.h>

#include <memory>
#include <string_view>

/// Owners for SQLite's handles, and its texts as views.
namespace kes {

/// For the registration of an SQL function.
constexpr int kAnyArgumentCount = -1;

struct SqliteCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

using SqliteConnectionHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatementHandle = std::unique_ptr<sqlite3_stmt, SqliteCloser>;

/// The value in its UTF-8 text form, valid until the value changes; empty for NULL.
inline std::string_view sqliteText(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (text == nullptr) return {};
    return {text, static_cast<size_t>(sqlite3_value_bytes(value))};
}

/// Makes a copy of the UTF-8 text the result of an SQL function.
inline void setSqliteResult(sqlite3_context* context, std::string_view text) {
    sqlite3_result_text64(context, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

/// Runs the body of an SQL function. An exception must not unwind through SQLite, so it fails the statement instead.
template <typename Body>
void runSqlFunction(sqlite3_context* context, Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        sqlite3_result_error(context, "Internal error in an SQL function", -1);
    }
}

}  // namespace kes
