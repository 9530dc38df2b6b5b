#include "kesbase/parse/grammar/DFA.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "kesbase/foundation/log/Log.h"

bool DFA::scan(std::u16string_view text) {
    m_tokens.clear();
    m_errors.clear();
    m_rest = text;
    m_line = 1;
    m_column = 1;
    m_inBlockComment = false;

    do {
        const Match match = matchFront();
        if (match.length > 0 && match.state->accepting)
            take(match);
        else if (m_inBlockComment)
            advance(1);
        else
            return fail(ParseErrorValue::NoTokenMatches);
    } while (!m_rest.empty());

    if (m_inBlockComment) return fail(ParseErrorValue::CommentNotClosed);
    m_tokens.push_back({u"EOF", u"EOF", GrammarTables::kEndOfInputSymbol, m_line, m_column});
    return true;
}

DFA::Match DFA::matchFront() const {
    Match match{0, &m_tables.dfaStates[m_tables.initialDFAState]};
    for (const char16_t character : m_rest) {
        const DFAState* next = follow(*match.state, character);
        if (next == nullptr) break;
        match = {match.length + 1, next};
    }
    return match;
}

const DFAState* DFA::follow(const DFAState& state, char16_t character) const {
    const auto wanted = m_tables.caseSensitive ? character : static_cast<char16_t>(u_tolower(character));
    for (const DFAEdge& edge : state.edges) {
        const std::u16string& characters = m_tables.characterSets[edge.characterSet];
        if (std::binary_search(characters.begin(), characters.end(), wanted)) return &m_tables.dfaStates[edge.target];
    }
    return nullptr;
}

void DFA::take(const Match& match) {
    const uint16_t index = match.state->acceptSymbol;
    const SymbolEntry& symbol = m_tables.symbols[index];
    size_t length = match.length;
    switch (symbol.kind) {
        case SymbolKind::Terminal:
            if (!m_inBlockComment)
                m_tokens.push_back({symbol.name, std::u16string(m_rest.substr(0, length)), index, m_line, m_column});
            break;
        case SymbolKind::EndOfInput: KES_TRACE(5, "EOF SYMBOL"); break;
        case SymbolKind::CommentStart: m_inBlockComment = true; break;
        case SymbolKind::CommentEnd: m_inBlockComment = false; break;
        case SymbolKind::CommentLine: length = std::min(m_rest.find(u'\n', length), m_rest.size()); break;
        default: break;
    }
    advance(length);
}

void DFA::advance(size_t length) {
    for (const char16_t character : m_rest.substr(0, length)) {
        if (character == u'\n') {
            ++m_line;
            m_column = 0;
        }
        ++m_column;
    }
    m_rest.remove_prefix(length);
}

bool DFA::fail(ParseErrorValue value) {
    ParseError& error = m_errors.emplace_back();
    error.type = ParseErrorType::Scanner;
    error.value = value;
    error.line = m_line;
    error.column = m_column;
    return false;
}
