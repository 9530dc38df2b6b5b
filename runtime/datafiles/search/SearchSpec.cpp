/*
 * Builds a search from left to right as a binary tree in one vector, whose nodes name each other
 * by index, and evaluates it with three truth values. Terms and operators go in at the current
 * node, which moves down into brackets and tighter operators and back out when a bracket closes.
 * Finish then pushes negation from the root down to the terms. Evaluation also starts at the root
 * and keeps its result for each node it visits, so that a join can go on where an earlier source
 * left a node undecided.
 */
#include "runtime/datafiles/search/SearchSpec.h"

namespace pardo {
namespace {

using enum SearchOperation;

constexpr int kNoNode = SearchTerm::kNoNode;

Truth truthOf(bool holds) {
    return holds ? Truth::True : Truth::False;
}

}  // namespace

void SearchSpec::start() {
    m_terms.assign(1, {});
    m_root = m_current = 0;
    m_perRecord = false;
}

DataFileError SearchSpec::addTerm(RecordContext& context, SearchOperation operation, const ItemRef& item,
                                  const SearchValue& value) {
    switch (operation) {
        case And:
        case Or: return addOperator(operation);
        case OpenBracket:
        case OpenNegatedBracket: return openBracket(operation == OpenNegatedBracket);
        case CloseBracket: return closeBracket();
        case Enclose: return enclose();
        case Finish: return finish();
        case Placeholder: return DataFileError::MalformedSearch;
        case Start: start(); return DataFileError::None;
        default: break;
    }
    const bool decomposes = operation == CalculationTrue && value.decompose &&
                            (value.kind == CalculationKind::None || value.kind == CalculationKind::Tokens);
    const size_t entries = m_terms.size();
    const DataFileError result = attach(decomposes ? addCalculation(context, item.scope(), value.value.bytes())
                                                   : appendEntry(makeTerm(context, operation, item, value)));
    // Drops the nodes of a calculation that ran out of room as well as those that found no place.
    // The tree does not refer to them yet, since attach() links on success alone.
    if (result != DataFileError::None) m_terms.resize(entries);
    return result;
}

DataFileError SearchSpec::addConnection(SearchOperation operation, const ItemRef& item, int32_t otherClass) {
    // Checked before the entry is made, so that a refusal leaves nothing to take back.
    if (isComplete(m_current)) return DataFileError::MalformedSearch;
    return attach(appendEntry({.operation = operation, .item = item, .otherClass = {item.scope(), otherClass, 0}}));
}

// A placeholder is complete with one operand, an operator with two. Terms need an incomplete node
// and operators a complete one, which makes the two alternate.
bool SearchSpec::isComplete(int node) const {
    const SearchTerm& term = m_terms[node];
    return term.left != kNoNode && (term.operation == Placeholder || term.right != kNoNode);
}

// The limit counts operators, brackets and the root too. Appending may move the vector, so callers
// hold indices across it, not references.
int SearchSpec::appendEntry(SearchTerm term) {
    if (m_terms.size() == kMaxEntries) return kNoNode;
    m_terms.push_back(std::move(term));
    return static_cast<int>(m_terms.size()) - 1;
}

void SearchSpec::link(int parent, int left, int right) {
    m_terms[parent].left = left;
    m_terms[parent].right = right;
    for (const int operand : {left, right}) {
        if (operand != kNoNode) m_terms[operand].parent = parent;
    }
}

/// Makes a node that was just appended the next operand.
DataFileError SearchSpec::attach(int node) {
    if (node == kNoNode) return DataFileError::TooManySearchTerms;
    if (isComplete(m_current)) return DataFileError::MalformedSearch;
    const int left = m_terms[m_current].left;
    left == kNoNode ? link(m_current, node, kNoNode) : link(m_current, left, node);
    return DataFileError::None;
}

DataFileError SearchSpec::addOperator(SearchOperation operation) {
    if (!isComplete(m_current)) return DataFileError::MalformedSearch;
    const SearchOperation earlier = m_terms[m_current].operation;
    const int left = m_terms[m_current].left;
    const int right = m_terms[m_current].right;
    if (earlier == Placeholder) {
        m_terms[m_current].operation = operation;
        return DataFileError::None;
    }
    // In "a or b and c" the new "and" takes over b, stands in its place under the "or" and waits
    // for c. Otherwise the new node takes both operands with their operator, and the current node
    // keeps its index, so that its parent, negation and bracket mark need no change: "a and b or
    // c" gives "(a and b) or c".
    const bool bindsTighter = earlier == Or && operation == And;
    const int added = appendEntry({.operation = bindsTighter ? And : earlier});
    if (added == kNoNode) return DataFileError::TooManySearchTerms;
    if (bindsTighter) {
        link(added, right, kNoNode);
        link(m_current, left, added);
        m_current = added;
    } else {
        link(added, left, right);
        link(m_current, added, kNoNode);
        m_terms[m_current].operation = operation;
    }
    return DataFileError::None;
}

DataFileError SearchSpec::openBracket(bool negated) {
    if (isComplete(m_current)) return DataFileError::MalformedSearch;
    const int bracket = appendEntry({.negated = negated});
    if (const DataFileError result = attach(bracket); result != DataFileError::None) return result;
    // The mark goes on the node around the bracket, because that is where building goes on after
    // the bracket closes.
    m_terms[m_current].bracketOpen = true;
    m_current = bracket;
    return DataFileError::None;
}

// Climbs as far as needed, because a tighter operator may have moved the current node below the
// bracket's own node.
int SearchSpec::openAncestor() const {
    int node = m_terms[m_current].parent;
    while (node != kNoNode && !m_terms[node].bracketOpen) node = m_terms[node].parent;
    return node;
}

DataFileError SearchSpec::closeBracket() {
    const int outside = openAncestor();
    if (!isComplete(m_current) || outside == kNoNode) return DataFileError::MalformedSearch;
    m_terms[outside].bracketOpen = false;
    m_current = outside;
    return DataFileError::None;
}

// Puts what is built so far into a bracket that is still open: Enclose after "a or b", then
// CloseBracket and "and c", gives "(a or b) and c". The current node stays inside until the
// bracket closes.
DataFileError SearchSpec::enclose() {
    const int outside = appendEntry({.bracketOpen = true});
    if (outside == kNoNode) return DataFileError::TooManySearchTerms;
    link(outside, m_root, kNoNode);
    m_root = outside;
    return DataFileError::None;
}

DataFileError SearchSpec::finish() {
    if (!isComplete(m_current) || openAncestor() != kNoNode) return DataFileError::MalformedSearch;
    pushNegationDown(m_root, false);
    return DataFileError::None;
}

/// Only terms without a complement stay negated, so that every other can be served by an index.
void SearchSpec::pushNegationDown(int node, bool negate) {
    if (node == kNoNode) return;
    SearchTerm& term = m_terms[node];
    // Two negations cancel. "not (a = 1 or b > 2)" becomes "a <> 1 and b <= 2": the operator
    // changes along with its operands.
    negate = negate != term.negated;
    const std::optional<SearchOperation> complement = complementOf(term.operation);
    if (negate && complement) term.operation = *complement;
    term.negated = negate && !complement && term.left == kNoNode;
    pushNegationDown(term.left, negate);
    pushNegationDown(term.right, negate);
}

void SearchSpec::adoptScope(const ItemScope& scope) {
    for (SearchTerm& term : m_terms) {
        if (term.isCalculated() && !term.item.scope().library) term.item.setScope(scope);
    }
}

bool SearchSpec::matchesRecord(RecordContext& context) {
    m_results.assign(m_terms.size(), Truth::Undecided);
    return evaluate(context, m_results) == Truth::True;
}

ErrorCode SearchSpec::testSearch(ItemAccess& items) {
    return matchesRecord(dynamic_cast<RecordContext&>(items)) ? ErrorCode::None : ErrorCode::Refused;
}

Truth SearchSpec::evaluate(RecordContext& context, SearchResults& results, int source) const {
    return evaluateNode(context, m_root, results, source);
}

Truth SearchSpec::evaluateNode(RecordContext& context, int node, SearchResults& results, int source) const {
    if (results[node] != Truth::Undecided) return results[node];
    const SearchTerm& term = m_terms[node];
    Truth truth = Truth::Undecided;
    if (term.isTest()) {
        if (source == kAllSources || source == term.source) truth = truthOf(term.matches(context));
    } else if (term.left != kNoNode) {
        truth = evaluateNode(context, term.left, results, source);
        const Truth decisive = truthOf(term.operation == Or);
        if (term.right != kNoNode && truth != decisive) {
            const Truth right = evaluateNode(context, term.right, results, source);
            // With the left side undecided, the right one counts only if it is decisive: undecided
            // and false is false, but undecided and true stays undecided until a later source.
            if (right == decisive || truth != Truth::Undecided) truth = right;
        }
    }
    if (term.negated && truth != Truth::Undecided) truth = truthOf(truth == Truth::False);
    return results[node] = truth;
}

void SearchSpec::evaluateForSource(RecordContext& context, int source) {
    for (SearchTerm& term : m_terms) {
        // With the value set, matches() need not calculate it again for each record, and a
        // comparison gets its key form here.
        if (term.isCalculated() && term.valueSource == source) term.setValue(term.calculate(context));
    }
}

}  // namespace pardo
