#include "base/srcpool/flatfile/CDelimitedFile.h"

Piece CDelimitedFile::getNext() {
    if (!getRecord()) return std::nullopt;
    if (takeNewRecord()) {
        m_fields.emplace(std::string(*getRecord()));
        m_fields->setDelimiter(m_columnDelimiter.c_str());
        m_fields->setQuoteCharacter(m_quote.c_str());
    }
    const Piece field = m_fields->getNextToken(true);
    return field ? Piece(formatColumn(++m_columnIndex, *field)) : std::nullopt;
}

bool CDelimitedFile::putField(size_t column, std::string_view value) {
    if (column > 1) m_outputRecord += m_columnDelimiter;
    m_outputRecord += formatColumn(column, value);
    return true;
}
