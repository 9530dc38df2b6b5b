#pragma once

#include <string>
#include <vector>

#include "kesbase/table/CKesMemTable.h"

/// Tables as plain UTF-8 texts, for writing and comparing them in one line.
namespace test {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

/// Stands for a null cell.
inline const std::string kNull = "<null>";

inline CKesMemTable tableOf(const Rows& rows) {
    CKesMemTable table;
    for (const Row& row : rows) {
        table.addRow();
        for (const std::string& text : row) table.addCol(text == kNull ? KesString::null() : KesString::fromUtf8(text));
    }
    return table;
}

/// The given columns, or all.
inline Rows rowsOf(CKesMemTable& table, std::vector<size_t> columns = {}) {
    if (columns.empty()) {
        for (size_t column = 0; column < table.getColumnCount(); ++column) columns.push_back(column);
    }
    Rows rows(table.getRowCount());
    for (size_t row = 0; row < rows.size(); ++row) {
        for (const size_t column : columns) {
            rows[row].push_back(table.isFieldNull(column, row) ? kNull : table.getKesStringValue(column, row).toUtf8());
        }
    }
    return rows;
}

}  // namespace test
