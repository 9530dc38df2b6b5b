#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/table/CKesMemTable.h"

namespace kes {

/// What a plug-in remembers of CKesDatabase::bind(): the table whose rows execute() sends, the table that fetch()
/// fills, and a copy of the mapping of each. The data tables stay the caller's.
///
/// A write mapping has one row for each marker, with the number of its data column in column 0. A read mapping has rows
/// of result column and table column. These numbers count from 1; without a mapping the columns pair up in order.
class KES_API StatementBindings {
public:
    /// The table is bound for reading when a result is open or it has no rows, else for writing. The other binding
    /// stays, and so does the earlier mapping when none is given.
    void bind(CKesMemTable& data, const CKesMemTable* mapping, bool resultIsOpen);
    void clear() { *this = {}; }

    /// Whether an execution has nothing to do because the block bound last has no rows; the write table may be gone by
    /// then. For a query whose values are still unsent, such a block is only the table to fetch into.
    bool sendsNothing(size_t markerCount, bool isQuery) const;
    /// Notes that an execution has taken the rows of the write table.
    void markSent();

    /// Null until one is bound.
    CKesMemTable* readTable() const { return m_readTable; }
    CKesMemTable* writeTable() const { return m_writeTable; }
    CKesMemTable& readMapping() { return m_readMapping; }
    CKesMemTable& writeMapping() { return m_writeMapping; }

    /// The column of the write table, from 0, for each marker. Throws KesException when the mapping names a column that
    /// does not exist, or when there are fewer columns than markers.
    std::vector<size_t> parameterColumns(size_t markerCount);
    /// The column of the read table, from 0, for each result column; none for those that the mapping leaves out. Throws
    /// KesException for a column number below 1.
    std::vector<std::optional<size_t>> resultTargets(size_t resultColumnCount);

private:
    CKesMemTable* m_readTable = nullptr;
    CKesMemTable* m_writeTable = nullptr;
    CKesMemTable m_readMapping;
    CKesMemTable m_writeMapping;
    bool m_hasUnsentRows = false;
    bool m_lastBlockIsEmpty = false;
};

/// The column index that a cell of a mapping names with a number from 1 to `columnCount`; else throws KesException.
KES_API size_t mappedColumn(CKesMemTable& mapping, size_t column, size_t row, size_t columnCount);

}  // namespace kes
