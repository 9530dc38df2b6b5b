/*
 * Turns the sources of a join into an order of nested loops and shares the search terms out among
 * them. Needs between sources are collected first, in a table that is kept transitive; a need that
 * contradicts the table is dropped, so the order of adding is the order of priority. Sorting by
 * the table gives the nesting, after which sources are numbered from 1 and terms get the numbers
 * at which they can be settled. addJoinTerms has to run before planning, since connection terms
 * produce needs too.
 */
#include "runtime/datafiles/sets/JoinPlanner.h"

#include <algorithm>
#include <numeric>

#include "runtime/datafiles/sets/FileClassSource.h"

namespace pardo {
namespace {

using enum SearchOperation;

// Negated connection terms count as well, so a search that asks for unconnected records of two
// classes gets no contrary term added.
bool mentionsConnection(const SearchSpec& search, const ItemRef& child, const ItemRef& parent) {
    return std::ranges::any_of(search.terms(), [&](const SearchTerm& term) {
        return term.isConnection() && sameClass(term.childClass(), child) && sameClass(term.parentClass(), parent);
    });
}

/// The term holds for the search as a whole, also when that ends in an "or".
DataFileError addJoinTerm(RecordContext& context, std::unique_ptr<SearchSpec>& search, const ItemRef& child,
                          const ItemRef& parent) {
    if (search) {
        // With "a or b" so far, these steps give "(a or b) and", to which the connection is then
        // added.
        for (const SearchOperation operation : {Enclose, CloseBracket, And}) {
            const DataFileError result = search->addTerm(context, operation);
            if (result != DataFileError::None) return result;
        }
    } else {
        search = std::make_unique<SearchSpec>();
    }
    return search->addConnection(ParentOf, {parent.scope(), parent.groupCode(), 1}, child.groupCode());
}

}  // namespace

DataFileError addJoinTerms(RecordContext& context, std::span<const ItemRef> classes,
                           std::unique_ptr<SearchSpec>& search) {
    for (const ItemRef& parent : classes) {
        for (const ItemRef& child : classes) {
            // The search is looked through again for each pair, including terms added in earlier
            // rounds, so a class listed twice does not give the same term twice.
            if (context.connectionNumber(child, parent) == 0 || (search && mentionsConnection(*search, child, parent)))
                continue;
            const DataFileError result = addJoinTerm(context, search, child, parent);
            if (result != DataFileError::None) return result;
        }
    }
    return search ? search->addTerm(context, Finish) : DataFileError::None;
}

void JoinPlanner::planSources(std::span<const SortField> sortFields) {
    addOptionalNeeds();
    for (Position position = 0; position < count(); ++position) {
        if (const auto* column = dynamic_cast<const ColumnSource*>(m_sources[position].get()))
            addColumnNeeds(position, *column);
    }
    // Those needs decide what the rows are, and so go before these, which only save work.
    for (Position position = 0; position < count(); ++position) {
        for (const SearchTerm& term : terms()) addTermNeeds(position, term);
    }
    addSortNeeds(sortFields);

    std::vector<Position> order(m_sources.size());
    std::iota(order.begin(), order.end(), 0);
    sort(order);
    JoinSources ordered;
    for (const Position position : order) {
        ordered.push_back(std::move(m_sources[position]));
        ordered.back()->enlist(static_cast<int>(ordered.size()), m_search);
    }
    // From here on sourceOf answers with nesting positions, which assignToSource relies on; the
    // table of needs still goes by the old ones.
    m_sources = std::move(ordered);
    for (SearchTerm& term : terms()) assignToSource(term);
}

JoinPlanner::Position JoinPlanner::sourceOf(const ItemRef& item) const {
    const ItemRef target = m_context.resolveIndirectItem(item);
    const auto found = std::ranges::find_if(m_sources, [&](const auto& source) { return source->provides(target); });
    return found == m_sources.end() ? kNoSource : static_cast<Position>(found - m_sources.begin());
}

/// A calculation whose items show only as it runs may read any file class.
std::vector<JoinPlanner::Position> JoinPlanner::sourcesReadBy(const ItemScope& scope, Calculation calculation) const {
    std::vector<Position> read;
    if (const std::optional<std::vector<ItemRef>> items = itemsOfCalculation(scope, calculation)) {
        // An item that no source provides is listed as kNoSource, which the callers pass over.
        for (const ItemRef& item : *items) read.push_back(sourceOf(item));
        return read;
    }
    for (Position position = 0; position < count(); ++position) {
        if (dynamic_cast<const FileClassSource*>(m_sources[position].get())) read.push_back(position);
    }
    return read;
}

/// A need that contradicts those before it, directly or through other sources, is dropped.
void JoinPlanner::addNeed(Position later, Position earlier) {
    if (later == kNoSource || earlier == kNoSource || later == earlier || m_needs[earlier][later]) return;
    // Whatever already needs the later source inherits the earlier one with all its needs. If 2
    // needs 1 and 1 now comes to need 0, then 2 gets 0 as well, and a request that 0 come after 2
    // is refused by the check above.
    for (Position position = 0; position < count(); ++position) {
        if (position == later || m_needs[position][later]) (m_needs[position] |= m_needs[earlier]).set(earlier);
    }
}

void JoinPlanner::addOptionalNeeds() {
    const auto fileClassAt = [&](Position position) {
        return position == kNoSource ? nullptr : dynamic_cast<FileClassSource*>(m_sources[position].get());
    };
    for (const SearchTerm& term : terms()) {
        if (term.operation != NoRecord && term.operation != HasRecord) continue;
        if (FileClassSource* source = fileClassAt(sourceOf(term.item))) source->makeOptional();
    }
    // Whether an optional source lacks a record can only be told for a given combination of the
    // others, so it nests inside the file classes that are not optional.
    for (Position later = 0; later < count(); ++later) {
        if (!fileClassAt(later) || !fileClassAt(later)->isOptional()) continue;
        for (Position earlier = 0; earlier < count(); ++earlier) {
            if (fileClassAt(earlier) && !fileClassAt(earlier)->isOptional()) addNeed(later, earlier);
        }
    }
}

void JoinPlanner::addColumnNeeds(Position position, const ColumnSource& column) {
    const std::vector<Position> read = sourcesReadBy(column.item().scope(), column.calculation());
    for (const Position earlier : read) addNeed(position, earlier);
    // A column that builds on its own last value is a running total over whole rows.
    if (std::ranges::count(read, position) == 0) return;
    for (Position earlier = 0; earlier < count(); ++earlier) {
        if (dynamic_cast<const FileClassSource*>(m_sources[earlier].get())) addNeed(position, earlier);
    }
}

void JoinPlanner::addTermNeeds(Position position, const SearchTerm& term) {
    const ItemRef& item = m_sources[position]->item();
    if (!term.isTest() || !(item.itemNumber() == 0 ? sameClass(item, term.item) : item.sameItem(term.item))) return;
    // The child's source goes outside, so that its current record can lead to the parent. Negated
    // connections create no need.
    if (term.operation == ChildOf || term.operation == ParentOf) {
        addNeed(sourceOf(term.parentClass()), sourceOf(term.childClass()));
    } else if (term.isCalculated()) {
        for (const Position earlier : sourcesReadBy(term.item.scope(), term.calculation())) addNeed(position, earlier);
    }
}

void JoinPlanner::addSortNeeds(std::span<const SortField> sortFields) {
    Position earlier = kNoSource;
    // For fields of A, B and A again, B is put after A, and the contrary need from the third field
    // is dropped.
    for (const SortField& field : sortFields) {
        const Position position = sourceOf(field.item);
        addNeed(position, earlier);
        if (position != kNoSource) earlier = position;
    }
}

/// Of two sources that do not need each other, either counts as the earlier.
int JoinPlanner::compare(Position one, Position other) const {
    if (one == other) return 0;
    return m_needs[one][other] ? 1 : -1;
}

/// The comparison is no strict order, so the way of sorting decides how independent sources nest, and with that the
/// order in which applications get unsorted rows.
void JoinPlanner::sort(std::span<Position> order) const {
    if (order.size() <= 1) return;
    // Sources that need the pivot go to the right, others to the left; as needs are transitive,
    // nothing on the left can need anything on the right. Sources 0, 1, 2 without needs come out
    // as 1, 2, 0: the first pass gives 2, 1, 0 and the next swaps 2 and 1.
    const Position pivot = order.front();
    const ptrdiff_t last = std::ssize(order) - 1;
    ptrdiff_t up = 0;
    ptrdiff_t down = last;
    while (up <= down) {
        while (up < last && compare(order[up], pivot) < 0) ++up;
        while (down > 0 && compare(order[down], pivot) > 0) --down;
        if (up <= down) std::swap(order[up++], order[down--]);
    }
    if (up < last && order[up] == pivot) ++up;
    if (down > 0 && order[down] == pivot) --down;
    sort(order.first(down + 1));
    sort(order.subspan(up));
}

/// A term on none of the sources is tested with the first.
void JoinPlanner::assignToSource(SearchTerm& term) const {
    if (!term.isTest()) return;
    // Puts the class that nests deeper on the term's own side, so that the source of its item is
    // the level at which both records are current.
    if (term.isConnection() && sourceOf(term.otherClass) > sourceOf(term.item)) term.exchangeClasses();
    Position latest = kNoSource;
    if (term.isCalculated() && !itemsOfCalculation(term.item.scope(), term.calculation())) {
        latest = count() - 1;  // It may turn out to read a calculated column.
    } else if (term.isCalculated()) {
        for (const Position read : sourcesReadBy(term.item.scope(), term.calculation()))
            latest = std::max(latest, read);
    }
    // Numbers count from 1, and 0 means that the value waits for no source. An item at position 1
    // whose calculation reads position 2 gets 3 for both.
    term.valueSource = latest + 1;
    term.source = std::max({sourceOf(term.item), latest, 0}) + 1;
}

}  // namespace pardo
