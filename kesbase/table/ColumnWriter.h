#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/table/CKesTable.h"
#include "kesbase/table/CKesTableColumn.h"
#include "kesbase/table/ColumnReader.h"

namespace kes {

/// Writes the cells of one column from views, converting them to the column's encoding. It resolves the column once,
/// through writable views too. The column grows to any row, but the table's row count is the caller's to set:
///
///     table.recycle(columns, 0);
///     auto writers = kes::writersOf(table);
///     for (row = 0; more(); ++row) writers[0].setUtf8(row, next());
///     table.setRowCount(row);
///
/// A value above the column's maximum width throws, as it does through the table.
class KES_API ColumnWriter {
public:
    /// A null pointer stands for a column that drops what is written to it.
    explicit ColumnWriter(CKesTableColumn* column = nullptr) : m_column(column) {}
    ColumnWriter(CKesTable& table, size_t column) : m_column(table.columnForWriting(column)) {}

    /// Moves on to another column and keeps the conversion buffers, for writers that outlive a block.
    void bind(CKesTable& table, size_t column) { m_column = table.columnForWriting(column); }

    void setNull(size_t row) {
        if (m_column != nullptr) m_column->clearCell(row);
    }
    /// Like a unicode string, either of these switches the column to UTF-16 unless its type is Unicode already.
    void setUtf16(size_t row, std::u16string_view text) {
        if (m_column != nullptr) m_column->setText(row, text);
    }
    /// Bytes that are not UTF-8 are kept as kes::toUtf16() keeps them.
    void setUtf8(size_t row, std::string_view text);

    /// Writes text in the process encoding (or plain ASCII, such as a number); the column keeps its encoding.
    void setText(size_t row, std::string_view text) {
        if (m_column != nullptr) m_column->setText(row, text);
    }
    /// Writes UTF-8 text as text in the process encoding. False, with nothing written, when that cannot express it.
    [[nodiscard]] bool setTextFromUtf8(size_t row, std::string_view text);

    /// Copies a cell and its null flag: byte for byte between columns of one encoding, else converted.
    void copy(size_t row, const ColumnReader& source, size_t sourceRow) {
        if (source.column() == nullptr) {
            setNull(row);
        } else if (m_column != nullptr) {
            m_column->copyCell(row, *source.column(), sourceRow);
        }
    }

private:
    CKesTableColumn* m_column;
    std::u16string m_utf16;
    std::string m_bytes;
};

/// One writer for each column of `table`.
KES_API std::vector<ColumnWriter> writersOf(CKesTable& table);

}  // namespace kes
