#pragma once

#include "runtime/foundation/rows/PackedCell.h"

namespace pardo {

/// A place among the cells of a packed row that only moves forwards and remembers nothing, which is the cheapest way
/// to read a row once. It gets lost at a run, at the end and where the row is damaged; rest() is empty from then on,
/// and the columns that are left have to be asked of a PackedRow. The bytes must outlive it unchanged.
class CellCursor {
public:
    /// A cursor that is lost.
    CellCursor() = default;
    /// At column 1 of a row in the ordinary layout.
    explicit CellCursor(Bytes row) {
        if (row.empty() || row.front() + size_t{1} >= row.size()) return;
        m_next = row.data() + row.front() + 1;
        m_end = &row.back();
    }

    int column() const { return m_column; }
    /// The cells from that column on, without the end tag.
    Bytes rest() const { return {m_next, m_end}; }

    /// Moves past a cell whose size, which lies within rest(), is known.
    void advance(size_t size) {
        m_next += size;
        ++m_column;
    }
    [[gnu::always_inline]] void skipCell() { advance(distanceToNextCell(rest())); }
    /// False when the cursor is past the column, or is lost.
    bool moveTo(int column) {
        while (m_column < column && m_next != m_end) skipCell();
        return m_column == column && m_next != m_end;
    }

private:
    /// All of the bytes unless they start with a cell of one column.
    static size_t distanceToNextCell(Bytes cells);

    const uint8_t* m_next = nullptr;
    const uint8_t* m_end = nullptr;
    int m_column = 1;
};

}  // namespace pardo
