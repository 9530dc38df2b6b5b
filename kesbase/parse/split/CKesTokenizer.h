#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

/// Cuts the bytes of one text at a delimiter, into C strings. Unlike CKesToken it delivers an empty last token, and a
/// quote counts only at the start of a token, which then runs to the first delimiter that follows a closing quote.
/// One thread at a time.
class KES_API CKesTokenizer {
public:
    CKesTokenizer() { restart(); }
    explicit CKesTokenizer(const KesString& text) : m_text(text.c_str()) { restart(); }

    /// These start again at the beginning of the whole text, with a blank as the delimiter and no quote. Always true.
    bool assign(const char* text);
    bool append(const char* text);
    bool append(const char* text, size_t length);

    /// An empty delimiter never matches.
    void setDelimiter(const KesString& delimiter) { m_delimiter = delimiter.bytes(); }
    /// One or more characters, or none for no quoting. Throws KesException for a null pointer.
    void setQuoteCharacter(const char* quote);

    /// The next token, with `strip` without the quotes that enclose it; null when there is none.
    /// Tokens last until the text is changed.
    char* getNextToken(bool strip = false);
    /// Whether the last token has been taken.
    bool eos() const { return m_position == std::string::npos; }

private:
    bool restart();
    bool isEnclosed(std::string_view token) const;
    size_t findEnd(std::string_view rest) const;

    std::string m_text;
    std::string m_tokens;  ///< a copy of the text, into which terminators are written
    std::string m_delimiter;
    std::string m_quote;
    size_t m_position = 0;
};
