/*
 * Picks the index through which a search can be answered with the fewest records visited.
 * collectCandidates walks the tree of search terms and asks a callback which index, if any, serves
 * each test; bestOf then takes the highest-ranked candidate. The two choosing functions differ in
 * that callback and in the ranking: one serves a record set over a main class, the other a single
 * source of a join, where earlier sources may already have decided some terms.
 */
#include "runtime/datafiles/search/IndexCandidates.h"

#include <algorithm>
#include <functional>

#include "runtime/datafiles/search/Pattern.h"

namespace pardo {
namespace {

using enum SearchOperation;

constexpr size_t kMaxCandidates = 8;

struct Candidate {
    const SearchTerm* term;
    IndexChoice choice;
};
using IndexCandidateList = std::vector<Candidate>;
using ChoiceOf = std::function<std::optional<IndexChoice>(const SearchTerm&)>;

bool hasPrefix(const SearchTerm& term) {
    CountedString scratch;
    // The calculated case is ruled out first, as the pattern's text is read only from a term with
    // a fixed value.
    return !term.isCalculated() && !patternPrefix(term.value->peekText(scratch)).empty();
}

bool boundsItsField(const SearchTerm& term) {
    // Such terms need a common beginning to keep their matches together in the index. A Like whose
    // pattern yields an empty prefix could match anywhere, so it gives no bound; nor does
    // NotEqual, whose matches lie on both sides of a value.
    if (term.operation == Like || term.operation == BeginsWith) {
        return term.type.type == DataType::Character && (term.operation == BeginsWith || hasPrefix(term));
    }
    return term.operation == IsNull || (term.isComparison() && term.operation != NotEqual);
}

/// The terms below a node that every matching record satisfies, or that an "or" offers on the same item.
IndexCandidateList collectCandidates(const SearchSpec& search, int node, const SearchResults& results,
                                     const ChoiceOf& choiceOf) {
    const auto isOpen = [&](int operand) {
        // The kNoNode test must come first, as it keeps a missing operand from being used as a
        // subscript.
        return operand != SearchTerm::kNoNode && results[operand] == Truth::Undecided;
    };
    if (!isOpen(node) || search.terms()[node].negated) return {};
    const SearchTerm& term = search.terms()[node];
    if (term.isTest()) {
        std::optional<IndexChoice> choice = choiceOf(term);
        return choice ? IndexCandidateList{{&term, std::move(*choice)}} : IndexCandidateList{};
    }
    IndexCandidateList left = collectCandidates(search, term.left, results, choiceOf);
    const IndexCandidateList right = collectCandidates(search, term.right, results, choiceOf);
    // "A = 1 or A = 5" keeps the left candidate on A, as both sides limit A. "A = 1 or B = 2"
    // keeps none, since an index on A would miss records that match only through B. If one side is
    // already decided, the open one alone settles the "or", and its candidates are kept as for an
    // "and".
    if (term.operation == Or && isOpen(term.left) && isOpen(term.right)) {
        std::erase_if(left, [&](const Candidate& one) {
            return std::ranges::none_of(
                right, [&](const Candidate& other) { return one.term->item.sameItem(other.term->item); });
        });
    } else {
        // No list exceeds kMaxCandidates: a test gives at most one, an "or" only removes, and this
        // adds no more than fits. With 6 on the left and 5 on the right, 2 are added. So the
        // subtraction cannot wrap.
        left.insert(left.end(), right.begin(), right.begin() + std::min(right.size(), kMaxCandidates - left.size()));
    }
    return left;
}

/// The first candidate of the highest rank.
template <class Rank>
std::optional<IndexChoice> bestOf(const IndexCandidateList& candidates, Rank rank) {
    // max_element returns the first of equals, so the leftmost term in the search wins a tie.
    const auto best = std::ranges::max_element(candidates, {}, [&](const Candidate& one) { return rank(*one.term); });
    return best == candidates.end() ? std::nullopt : std::optional(best->choice);
}

}  // namespace

std::optional<IndexChoice> reachIndex(RecordContext& context, const ItemRef& mainClass, const ItemRef& indexClass,
                                      const FileIndex& index) {
    if (sameClass(mainClass, indexClass)) return IndexChoice{mainClass, index.number()};
    const int connection = context.connectionNumber(mainClass, indexClass);
    return connection == 0 ? std::nullopt : std::optional(IndexChoice{indexClass, index.number(), connection});
}

FileIndex* candidateIndex(RecordContext& context, const SearchTerm& term) {
    const RecordBuffer* buffer = term.item.isEmpty() ? nullptr : context.recordBuffer(term.item);
    if (!buffer || context.findListBinding(term.item)) return nullptr;
    if (term.operation == ChildOf || term.operation == ParentOf) {
        const int connection = context.connectionNumber(term.childClass(), term.parentClass());
        if (connection == 0) return nullptr;
        // Children of one parent lie together under the connection's column in the child class; a
        // parent is found by its own sequence number.
        return buffer->findIndex(term.itemIsChild() ? connectionColumn(connection) : kSequenceNumberColumn);
    }
    if (!boundsItsField(term)) return nullptr;
    return buffer->findIndex(term.item.itemNumber(), {.fromFieldStart = true, .upperCase = false});
}

std::optional<IndexChoice> chooseIndex(RecordContext& context, const SearchSpec& search, const ItemRef& mainClass,
                                       const IndexChoice* walked) {
    IndexCandidateList candidates =
        collectCandidates(search, search.root(), search.newResults(), [&](const SearchTerm& term) {
            const FileIndex* index = term.isCalculated() ? nullptr : candidateIndex(context, term);
            return index ? reachIndex(context, mainClass, term.item, *index) : std::nullopt;
        });
    if (walked) std::erase_if(candidates, [&](const Candidate& one) { return !one.choice.isSameIndex(*walked); });
    return bestOf(candidates, [](const SearchTerm& term) { return term.operation == Equal; });
}

std::optional<IndexChoice> chooseSourceIndex(RecordContext& context, const SearchSpec& search, const ItemRef& fileClass,
                                             const SearchResults& results, int source) {
    const IndexCandidateList candidates =
        collectCandidates(search, search.root(), results, [&](const SearchTerm& term) {
            // The value must come from an earlier source, so that it is known when this source is
            // walked. Calculated terms can therefore serve here, unlike in chooseIndex.
            const bool serves = term.valueSource < source && sameClass(term.item, fileClass);
            const FileIndex* index = serves ? candidateIndex(context, term) : nullptr;
            return index ? std::optional(IndexChoice{fileClass, index->number()}) : std::nullopt;
        });
    return bestOf(candidates,
                  [](const SearchTerm& term) { return std::pair(term.isConnection(), term.operation == Equal); });
}

}  // namespace pardo
