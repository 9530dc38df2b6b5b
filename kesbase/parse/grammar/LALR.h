#pragma once

#include <memory>
#include <span>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/parse/grammar/DFA.h"
#include "kesbase/parse/grammar/GrammarTables.h"
#include "kesbase/parse/grammar/ParseError.h"
#include "kesbase/parse/grammar/ParseTree.h"

/// The parser of a compiled grammar. It runs the LALR table over the scanner's tokens and builds a tree with a
/// Terminal for every token and a NonTerminal for every reduction.
class KES_API LALR {
public:
    /// The tables must outlive the parser.
    explicit LALR(const GrammarTables& tables) : m_tables(tables) {}

    void setTerminalCallback(TerminalCallback callback) { m_onTerminal = callback; }
    void setNonTerminalCallback(NonTerminalCallback callback) { m_onNonTerminal = callback; }
    void setUserData(void* userData) { m_userData = userData; }

    /// The tree, or null when the tokens were not accepted. Null without an error record means that the
    /// tables contradict themselves.
    /// With `trimReductions` a node whose only child is a non-terminal gives way to that child, except at the
    /// root. Without `stopAtError` an unexpected token is recorded and skipped.
    std::unique_ptr<NonTerminal> parse(std::span<const ScanToken> tokens, bool trimReductions, bool stopAtError);

    const std::vector<ParseError>& getErrors() const { return m_errors; }

private:
    const LALRAction* findAction(uint16_t state, uint16_t symbol) const;
    const LALRAction* reduceFor(const ScanToken& token, bool trimReductions);
    void shift(const ScanToken& token, uint16_t target);
    bool reduce(const GrammarRule& rule, bool trimReductions);
    std::unique_ptr<NonTerminal> takeRoot();
    void recordError(const ScanToken& token);

    const GrammarTables& m_tables;
    TerminalCallback m_onTerminal = nullptr;
    NonTerminalCallback m_onNonTerminal = nullptr;
    void* m_userData = nullptr;
    std::vector<ParseError> m_errors;

    std::vector<std::unique_ptr<Symbol>> m_stack;
    const NonTerminal* m_lastReduction = nullptr;
    uint16_t m_state = 0;
    uint32_t m_line = 0;  ///< of the token shifted last
    uint32_t m_column = 0;
};
