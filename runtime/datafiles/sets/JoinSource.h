#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "runtime/datafiles/search/SearchSpec.h"
#include "runtime/datafiles/sets/RecordCursor.h"
#include "runtime/datafiles/sets/SortedSelection.h"

namespace pardo {

/// One level of the nested loops of a joined selection. For each combination of the sources before it, it is restarted
/// and then stepped through whatever it has that the search does not rule out.
class JoinSource {
public:
    JoinSource(const JoinSource&) = delete;
    JoinSource& operator=(const JoinSource&) = delete;
    virtual ~JoinSource() = default;

    const ItemRef& item() const { return m_item; }
    int number() const { return m_number; }

    /// Whether the item gets its value from this source.
    virtual bool provides(const ItemRef& item) const = 0;

    /// Gives the source its place, from 1, and the join's search, which may be null.
    void enlist(int number, SearchSpec* search) {
        m_number = number;
        m_search = search;
    }

    /// `earlier` is what the sources before this one have decided; it stays unchanged until the next restart.
    void restart(const SearchResults& earlier) {
        m_earlier = &earlier;
        m_firstStep = true;
    }

    /// None when the source has a current record or value, EndOfRecords, UserBreak or a failure.
    virtual DataFileError step(StepOptions options) = 0;

    /// What is decided up to and including this source.
    const SearchResults& results() const { return m_results; }

    /// Becomes current as in a row of a sorted selection, and takes its record off the front of that.
    virtual DataFileError loadFromRow(SelectedRow& row, Wait wait) = 0;

protected:
    JoinSource(RecordContext& context, ItemRef item) : m_context(context), m_item(std::move(item)) {}

    /// Works out the values and terms that this source settles. False when that rules the row out.
    bool passesSearch();

    RecordContext& m_context;
    ItemRef m_item;
    SearchSpec* m_search = nullptr;
    const SearchResults* m_earlier = nullptr;
    int m_number = 0;
    bool m_firstStep = true;

private:
    SearchResults m_results;
};

using JoinSources = std::vector<std::unique_ptr<JoinSource>>;

/// A calculated column. It has one value for each combination of the sources before it, which goes into its variable.
class ColumnSource final : public JoinSource {
public:
    ColumnSource(RecordContext& context, const ItemRef& variable, Calculation calculation)
        : JoinSource(context, variable), m_kind(calculation.kind), m_tokens(calculation.tokens) {}

    Calculation calculation() const { return {m_kind, m_tokens.bytes()}; }

    bool provides(const ItemRef& item) const override { return m_item.sameItem(item); }
    DataFileError step(StepOptions options) override;
    DataFileError loadFromRow(SelectedRow& row, Wait wait) override;

private:
    void assign();

    CalculationKind m_kind;
    MemHandle m_tokens;
};

}  // namespace pardo
