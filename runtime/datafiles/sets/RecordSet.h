#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/datafiles/search/IndexWalk.h"
#include "runtime/datafiles/sets/RecordSorter.h"

namespace pardo {

struct RecordSetOptions {
    /// The field whose index gives the order, of the class or of a parent class. Without one, a search may choose an
    /// index; otherwise the records come in the order of their numbers.
    ItemRef indexField;

    /// Only the records whose key equals that of the fields when the walk starts, with AtOrAfter or LastEqual.
    bool equalKey = false;

    std::unique_ptr<SearchSpec> search;  ///< finished, or null
    std::span<const SortField> sortFields;
    StepOptions step;  ///< for the walk that collects what is to be sorted
};

/// A cursor over the records of one file class, the main class. With each record it also loads that record's parents.
///
/// It walks an index of the class, or one of a parent class and for each parent its children, and goes on from whatever
/// record is current, so that it sees changes. When no index has the order of its sort fields, it steps through a
/// selection that was sorted when it was opened.
class RecordSet final : public RecordCursor {
public:
    /// To be opened before anything else; createRecordSet() does both.
    RecordSet(RecordContext& context, const ItemRef& mainClass);
    DataFileError open(RecordSetOptions options);

    bool isSorted() const { return m_selection.has_value(); }

private:
    /// What one step works with. Between steps any of it may go.
    struct Walk {
        RecordBuffer* main = nullptr;
        RecordBuffer* indexed = nullptr;  ///< the main buffer, or the parent's
        FileIndex* index = nullptr;
        bool backward = false;
        StepOptions options;
    };

    DataFileError move(FindOperation how, StepOptions options) override;

    DataFileError useIndexOf(const ItemRef& field);
    DataFileError buildSelection(std::span<const SortField> fields, StepOptions options);
    bool takeIndexOrder(const RecordSorter& sorter, const RecordBuffer& main);
    DataFileError load(SelectedRow row, Wait wait);

    DataFileError step(FindOperation how, StepOptions options);
    DataFileError prepare(Walk& walk);
    bool takeKeptBuffers(Walk& walk);
    DataFileError start(Walk& walk, FindOperation how);
    DataFileError walkOn(const Walk& walk);
    DataFileError takeIndexedRecord(const Walk& walk);
    DataFileError findChild(const Walk& walk, int32_t parentNumber, bool first);
    DataFileError acceptRecord(RecordBuffer& main, Wait wait);
    DataFileError loadConnectedRecords(RecordBuffer& main, Wait wait);

    /// The buffers that the last step found, kept while no buffer or class has come or gone since (item_places).
    struct KeptBuffers {
        uint64_t changeCount = 0;
        RecordBuffer* main = nullptr;
        RecordBuffer* indexed = nullptr;
    };

    ItemRef m_mainClass;
    KeptBuffers m_kept;
    std::vector<Connection> m_connections;
    IndexChoice m_index;
    std::optional<IndexWalk> m_indexWalk;
    std::unique_ptr<SearchSpec> m_search;
    std::optional<SortedSelection> m_selection;
    bool m_equalKey = false;
    bool m_reverse = false;
    bool m_searchUsesIndex = false;
};

/// There is no cursor after a failure: NoRecordBuffer, NotADataFileClass, NoSuchIndex, or that of sorting.
DataFileError createRecordSet(RecordContext& context, const ItemRef& mainClass, RecordSetOptions options,
                              std::unique_ptr<RecordCursor>& cursor);

}  // namespace pardo
