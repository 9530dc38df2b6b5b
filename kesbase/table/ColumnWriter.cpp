#include "kesbase/table/ColumnWriter.h"

#include "kesbase/foundation/text/Utf.h"

namespace kes {

void ColumnWriter::setUtf8(size_t row, std::string_view text) {
    m_utf16.clear();
    appendUtf8AsUtf16Lossless(text, m_utf16);
    setUtf16(row, m_utf16);
}

bool ColumnWriter::setTextFromUtf8(size_t row, std::string_view text) {
    const Encoding encoding = processEncoding();
    if (!encoding.isAsciiCompatible() || !isAscii(text)) {
        m_bytes.clear();
        if (!transcode(text, Encoding::utf8(), encoding, m_bytes)) return false;
        text = m_bytes;
    }
    setText(row, text);
    return true;
}

std::vector<ColumnWriter> writersOf(CKesTable& table) {
    std::vector<ColumnWriter> writers;
    const size_t columns = table.getColumnCount();
    writers.reserve(columns);
    for (size_t column = 0; column < columns; ++column) writers.emplace_back(table, column);
    return writers;
}

}  // namespace kes
