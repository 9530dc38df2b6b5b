#include "kesbase/table/ColumnReader.h"

#include <cstring>

#include "kesbase/foundation/text/Utf.h"

namespace kes {
namespace {

/// Narrows stored UTF-16, aligned or not, that is all ASCII, as most cells are. False for any other text.
bool narrowAscii(std::string_view stored, std::string& buffer) {
    constexpr unsigned kFirstNonAscii = 0x80;
    const size_t length = stored.size() / sizeof(char16_t);
    if (buffer.size() < length) buffer.resize(length);
    char* out = buffer.data();
    unsigned allBits = 0;
    for (size_t i = 0; i < length; ++i) {
        char16_t unit = 0;
        std::memcpy(&unit, stored.data() + i * sizeof unit, sizeof unit);
        allBits |= unit;
        out[i] = static_cast<char>(unit);
    }
    return allBits < kFirstNonAscii;
}

}  // namespace

std::u16string_view ColumnReader::decode(size_t row) {
    m_utf16.clear();
    if (m_column != nullptr) m_column->decodeStoredText(row, m_utf16);
    return m_utf16;
}

std::string_view ColumnReader::convertToUtf8(size_t row) {
    const std::string_view stored = m_column->getStoredText(row);
    if (stored.empty()) return "";
    if (isUtf16()) {
        if (narrowAscii(stored, m_utf8)) return {m_utf8.data(), stored.size() / sizeof(char16_t)};
    } else {
        const Encoding encoding = m_column->getCellEncoding();
        if (encoding.isAsciiCompatible() && isAscii(stored)) return stored;
        if (encoding.kind() == Encoding::Kind::Utf8 && isValidUtf8(stored)) return stored;
    }
    m_utf8.clear();
    appendUtf16AsUtf8Lossless(utf16(row), m_utf8);
    return m_utf8;
}

std::vector<ColumnReader> readersOf(const CKesTable& table) {
    std::vector<ColumnReader> readers;
    const size_t columns = table.getColumnCount();
    readers.reserve(columns);
    for (size_t column = 0; column < columns; ++column) readers.emplace_back(table, column);
    return readers;
}

}  // namespace kes
