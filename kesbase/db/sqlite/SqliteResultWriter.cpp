/*
 * Copies rows of an SQLite statement into a table, cell by cell, as text. The constructor empties
 * the table and sets up a writer for each result column that has a target; append then fills one
 * row per call and counts it. The table gets its row count only in finish, which must therefore
 * follow the last append.
 */
#include "kesbase/db/sqlite/SqliteResultWriter.h"

#include <new>

#include "kesbase/db/sqlite/SqliteHandles.h"
#include "kesbase/foundation/log/Log.h"

namespace kes {

SqliteResultWriter::SqliteResultWriter(CKesMemTable& table, size_t columnCount,
                                       std::span<const std::optional<size_t>> targets, size_t maxRows, bool unicode)
    : m_table(table), m_maxRows(maxRows) {
    table.recycle(columnCount, 0);
    for (size_t source = 0; source < targets.size(); ++source) {
        if (!targets[source]) continue;
        CKesTableColumn* column = table.columnForWriting(*targets[source]);
        if (unicode) {
            column->setLogDataType(eColumnDataType::String);
            column->setPhysDataType(eColumnDataType::Unicode);
        }
        m_columns.push_back(
            {static_cast<int>(source), ColumnWriter(column), column->getPhysDataType() == eColumnDataType::Unicode});
    }
}

void SqliteResultWriter::append(sqlite3_stmt* statement) {
    KES_TRACE(4, "Fetching row...");
    for (Column& column : m_columns) {
        sqlite3_value* value = sqlite3_column_value(statement, column.source);
        const std::string_view text = sqliteText(value);
        // An SQL NULL and a failed conversion to text both come as a null pointer, while an empty
        // string has a non-null one. Without the check for lack of memory, a lost value would be
        // stored as NULL.
        if (text.data() == nullptr) {
            if (sqlite3_errcode(sqlite3_db_handle(statement)) == SQLITE_NOMEM) throw std::bad_alloc();
            column.writer.setNull(m_rowCount);
        } else if (column.unicode) {
            column.writer.setUtf8(m_rowCount, text);
        } else if (!column.writer.setTextFromUtf8(m_rowCount, text)) {
            // Reached when the direct conversion is refused; the text then takes the way through
            // KesString.
            column.writer.setText(m_rowCount, KesString::fromUtf8(text).bytes());
        }
    }
    ++m_rowCount;
}

}  // namespace kes
