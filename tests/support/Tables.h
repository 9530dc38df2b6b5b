#pragma once

/// Helpers for tests that link the class library: tables to and from plain rows of text.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/table/CKesMemTable.h"

namespace test {

/// The cells of a table, row by row, in UTF-8.
using Rows = std::vector<std::vector<std::string>>;
inline const std::string kNullCell = "<null>";

inline Rows rowsOf(CKesTable& table) {
    Rows rows(table.getRowCount());
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < table.getColumnCount(); ++column) {
            const bool null = table.isFieldNull(column, row);
            rows[row].push_back(null ? kNullCell : table.getKesStringValue(column, row).toUtf8());
        }
    }
    return rows;
}

/// Columns with text outside ASCII become UTF-16 columns.
inline CKesMemTable tableOf(const Rows& rows, const std::vector<std::string>& names = {}) {
    CKesMemTable table(names.size());
    for (size_t column = 0; column < names.size(); ++column) {
        table.setColPhysName(column, KesString::fromUtf8(names[column]));
    }
    for (const auto& row : rows) {
        table.addRow();
        for (const auto& cell : row) table.addCol(cell == kNullCell ? KesString::null() : KesString::fromUtf8(cell));
    }
    return table;
}

/// Matches a call that throws `Exception` with this text in its message.
template <typename Exception = KesSystemException>
auto failsWith(const std::string& text) {
    return testing::ThrowsMessage<Exception>(testing::HasSubstr(text));
}

}  // namespace test
