#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "runtime/datafiles/indexes/ListSortOrder.h"
#include "runtime/datafiles/search/IndexCandidates.h"
#include "runtime/datafiles/sets/RecordCursor.h"
#include "runtime/datafiles/sets/SortedSelection.h"

namespace pardo {

/// Puts the rows of a cursor into the order of a list of sort fields, or finds the index that has that order already.
/// Keys are kept in memory as far as it goes; the rows beyond are read again whenever they are compared. Rows with
/// equal keys stay in the order in which they came. A sorter lasts only while its cursor is being opened.
class RecordSorter {
public:
    /// Up to this many records, sorting what a search finds through its index beats walking another index.
    static constexpr uint32_t kSmallClass = 5000;

    /// What the sorter needs of a cursor.
    struct Rows {
        /// The buffers that hold the records of a row.
        std::vector<const RecordBuffer*> buffers;
        /// Makes the first or the next row current; EndOfRecords behind the last.
        std::function<DataFileError(bool first)> step;
        /// Makes a row current again.
        std::function<void(SelectedRow)> load;
        /// The rest is not collected.
        std::optional<size_t> limit;
    };

    /// Fields that name nothing are left out, and so is whatever exceeds nine fields or 500 bytes.
    RecordSorter(RecordContext& context, std::span<const SortField> fields, StepOptions options);

    bool hasKey() const { return !m_key.parts().empty(); }
    bool isDescending() const { return m_key.partAttributes(1).descending; }

    /// An index of the class or of one of its parents that has this order, backwards if isDescending().
    std::optional<IndexChoice> indexGivingOrder(const ItemRef& mainClass) const;

    /// Collects the rows and sorts them, with progress in the working message. UserBreak also when there is no memory
    /// even for their addresses, which is shown as an alert.
    DataFileError sort(const Rows& rows, std::optional<SortedSelection>& selection);

private:
    void addField(const SortField& field, bool isLast);
    DataFileError collect(const Rows& rows);
    bool addRow(const Rows& rows, uint64_t memory);
    const uint8_t* keyOf(const Rows& rows, uint32_t row, std::vector<uint8_t>& scratch);
    void countComparison();

    RecordContext& m_context;
    StepOptions m_options;
    KeyDescriptor m_key;
    ItemRef m_firstField;
    RowValue m_noRow;  ///< every part has a row or a calculation of its own
    std::vector<SelectedRecord> m_records;
    std::vector<uint8_t> m_keys;  ///< of the first rows
    uint32_t m_rowCount = 0;
    uint32_t m_keyCount = 0;
    uint32_t m_comparisons = 0;
};

}  // namespace pardo
