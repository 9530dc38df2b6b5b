#pragma once

#include <cstddef>
#include <string_view>

#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/ColumnWriter.h"

namespace QRNClasses {

/// Writes UTF-16 texts into the cells of a column. A column in the process encoding stays in it for as long as that can
/// express them, because not every database session takes Unicode columns.
class CellWriter {
public:
    /// With `asUnicode` the column becomes Unicode in any case.
    CellWriter(CKesMemTable& table, size_t column, bool asUnicode = false);

    void setText(size_t row, std::u16string_view text);
    void setNull(size_t row) { m_writer.setNull(row); }

private:
    kes::ColumnWriter m_writer;
    bool m_isNarrow;
};

}  // namespace QRNClasses
