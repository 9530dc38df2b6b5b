#pragma once

#include <bitset>
#include <span>
#include <vector>

#include "runtime/datafiles/indexes/ListSortOrder.h"
#include "runtime/datafiles/sets/JoinSource.h"

namespace pardo {

/// Decides how the sources of a join nest: each comes after those whose records it needs, or whose records let it jump
/// through an index. It then gives every term of the search to the first source at which it can be decided.
class JoinPlanner {
public:
    static constexpr size_t kMaxSources = 255;

    /// `search` may be null.
    JoinPlanner(RecordContext& context, JoinSources& sources, SearchSpec* search)
        : m_context(context), m_sources(sources), m_search(search), m_needs(sources.size()) {}

    /// Reorders the sources and enlists them.
    void planSources(std::span<const SortField> sortFields);

private:
    /// Sources are known by their position, from 0.
    using Position = int;
    static constexpr Position kNoSource = -1;

    Position count() const { return static_cast<Position>(m_sources.size()); }
    Position sourceOf(const ItemRef& item) const;
    std::vector<Position> sourcesReadBy(const ItemScope& scope, Calculation calculation) const;
    std::span<SearchTerm> terms() const { return m_search ? m_search->terms() : std::span<SearchTerm>(); }

    void addNeed(Position later, Position earlier);
    void addOptionalNeeds();
    void addColumnNeeds(Position position, const ColumnSource& column);
    void addTermNeeds(Position position, const SearchTerm& term);
    void addSortNeeds(std::span<const SortField> sortFields);
    int compare(Position one, Position other) const;
    void sort(std::span<Position> order) const;
    void assignToSource(SearchTerm& term) const;

    RecordContext& m_context;
    JoinSources& m_sources;
    SearchSpec* m_search;
    std::vector<std::bitset<kMaxSources>> m_needs;  ///< for each source, all that must come before it
};

/// Adds a term for each connection between two of the classes that the search does not mention yet, making a search if
/// there is none.
DataFileError addJoinTerms(RecordContext& context, std::span<const ItemRef> classes,
                           std::unique_ptr<SearchSpec>& search);

}  // namespace pardo
