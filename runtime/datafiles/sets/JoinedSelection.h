#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/datafiles/sets/JoinSource.h"
#include "runtime/datafiles/sets/RecordSorter.h"

namespace pardo {

struct JoinOptions {
    /// Each names a file class, or a field of one.
    std::span<const ItemRef> sources;

    /// Also joins the variables of `columnScope` that have a calculation; by default the scope of the first source.
    bool calculatedColumns = false;
    std::optional<ItemScope> columnScope;

    /// Lets only records that are connected to each other form a row, unless the search speaks of that connection.
    bool joinConnected = true;

    /// A row is dropped when all these are as in the row just before it.
    std::span<const ItemRef> distinctColumns;

    std::unique_ptr<SearchSpec> search;  ///< finished, or null
    std::span<const SortField> sortFields;
    bool alwaysSort = false;        ///< makes a selection even where an index gives the order
    std::optional<size_t> maxRows;  ///< that a selection collects
    StepOptions step;               ///< for the walk that collects them
};

/// A cursor over rows made of one record from each of several file classes, and of calculated columns. It runs nested
/// loops and so serves only First and Next, unless it had to be sorted: then also Last and Previous.
class JoinedSelection final : public RecordCursor {
public:
    /// To be opened before anything else; createJoinedSelection() does both.
    JoinedSelection(RecordContext& context, DataFileHandle* dataFile) : RecordCursor(context, dataFile) {}
    DataFileError open(JoinOptions options);

    bool isSorted() const { return m_selection.has_value(); }

private:
    DataFileError move(FindOperation how, StepOptions options) override;

    DataFileError makeSources(const JoinOptions& options);
    DataFileError buildSelection(const JoinOptions& options);
    bool takeIndexOrder(const RecordSorter& sorter);
    DataFileError nextRow(bool first, StepOptions options);
    DataFileError nextSortedRow(FindOperation how, Wait wait);
    DataFileError load(SelectedRow row, Wait wait);
    bool isNewRow();

    std::unique_ptr<SearchSpec> m_search;
    SearchResults m_undecided;
    JoinSources m_sources;
    std::optional<size_t> m_level;  ///< the source to step next; unset until the walk has started
    std::optional<SortedSelection> m_selection;
    std::vector<ItemRef> m_distinctColumns;
    std::vector<Value> m_previousRow;
};

/// There is no cursor after a failure: NoRecordBuffer, NotADataFileClass, TooManyJoinSources, or that of the search or
/// of sorting.
DataFileError createJoinedSelection(RecordContext& context, JoinOptions options, std::unique_ptr<RecordCursor>& cursor);

}  // namespace pardo
