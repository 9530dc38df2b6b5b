/*
 * Tries the process encoding first and, from the first text that it cannot take, writes UTF-16 for
 * the rest of the writer's life.
 */
#include "tessnode/components/rows/CellWriter.h"

#include "kesbase/foundation/text/Utf.h"

namespace QRNClasses {

CellWriter::CellWriter(CKesMemTable& table, size_t column, bool asUnicode)
    : m_writer(table, column),
      m_isNarrow(!asUnicode && table.column(column)->getTextForm() == CKesTableColumn::TextForm::Process) {}

void CellWriter::setText(size_t row, std::u16string_view text) {
    // The && skips the narrow attempt once one has failed.
    m_isNarrow = m_isNarrow && m_writer.setTextFromUtf8(row, kes::toUtf8(text));
    if (!m_isNarrow) m_writer.setUtf16(row, text);
}

}  // namespace QRNClasses
