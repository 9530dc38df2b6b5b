#include "kesbase/db/sqlite/Strftime.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kesbase/db/sqlite/DateNames.h"
#include "kesbase/db/sqlite/SqliteHandles.h"

namespace kes {
namespace {

using SqlValues = std::span<sqlite3_value* const>;

constexpr std::string_view kOwnCodes = "AaBbZz";

/// SQLite copies this character of a format like any other. It leads an own code, or itself, through to the result.
constexpr char kEscape = '\x01';

/// Put before the format, so that one call, with one meaning of "now", also gives what the names are made from.
constexpr std::string_view kWeekdayAndMonth = "%w%m";
constexpr size_t kWeekdayDigits = 1;
constexpr size_t kMonthDigits = 2;

/// SQLite's own strftime, which reads the time values and modifiers. A connection cannot call a function that has been
/// replaced on it, so this one lives on a private connection, opened on first use.
class BuiltinStrftime {
public:
    /// No value when SQLite answers NULL.
    std::optional<std::string> call(std::string_view format, SqlValues time) {
        sqlite3_stmt* statement = statementFor(time.size());
        sqlite3_reset(statement);
        int position = 1;
        check(sqlite3_bind_text64(statement, position, format.data(), format.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
        for (sqlite3_value* value : time) check(sqlite3_bind_value(statement, ++position, value));
        check(sqlite3_step(statement), SQLITE_ROW);
        sqlite3_value* result = sqlite3_column_value(statement, 0);
        if (sqlite3_value_type(result) == SQLITE_NULL) return std::nullopt;
        return std::string(sqliteText(result));
    }

private:
    static void check(int result, int expected = SQLITE_OK) {
        if (result != expected) throw std::runtime_error(sqlite3_errstr(result));
    }

    sqlite3_stmt* statementFor(size_t timeArguments) {
        if (!m_connection) {
            sqlite3* connection = nullptr;
            const int result =
                sqlite3_open_v2(":memory:", &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            m_connection.reset(connection);
            check(result);
        }
        SqliteStatementHandle& statement = m_statements[timeArguments];
        if (!statement) {
            std::string sql = "SELECT strftime(?";
            for (size_t i = 0; i < timeArguments; ++i) sql += ", ?";
            sqlite3_stmt* prepared = nullptr;
            check(sqlite3_prepare_v2(m_connection.get(), (sql + ")").c_str(), -1, &prepared, nullptr));
            statement.reset(prepared);
        }
        return statement.get();
    }

    SqliteConnectionHandle m_connection;
    std::map<size_t, SqliteStatementHandle> m_statements;
};

std::string zoneName() {
    tzset();
    return tzname[0];
}

std::string zoneOffset() {
    tzset();
    const std::chrono::hh_mm_ss west{std::chrono::seconds(timezone)};
    return fmt::format("{}{:02}{:02}", timezone > 0 ? '-' : '+', west.hours().count(), west.minutes().count());
}

std::string renderOwnCode(char code, int weekday, int month) {
    switch (code) {
        case 'A': return weekdayName(weekday, NameWidth::Full);
        case 'a': return weekdayName(weekday, NameWidth::Abbreviated);
        case 'B': return monthName(month, NameWidth::Full);
        case 'b': return monthName(month, NameWidth::Abbreviated);
        case 'Z': return zoneName();
        case 'z': return zoneOffset();
        default: return {code};
    }
}

std::string escapeOwnCodes(std::string_view format) {
    std::string escaped(kWeekdayAndMonth);
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            const char code = format[++i];
            escaped += {kOwnCodes.find(code) == std::string_view::npos ? '%' : kEscape, code};
        } else {
            escaped.append(format[i] == kEscape ? 2 : 1, format[i]);
        }
    }
    return escaped;
}

std::string expandOwnCodes(const std::string& formatted) {
    const int weekday = std::stoi(formatted.substr(0, kWeekdayDigits));
    const int month = std::stoi(formatted.substr(kWeekdayDigits, kMonthDigits)) - 1;
    std::string text;
    for (size_t i = kWeekdayDigits + kMonthDigits; i < formatted.size(); ++i) {
        if (formatted[i] == kEscape) {
            text += renderOwnCode(formatted[++i], weekday, month);
        } else {
            text += formatted[i];
        }
    }
    return text;
}

void extendedStrftime(sqlite3_context* context, int count, sqlite3_value** values) {
    runSqlFunction(context, [&] {
        const SqlValues arguments(values, static_cast<size_t>(count));
        if (arguments.empty() || sqlite3_value_type(arguments.front()) == SQLITE_NULL) return;
        auto& builtin = *static_cast<BuiltinStrftime*>(sqlite3_user_data(context));
        const auto formatted = builtin.call(escapeOwnCodes(sqliteText(arguments.front())), arguments.subspan(1));
        if (formatted) setSqliteResult(context, expandOwnCodes(*formatted));
    });
}

}  // namespace

int registerStrftime(sqlite3* connection) {
    // Deterministic like the function it replaces: indexes may use it, and "now" is read once for a statement.
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const auto destroy = [](void* builtin) {
        std::unique_ptr<BuiltinStrftime>(static_cast<BuiltinStrftime*>(builtin)).reset();
    };
    return sqlite3_create_function_v2(connection, "strftime", kAnyArgumentCount, kFlags,
                                      std::make_unique<BuiltinStrftime>().release(), extendedStrftime, nullptr, nullptr,
                                      destroy);
}

}  // namespace kes
