#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/datafiles/search/CalculationTokens.h"
#include "runtime/datafiles/search/SearchTerm.h"
#include "runtime/foundation/lists/RowOrder.h"

namespace pardo {

/// The value of a search term and how it is meant.
struct SearchValue {
    /// A kind for connection terms, whose value is one byte with the number of the other class.
    static constexpr CalculationKind kClassNumber{19};

    Value value;

    /// None takes the value as it is; with any other kind its bytes are a calculation or parameter.
    CalculationKind kind = CalculationKind::None;

    /// The bytes are a calculation whatever the kind, and that of CalculationTrue is taken apart into simple terms.
    bool decompose = false;
};

enum class Truth : uint8_t { Undecided, False, True };

/// What is known of each node of a search. A join carries it from source to source.
using SearchResults = std::vector<Truth>;

/// A compiled search: terms joined by "and" and "or", with brackets and negation; see docs/searches.md. It is built
/// from left to right, from Start to Finish, and then tested against the current records of a context or handed to a
/// record set. Calculations that do not depend on the records are evaluated once, while it is built.
class SearchSpec : public RowFilter {
public:
    static constexpr size_t kMaxEntries = 1023;
    static constexpr int kAllSources = 0;

    /// The search is started.
    SearchSpec() { start(); }

    /// Adds a term, operator or bracket. MalformedSearch where there is no place for it, or TooManySearchTerms; the
    /// search is then as it was.
    DataFileError addTerm(RecordContext& context, SearchOperation operation, const ItemRef& item = {},
                          const SearchValue& value = {});

    /// Adds a connection term by the number of the other class, which need not fit a byte.
    DataFileError addConnection(SearchOperation operation, const ItemRef& item, int32_t otherClass);

    /// Until the next Start, no item counts as constant: for searches over the rows of a list, or calculated columns.
    void calculatePerRecord() { m_perRecord = true; }

    /// Gives the calculations that came without a library this scope.
    void adoptScope(const ItemScope& scope);

    bool matchesRecord(RecordContext& context);

    /// None when the current records match, else Refused. `items` is a record context.
    ErrorCode testSearch(ItemAccess& items) override;

    /// Tests the terms of one source, or all, that `results` does not know yet and that still matter.
    Truth evaluate(RecordContext& context, SearchResults& results, int source = kAllSources) const;
    SearchResults newResults() const { return SearchResults(m_terms.size()); }

    /// Calculates the values that depend on this source and none after it. They hold until the next such call.
    void evaluateForSource(RecordContext& context, int source);

    /// The nodes, in the order of their making. Whoever changes one leaves the shape of the tree alone.
    std::span<SearchTerm> terms() { return m_terms; }
    std::span<const SearchTerm> terms() const { return m_terms; }
    int root() const { return m_root; }

private:
    class Decomposer;

    void start();
    DataFileError addOperator(SearchOperation operation);
    DataFileError openBracket(bool negated);
    DataFileError closeBracket();
    DataFileError enclose();
    DataFileError finish();

    bool isComplete(int node) const;
    int openAncestor() const;
    int appendEntry(SearchTerm term);
    DataFileError attach(int node);
    void link(int parent, int left, int right);
    void pushNegationDown(int node, bool negate);
    Truth evaluateNode(RecordContext& context, int node, SearchResults& results, int source) const;

    SearchTerm makeTerm(RecordContext& context, SearchOperation operation, const ItemRef& item,
                        const SearchValue& value) const;
    bool isConstantCalculation(RecordContext& context, const ItemScope& scope, Calculation calculation) const;

    /// Gives the root of the new nodes, or kNoNode when there is no room for them.
    int addCalculation(RecordContext& context, const ItemScope& scope, Bytes tokens);

    std::vector<SearchTerm> m_terms;
    SearchResults m_results;
    int m_root = 0;
    int m_current = 0;  ///< where the next term or operator goes
    bool m_perRecord = false;
};

}  // namespace pardo
