#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kesbase/db/sqlite/SqliteConnection.h"
#include "kesbase/db/sqlite/SqliteHandles.h"
#include "kesbase/db/sqlite/SqliteResultWriter.h"
#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/ColumnReader.h"

namespace kes {

/// A prepared statement with its parameter rows and its place in the result. SQLite would start a finished statement
/// again when it is stepped, so the end is remembered here. The operations answer SQLite's result code.
class SqliteStatement {
public:
    /// The connection must outlive the statement.
    explicit SqliteStatement(const SqliteConnection& connection) : m_connection(connection) {}

    /// Compiles the first statement and removes it from the front of the text.
    int prepare(std::string_view& sql);

    sqlite3_stmt* handle() const { return m_handle.get(); }
    size_t markerCount() const { return m_markerCount; }
    size_t columnCount() const { return static_cast<size_t>(sqlite3_column_count(handle())); }

    /// Marker j takes columns[j] of the first `rows` rows. The table must stay as it is while they are in use.
    void borrowParameters(const CKesTable& table, std::span<const size_t> columns, size_t rows);
    void copyParameters(const CKesTable& table, std::span<const size_t> columns, size_t rows);
    /// Throws KesException when there are markers but no parameters.
    void requireParameters() const;
    size_t parameterRowCount() const { return m_parameterRowCount; }
    bool hasParameterRowsLeft() const { return m_nextParameterRow < m_parameterRowCount; }

    void rewind();
    void rewindParameters() { m_nextParameterRow = 0; }
    /// Rewinds and binds the next parameter row.
    int startNextParameterRow();
    /// Runs a statement that has no result, and adds the rows that it changes to the count.
    int run(int64_t& changedRows);

    /// Goes on reading until the writer is full or the result is over. It looks one row ahead, and so knows which it
    /// is.
    int read(SqliteResultWriter& writer);
    bool hasPendingRow() const { return m_cursor == Cursor::OnRow; }
    bool isAtEnd() const { return m_cursor == Cursor::AtEnd && !hasParameterRowsLeft(); }
    /// Gives up what is left of the result and of the parameter rows.
    void skipToEnd();

private:
    enum class Cursor { AtStart, OnRow, AtEnd };

    int bindValue(size_t marker, size_t row);
    int advance();

    const SqliteConnection& m_connection;
    CKesMemTable m_parameterCopy;
    std::vector<ColumnReader> m_parameters;  ///< one for each marker; SQLite reads the values where these hold them
    SqliteStatementHandle m_handle;
    size_t m_markerCount = 0;
    size_t m_parameterRowCount = 0;
    size_t m_nextParameterRow = 0;
    Cursor m_cursor = Cursor::AtStart;
};

}  // namespace kes
