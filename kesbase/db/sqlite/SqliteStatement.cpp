/*
 * Compiles an SQL statement, binds its parameter rows one after another and steps through its
 * result. After prepare and the handing over of parameters, startNextParameterRow binds one row,
 * and run or read then executes the statement with it. The cursor and the index of the next
 * parameter row carry the state between calls; each step goes through advance, which keeps the
 * cursor in line with SQLite.
 */
#include "kesbase/db/sqlite/SqliteStatement.h"

#include <algorithm>
#include <limits>

#include "kesbase/db/sql/SqlText.h"
#include "kesbase/db/sqlite/SqliteResult.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"

namespace kes {

int SqliteStatement::prepare(std::string_view& sql) {
    if (sql.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    const int result =
        sqlite3_prepare_v2(m_connection.handle(), sql.data(), static_cast<int>(sql.size()), &prepared, &tail);
    // Replaced before the error check, so after a failed compile, for which SQLite gives a null
    // statement, the former one is gone too.
    m_handle.reset(prepared);
    if (isSqliteError(result)) return result;
    // For "SELECT 1; SELECT 2" the tail stands behind the semicolon: 9 bytes are compiled, and "
    // SELECT 2" stays for the next call.
    const auto compiledLength = static_cast<size_t>(tail - sql.data());
    m_markerCount = countSqlMarkers(sql.substr(0, compiledLength));
    sql.remove_prefix(compiledLength);
    return result;
}

void SqliteStatement::borrowParameters(const CKesTable& table, std::span<const size_t> columns, size_t rows) {
    rewind();
    rewindParameters();
    m_parameters.assign(m_markerCount, ColumnReader());
    for (size_t marker = 0; marker < std::min(m_markerCount, columns.size()); ++marker)
        m_parameters[marker].bind(table, columns[marker]);
    m_parameterRowCount = rows;
}

void SqliteStatement::copyParameters(const CKesTable& table, std::span<const size_t> columns, size_t rows) {
    m_parameterCopy.assign(&table);
    KES_TRACE(3, "Write parameter row count: %s", rows);
    KES_TRACE(3, "Write parameter table: %s", dumpTable(m_parameterCopy, 0));
    // Without markers there is nothing to bind, so no rows are counted and hasParameterRowsLeft is
    // false from the start.
    borrowParameters(m_parameterCopy, columns, m_markerCount > 0 ? rows : 0);
}

void SqliteStatement::requireParameters() const {
    KES_ASSERT_AS(m_parameters.size() == m_markerCount, "m_tabWritePtr != NULL");
}

void SqliteStatement::rewind() {
    sqlite3_reset(handle());
    m_cursor = Cursor::AtStart;
}

int SqliteStatement::bindValue(size_t marker, size_t row) {
    ColumnReader& reader = m_parameters[marker];
    const int position = static_cast<int>(marker) + 1;
    if (reader.isNull(row)) return sqlite3_bind_null(handle(), position);
    const std::string_view text = reader.utf8(row);
    KES_TRACE(4, "Bound Position %s: [%s]", marker, text);
    // A null pointer would bind NULL in place of an empty text. With SQLITE_STATIC SQLite makes no
    // copy, so the text must stay unchanged in the marker's reader while the statement uses it.
    return sqlite3_bind_text64(handle(), position, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

int SqliteStatement::startNextParameterRow() {
    // SQLite refuses to bind to a statement that is in the middle of its result, so the reset
    // comes first.
    rewind();
    const size_t row = m_nextParameterRow++;
    KES_TRACE(3, "Binding write parameter %d", row);
    for (size_t marker = 0; marker < m_markerCount; ++marker) {
        if (const int result = bindValue(marker, row); result != SQLITE_OK) return result;
    }
    return SQLITE_OK;
}

int SqliteStatement::advance() {
    const int result = m_connection.stepTimed(handle());
    // An error counts as the end as well, so read does not step the statement again after a
    // failure.
    m_cursor = result == SQLITE_ROW ? Cursor::OnRow : Cursor::AtEnd;
    return result;
}

int SqliteStatement::run(int64_t& changedRows) {
    // After a statement that changes no rows, SQLite still holds the count of an earlier one.
    const int64_t changesBefore = m_handle ? sqlite3_total_changes64(m_connection.handle()) : 0;
    const int result = advance();
    // A BEGIN after an INSERT of 5 rows leaves the total as it was, so those 5 are not added a
    // second time.
    if (result == SQLITE_DONE && sqlite3_total_changes64(m_connection.handle()) != changesBefore) {
        changedRows += sqlite3_changes64(m_connection.handle());
    }
    return result;
}

int SqliteStatement::read(SqliteResultWriter& writer) {
    // With three result rows and a limit of 2, the first call appends two rows, steps onto the
    // third and returns SQLITE_ROW. The next call finds the cursor on that row and appends it
    // without stepping first. At the end of the result it returns SQLITE_OK and does not touch
    // SQLite.
    int result = m_cursor == Cursor::AtStart ? advance() : SQLITE_OK;
    while (hasPendingRow() && !writer.isFull()) {
        writer.append(handle());
        result = advance();
    }
    return result;
}

void SqliteStatement::skipToEnd() {
    sqlite3_reset(handle());
    m_cursor = Cursor::AtEnd;
    // Needed for isAtEnd, which stays false while parameter rows are left.
    m_nextParameterRow = m_parameterRowCount;
}

}  // namespace kes
