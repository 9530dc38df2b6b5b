#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/ColumnWriter.h"

namespace kes {

/// Refills a table with result rows of a statement.
class SqliteResultWriter {
public:
    /// Empties the table and gives it `columnCount` columns; result column i goes to targets[i], if it has a target.
    /// With `unicode` those become UTF-16; else each keeps its encoding. A `maxRows` of 0 is no limit.
    SqliteResultWriter(CKesMemTable& table, size_t columnCount, std::span<const std::optional<size_t>> targets,
                       size_t maxRows, bool unicode);

    /// Appends the row on which the statement stands.
    void append(sqlite3_stmt* statement);
    /// Gives the table its new row count.
    void finish() { m_table.setRowCount(m_rowCount); }

    size_t rowCount() const { return m_rowCount; }
    bool isFull() const { return m_maxRows != 0 && m_rowCount == m_maxRows; }

private:
    struct Column {
        int source;
        ColumnWriter writer;
        bool unicode;
    };

    CKesMemTable& m_table;
    std::vector<Column> m_columns;
    size_t m_maxRows;
    size_t m_rowCount = 0;
};

}  // namespace kes
