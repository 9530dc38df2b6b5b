#include "kesbase/parse/grammar/LALR.h"

#include <algorithm>
#include <utility>

#include "kesbase/foundation/log/Log.h"

namespace {

Terminal terminalOf(const ScanToken& token) {
    Terminal terminal;
    terminal.name = token.name;
    terminal.image = token.image;
    terminal.symbolIndex = token.symbol;
    terminal.line = token.line;
    terminal.column = token.column;
    return terminal;
}

std::unique_ptr<Symbol> withoutTrimmed(std::unique_ptr<Symbol> node) {
    if (!node->trimmed) return node;
    return std::move(dynamic_cast<NonTerminal&>(*node).children.front());
}

}  // namespace

std::unique_ptr<NonTerminal> LALR::parse(std::span<const ScanToken> tokens, bool trimReductions, bool stopAtError) {
    m_errors.clear();
    m_stack.clear();
    m_lastReduction = nullptr;
    m_line = 0;
    m_column = 0;
    m_state = m_tables.initialLALRState;
    m_stack.push_back(std::make_unique<Symbol>(SymbolClass::NonTerminal));
    m_stack.back()->state = m_state;

    for (const ScanToken& token : tokens) {
        const LALRAction* action = reduceFor(token, trimReductions);
        if (action == nullptr) {
            recordError(token);
            if (stopAtError) return nullptr;
            continue;
        }
        switch (action->action) {
            case LALRActionKind::Shift: shift(token, action->target); break;
            case LALRActionKind::Goto:
                KES_TRACE(5, "Goto: %d", action->target);
                m_state = action->target;
                break;
            case LALRActionKind::Accept: return takeRoot();
            case LALRActionKind::Reduce: return nullptr;
        }
    }
    return nullptr;
}

const LALRAction* LALR::findAction(uint16_t state, uint16_t symbol) const {
    const std::vector<LALRAction>& actions = m_tables.lalrStates[state].actions;
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [symbol](const LALRAction& action) { return action.symbol == symbol; });
    return found == actions.end() ? nullptr : &*found;
}

/// Makes the reductions that the token calls for and gives the action that follows them. That is a reduction
/// only when a damaged table asks for an impossible one, or goes round in a circle.
const LALRAction* LALR::reduceFor(const ScanToken& token, bool trimReductions) {
    size_t reductionsLeft = (m_stack.size() + 1) * m_tables.lalrStates.size();
    const LALRAction* action = findAction(m_state, token.symbol);
    while (action != nullptr && action->action == LALRActionKind::Reduce && reductionsLeft-- > 0 &&
           reduce(m_tables.rules[action->target], trimReductions))
        action = findAction(m_state, token.symbol);
    return action;
}

void LALR::shift(const ScanToken& token, uint16_t target) {
    m_state = target;
    m_line = token.line;
    m_column = token.column;
    auto terminal = std::make_unique<Terminal>(terminalOf(token));
    terminal->state = target;
    if (m_onTerminal != nullptr) m_onTerminal(terminal.get(), m_userData);
    m_stack.push_back(std::move(terminal));
}

bool LALR::reduce(const GrammarRule& rule, bool trimReductions) {
    if (rule.symbols.size() >= m_stack.size()) return false;
    const size_t first = m_stack.size() - rule.symbols.size();
    const LALRAction* next = findAction(m_stack[first - 1]->state, rule.head);
    if (next == nullptr || next->action != LALRActionKind::Goto) return false;
    m_state = next->target;

    auto node = std::make_unique<NonTerminal>();
    node->name = m_tables.symbols[rule.head].name;
    node->symbolIndex = rule.head;
    node->state = m_state;
    node->line = m_line;
    node->column = m_column;
    node->trimmed = trimReductions && rule.symbols.size() == 1 &&
                    m_tables.symbols[rule.symbols.front()].kind == SymbolKind::NonTerminal;
    for (size_t i = first; i < m_stack.size(); ++i) node->children.push_back(withoutTrimmed(std::move(m_stack[i])));
    m_stack.resize(first);

    m_lastReduction = node.get();
    if (m_onNonTerminal != nullptr) m_onNonTerminal(node.get(), m_userData);
    m_stack.push_back(std::move(node));
    return true;
}

std::unique_ptr<NonTerminal> LALR::takeRoot() {
    if (m_stack.back().get() != m_lastReduction) return nullptr;
    return std::unique_ptr<NonTerminal>(dynamic_cast<NonTerminal*>(m_stack.back().release()));
}

void LALR::recordError(const ScanToken& token) {
    ParseError& error = m_errors.emplace_back();
    error.line = token.line;
    error.column = token.column;
    error.lastTerminal = terminalOf(token);
    if (m_lastReduction != nullptr) error.lastReduction.emplace(*m_lastReduction);
    for (auto symbol = m_stack.rbegin(); symbol != m_stack.rend(); ++symbol) error.traceback.emplace_back(**symbol);
    for (const LALRAction& action : m_tables.lalrStates[m_state].actions) {
        const SymbolEntry& symbol = m_tables.symbols[action.symbol];
        if (symbol.kind == SymbolKind::Terminal) error.expected.push_back(symbol.name);
    }
}
