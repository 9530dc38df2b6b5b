#include "base/srcpool/flatfile/CSplitter.h"

#include <algorithm>

Piece CSplitter::getNext(size_t length) {
    const std::string_view piece = std::string_view(m_text).substr(m_position, length);
    m_position += piece.size();
    return piece;
}

std::string CSplitter::getAt(size_t start, size_t length) const {
    return m_text.substr(std::min(start, m_text.size()), length);
}

Piece CFileSplitter::getNext(size_t length) {
    return readLine(length) ? CSplitter::getNext(length) : std::nullopt;
}

bool CFileSplitter::readLine(size_t length) {
    if (!m_file || length == 0) {
        m_error = m_file ? "The record length is 0." : "Invalid file handle.";
        return false;
    }
    m_text.resize(length);
    const bool isWhole = std::fread(m_text.data(), 1, length, m_file) == length;
    m_atEnd = std::ungetc(std::getc(m_file), m_file) == EOF;
    if (std::ferror(m_file)) {
        m_error = "File error";
        return false;
    }
    std::replace(m_text.begin(), m_text.end(), '\0', m_nulSubstitute);
    reset();
    return isWhole;
}
