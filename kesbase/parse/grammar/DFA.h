#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/parse/grammar/GrammarTables.h"
#include "kesbase/parse/grammar/ParseError.h"

/// One token of a scanned text. Lines and columns count from 1.
struct ScanToken {
    std::u16string name;   ///< of its symbol
    std::u16string image;  ///< the characters as they stand in the text
    uint16_t symbol = 0;
    uint32_t line = 0;
    uint32_t column = 0;
};

/// The scanner of a compiled grammar. It cuts a text into the longest runs that the grammar's automaton
/// follows, drops whitespace and comments, and ends the list with an "EOF" token.
class KES_API DFA {
public:
    /// The tables must outlive the scanner.
    explicit DFA(const GrammarTables& tables) : m_tables(tables) {}

    /// Replaces the tokens and errors of the last scan. The first error ends the scan with false; the tokens
    /// before it stay. An empty text is an error.
    bool scan(std::u16string_view text);

    const std::vector<ScanToken>& getTokens() const { return m_tokens; }
    const std::vector<ParseError>& getErrors() const { return m_errors; }

private:
    struct Match {
        size_t length = 0;
        const DFAState* state = nullptr;
    };

    Match matchFront() const;
    const DFAState* follow(const DFAState& state, char16_t character) const;
    void take(const Match& match);
    void advance(size_t length);
    bool fail(ParseErrorValue value);

    const GrammarTables& m_tables;
    std::vector<ScanToken> m_tokens;
    std::vector<ParseError> m_errors;

    std::u16string_view m_rest;
    uint32_t m_line = 1;
    uint32_t m_column = 1;
    bool m_inBlockComment = false;
};
