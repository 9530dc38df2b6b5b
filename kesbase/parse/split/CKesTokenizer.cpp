/*
 * Searches m_text for the next delimiter and returns a pointer into m_tokens, an equally long copy
 * in which the token is ended by a null character. Because only the copy is changed, positions
 * agree and the search still sees every delimiter. Changing the text rebuilds the copy and resets
 * delimiter and quote, so these are set afterwards.
 */
#include "kesbase/parse/split/CKesTokenizer.h"

#include <cstring>

#include "kesbase/foundation/core/KesException.h"

bool CKesTokenizer::restart() {
    m_tokens = m_text;
    m_delimiter.assign(1, ' ');
    m_quote.clear();
    m_position = 0;
    return true;
}

bool CKesTokenizer::assign(const char* text) {
    m_text.clear();
    return append(text);
}

bool CKesTokenizer::append(const char* text) {
    return append(text, text != nullptr ? std::strlen(text) : 0);
}

bool CKesTokenizer::append(const char* text, size_t length) {
    if (text != nullptr) m_text.append(text, strnlen(text, length));
    return restart();
}

void CKesTokenizer::setQuoteCharacter(const char* quote) {
    KES_ASSERT_AS(quote != nullptr, "pcQuote != NULL");
    m_quote = quote;
}

bool CKesTokenizer::isEnclosed(std::string_view token) const {
    // The length test keeps a single quote character from serving as both opening and closing
    // quote.
    return token.size() >= 2 * m_quote.size() && token.starts_with(m_quote) && token.ends_with(m_quote);
}

/// The position of the delimiter that ends the first token of `rest`, or npos.
size_t CKesTokenizer::findEnd(std::string_view rest) const {
    // An empty string would be found at 0 each time, and the position would never advance.
    if (m_delimiter.empty()) return std::string::npos;
    const bool quoted = !m_quote.empty() && rest.starts_with(m_quote);
    size_t end = rest.find(m_delimiter);
    // In "a;b";c the first delimiter leaves "a without a closing quote, so the search goes on to
    // the one after b".
    while (quoted && end != std::string::npos && !isEnclosed(rest.substr(0, end))) {
        end = rest.find(m_delimiter, end + m_delimiter.size());
    }
    return end;
}

char* CKesTokenizer::getNextToken(bool strip) {
    if (eos()) return nullptr;
    const size_t start = m_position;
    const std::string_view rest = std::string_view(m_text).substr(start);
    const size_t end = findEnd(rest);
    // After "a;" the position equals the length, which still yields one empty token; npos alone
    // means the end.
    m_position = end == std::string::npos ? end : start + end + m_delimiter.size();

    const std::string_view token = rest.substr(0, end);
    const size_t stripped = strip && isEnclosed(token) ? m_quote.size() : 0;
    // For the last token this may be the index size(), where std::string permits writing a null
    // character.
    m_tokens[start + token.size() - stripped] = '\0';
    return m_tokens.data() + start + stripped;
}
