#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/Encoding.h"
#include "kesbase/table/CKesTable.h"
#include "kesbase/table/CKesTableColumn.h"

namespace kes {

/// Reads the cells of one column as views, in the form that the caller wants, whatever the column's encoding.
/// It resolves the column and the process encoding once, through views too; make one for each column at the start of
/// a block:
///
///     auto readers = kes::readersOf(table);
///     for (size_t row = 0; row < table.getRowCount(); ++row)
///         for (auto& reader : readers) send(reader.isNull(row), reader.utf8(row));
///
/// A view points into the cell where it can, else into the reader. It lasts until the next read through this reader or
/// the next change of the column. Null cells and rows past the end read as empty. Native columns and bytes that are not
/// valid in the column's encoding throw. Each thread needs readers of its own.
class KES_API ColumnReader {
public:
    /// A null pointer stands for a column of null cells.
    explicit ColumnReader(const CKesTableColumn* column = nullptr) : m_column(column) {}
    ColumnReader(const CKesTable& table, size_t column) : m_column(table.columnForReading(column)) {}

    /// Moves on to another column and keeps the conversion buffers, for readers that outlive a block.
    void bind(const CKesTable& table, size_t column) { bind(table.columnForReading(column)); }
    void bind(const CKesTableColumn* column) {
        m_column = column;
        m_processEncoding = processEncoding();
    }
    /// Null for a column of null cells.
    const CKesTableColumn* column() const { return m_column; }
    /// Whether the cells hold UTF-16, which makes utf16() the cheaper read.
    bool isUtf16() const { return m_column != nullptr && m_column->getTextForm() == CKesTableColumn::TextForm::Utf16; }

    bool isNull(size_t row) const { return m_column == nullptr || m_column->isNull(row); }

    std::u16string_view utf16(size_t row) {
        if (isUtf16()) {
            const std::string_view stored = m_column->getStoredText(row);
            if (reinterpret_cast<uintptr_t>(stored.data()) % alignof(char16_t) == 0) {
                return {reinterpret_cast<const char16_t*>(stored.data()), stored.size() / sizeof(char16_t)};
            }
        }
        return decode(row);
    }
    /// Unpaired surrogates are treated as kes::toUtf8() treats them.
    std::string_view utf8(size_t row) {
        if (m_column == nullptr) return "";
        std::string_view text;
        return m_column->getAsciiText(row, text, m_processEncoding) ? text : convertToUtf8(row);
    }

private:
    std::string_view convertToUtf8(size_t row);
    std::u16string_view decode(size_t row);

    const CKesTableColumn* m_column;
    Encoding m_processEncoding = processEncoding();
    std::u16string m_utf16;
    std::string m_utf8;
};

/// One reader for each column of `table`.
KES_API std::vector<ColumnReader> readersOf(const CKesTable& table);

}  // namespace kes
