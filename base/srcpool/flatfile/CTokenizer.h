#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "base/srcpool/flatfile/CSplitter.h"

/// Cuts a byte text at a delimiter, which is one blank at first. A token that begins with the quote runs on to a
/// delimiter that has the quote before it. Quotes inside a token have no meaning, and a text that ends with the
/// delimiter has an empty last token.
class CTokenizer {
public:
    explicit CTokenizer(std::string text = {}) : m_text(std::move(text)) {}
    virtual ~CTokenizer() = default;

    /// Back to the start of the text, to the first delimiter and to no quote. So do assign() and append().
    void init();
    void assign(std::string_view text);
    void append(std::string_view text);
    /// An empty delimiter changes nothing; an empty quote is none. Both throw KesException for a null pointer.
    void setDelimiter(const char* delimiter);
    void setQuoteCharacter(const char* quote);

    /// With `strip`, a token that is enclosed in quotes comes without them.
    Piece getNextToken(bool strip);
    virtual bool eos() const { return m_position == std::string::npos; }

protected:
    /// Whether it begins with the quote and does not end with another.
    bool isOpen(std::string_view token) const;
    /// There must be a quote.
    size_t countQuotes(std::string_view text) const;
    std::string_view tokenUpTo(size_t end) const;
    std::string_view takeToken(size_t end, bool strip);

    std::string m_text;
    std::string m_delimiter = " ";
    size_t m_position = 0;

private:
    bool isEnclosed(std::string_view token) const;
    /// The delimiter that ends the next token; npos when there is none.
    size_t findTokenEnd() const;

    std::string m_quote;
};

/// Cuts a file, which stays the caller's, into records of any length. A record that begins with the quote also ends
/// at a delimiter before which all quotes are paired, as in `'a';1`.
class CFileTokenizer final : public CTokenizer {
public:
    explicit CFileTokenizer(std::FILE* file) : m_file(file) {}

    /// What zero bytes are replaced by; without one they stay.
    void setNulSubstitute(char substitute) { m_nulSubstitute = substitute; }
    /// After the last record comes an empty one, and only then is eos() true. None after a failure, which leaves an
    /// error text.
    Piece nextRecord(bool strip);
    bool eos() const override { return m_atEnd; }
    const std::string& getLastError() const { return m_error; }

private:
    size_t findRecordEnd();
    size_t findDelimiter(size_t offset);
    bool fill();

    std::FILE* m_file;
    char m_nulSubstitute = '\0';
    bool m_atEnd = false;
    std::string m_error;
};
