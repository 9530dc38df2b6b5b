#include "base/srcpool/flatfile/CTokenizer.h"

#include <algorithm>

#include "kesbase/foundation/core/KesException.h"

void CTokenizer::init() {
    m_delimiter = " ";
    m_quote.clear();
    m_position = 0;
}

void CTokenizer::assign(std::string_view text) {
    m_text = text;
    init();
}

void CTokenizer::append(std::string_view text) {
    m_text += text;
    init();
}

void CTokenizer::setDelimiter(const char* delimiter) {
    KES_ASSERT_AS(delimiter, "pcDelimiter != NULL");
    if (*delimiter) m_delimiter = delimiter;
}

void CTokenizer::setQuoteCharacter(const char* quote) {
    KES_ASSERT_AS(quote, "pcQuote != NULL");
    m_quote = quote;
}

Piece CTokenizer::getNextToken(bool strip) {
    if (m_position == std::string::npos) return std::nullopt;
    return takeToken(findTokenEnd(), strip);
}

bool CTokenizer::isEnclosed(std::string_view token) const {
    return token.size() >= 2 * m_quote.size() && token.starts_with(m_quote) && token.ends_with(m_quote);
}

bool CTokenizer::isOpen(std::string_view token) const {
    return token.starts_with(m_quote) && !isEnclosed(token);
}

size_t CTokenizer::countQuotes(std::string_view text) const {
    size_t count = 0;
    for (size_t at = text.find(m_quote); at != text.npos; at = text.find(m_quote, at + m_quote.size())) ++count;
    return count;
}

size_t CTokenizer::findTokenEnd() const {
    size_t end = m_text.find(m_delimiter, m_position);
    while (end != std::string::npos && isOpen(tokenUpTo(end))) end = m_text.find(m_delimiter, end + m_delimiter.size());
    return end;
}

std::string_view CTokenizer::tokenUpTo(size_t end) const {
    return std::string_view(m_text).substr(m_position, end - m_position);
}

std::string_view CTokenizer::takeToken(size_t end, bool strip) {
    const std::string_view token = tokenUpTo(end);
    m_position = end == std::string::npos ? end : end + m_delimiter.size();
    return strip && isEnclosed(token) ? token.substr(m_quote.size(), token.size() - 2 * m_quote.size()) : token;
}

Piece CFileTokenizer::nextRecord(bool strip) {
    const size_t end = findRecordEnd();
    if (!m_error.empty()) return std::nullopt;

    const std::string_view record = takeToken(end, strip);
    if (end == std::string::npos) {
        m_atEnd = m_text.empty();
        m_position = m_text.size();
    }
    return record;
}

size_t CFileTokenizer::findRecordEnd() {
    size_t quotes = 0;
    for (size_t line = 0;;) {
        const size_t end = findDelimiter(line);
        if (end == std::string::npos) return end;
        const std::string_view record = tokenUpTo(end);
        if (!isOpen(record)) return end;
        quotes += countQuotes(record.substr(line));
        if (quotes % 2 == 0) return end;
        line = record.size() + m_delimiter.size();
    }
}

/// Searches from an offset into the next record, and reads as far as that takes. Answers a position in the text.
size_t CFileTokenizer::findDelimiter(size_t offset) {
    size_t found = m_text.find(m_delimiter, m_position + offset);
    while (found == std::string::npos) {
        const size_t searched = m_text.size() - m_position;
        if (!fill()) break;
        found = m_text.find(m_delimiter, std::max(offset, searched - std::min(searched, m_delimiter.size() - 1)));
    }
    return found;
}

/// Drops the records that were handed out and appends a block; false when the file gave nothing.
bool CFileTokenizer::fill() {
    constexpr size_t kBlockSize = size_t{1} << 20;
    m_text.erase(0, std::exchange(m_position, 0));
    if (!m_file) {
        m_error = "Invalid filehandle";
        return false;
    }
    const size_t kept = m_text.size();
    m_text.resize(kept + kBlockSize);
    m_text.resize(kept + std::fread(&m_text[kept], 1, kBlockSize, m_file));
    if (std::ferror(m_file)) m_error = "File error";
    std::replace(m_text.begin() + kept, m_text.end(), '\0', m_nulSubstitute);
    return m_text.size() > kept && m_error.empty();
}
