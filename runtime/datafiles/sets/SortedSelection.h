#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/datafiles/client/RecordContext.h"

namespace pardo {

/// A record as a selection remembers it. The number tells it from a later record at the same address.
struct SelectedRecord {
    BlockAddress address;
    int32_t number = 0;

    static SelectedRecord in(const RecordBuffer& buffer) { return {buffer.address(), buffer.sequenceNumber()}; }

    /// No record empties the buffer. So does one that is gone, with RecordNotFound.
    DataFileError loadInto(Operation& operation, RecordBuffer& buffer, Wait wait) const;
};

/// One record of each file class of a cursor.
using SelectedRow = std::span<const SelectedRecord>;

/// The rows that a sorted cursor steps through, fixed when it is opened, and its position among them.
class SortedSelection {
public:
    /// `records` holds row after row as they were collected; `order` lists the rows, from 0.
    SortedSelection(size_t rowWidth, std::vector<SelectedRecord> records, std::vector<uint32_t> order)
        : m_rowWidth(rowWidth), m_records(std::move(records)), m_order(std::move(order)) {}

    /// False behind either end, where Next starts again and Previous stays. The two finds go to the ends.
    bool move(FindOperation how);

    /// After a move that succeeded.
    SelectedRow row() const { return SelectedRow(m_records).subspan(m_order[m_position - 1] * m_rowWidth, m_rowWidth); }

private:
    size_t m_rowWidth;
    std::vector<SelectedRecord> m_records;
    std::vector<uint32_t> m_order;
    size_t m_position = 0;  ///< from 1; 0 is outside
};

}  // namespace pardo
