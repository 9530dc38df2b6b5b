#include "base/srcpool/flatfile/CFixedFile.h"

Piece CFixedFile::takeField(size_t column, size_t width) {
    if (!getRecord()) return std::nullopt;
    if (takeNewRecord()) m_fields.emplace(std::string(*getRecord()));
    return formatColumn(column, *m_fields->getNext(width));
}

bool CFixedFile::putField(size_t column, std::string_view value) {
    const size_t end = m_outputRecord.size() + definitionOf(column).width;
    m_outputRecord += formatColumn(column, value);
    m_outputRecord.resize(end, ' ');
    return true;
}
