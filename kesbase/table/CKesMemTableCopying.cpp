// Copying into a memory table: whole tables, rows, metadata and raw columns.

#include <algorithm>

#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/Checks.h"
#include "kesbase/table/ColumnWriter.h"

namespace {

const CKesTable& required(const CKesTable* source) {
    KES_TABLE_ASSERT(source != nullptr, "p_pTable != NULL");
    return *source;
}

const CKesMemTable* asMemTable(const CKesTable* source) {
    return dynamic_cast<const CKesMemTable*>(&required(source));
}

/// Unlike CKesTableColumn::append(), this refuses a value that exceeds the target's maximum width.
void appendUncut(CKesTableColumn& target, const CKesTableColumn& source, size_t rows) {
    // Without a maximum nothing can be cut, so the whole column goes in one step. Otherwise the
    // cells go through copyCell(), which has each value checked.
    if (target.getMaxWidth() == 0) return target.append(source, rows);
    const size_t first = target.getRowCount();
    for (size_t row = 0; row < rows; ++row) target.copyCell(first + row, source, row);
}

}  // namespace

void CKesMemTable::assign(const CKesTable* source) {
    if (source == this) return;
    const CKesMemTable* table = asMemTable(source);
    if (table == nullptr) {
        // assignByInterface() empties this table first, so a source that shows this table's own
        // columns is copied into a separate table beforehand.
        if (!holdsCellsOf(*source)) return assignByInterface(*source);
        return assignByInterface(CKesMemTable(source));
    }
    setPhysName(table->m_physName);
    setLogName(table->m_logName);
    setColumnCount(table->m_columns.size());
    for (size_t column = 0; column < m_columns.size(); ++column) existing(column).assign(&table->existing(column));
    // Taken from the table and not from its columns, which may hold fewer rows.
    m_rowCount = table->m_rowCount;
}

/// Whether `source` shows any of this table's columns, so that emptying this table would empty it too.
bool CKesMemTable::holdsCellsOf(const CKesTable& source) const {
    for (size_t column = 0; column < source.getColumnCount(); ++column) {
        if (const CKesTableColumn* shown = source.columnForReading(column)) {
            return std::ranges::find(m_columns, shown, &Slot::column) != m_columns.end();
        }
    }
    return false;
}

void CKesMemTable::assignByInterface(const CKesTable& source) {
    resizeTable(source.getColumnCount(), 0);
    for (size_t column = 0; column < m_columns.size(); ++column) {
        // The types come before the cells, because appendTable() converts to the encoding that the
        // column has by then.
        copyColumnTypes(source, column);
        setColLogName(column, source.getColLogName(column));
        setColPhysName(column, source.getColPhysName(column));
    }
    appendTable(&source);
}

void CKesMemTable::copyColumnTypes(const CKesTable& source, size_t column) {
    setLogDataType(column, source.getLogDataType(column));
    setPhysDataType(column, source.getPhysDataType(column));
    // This comes last, because setPhysDataType() replaces the encoding with UTF-16 for Unicode.
    setPhysEncoding(column, source.getPhysEncoding(column));
}

void CKesMemTable::assignMetadata(const CKesTable* source) {
    const CKesMemTable* table = asMemTable(source);
    const size_t columns = source->getColumnCount();
    growColumns(columns);
    growRows(m_rowCount);
    for (size_t column = 0; column < columns; ++column) {
        if (table != nullptr) {
            existing(column).assignMetadata(&table->existing(column));
        } else {
            copyColumnTypes(*source, column);
        }
    }
    setPhysName(source->getPhysName());
    setLogName(source->getLogName());
}

void CKesMemTable::appendTable(const CKesTable* source) {
    const bool fromMemory = asMemTable(source) != nullptr;
    const size_t columns = source->getColumnCount();
    // Both counts are read before anything grows, so the loop keeps to the original size even when
    // `source` is this table.
    const size_t rows = source->getRowCount();
    if (!fromMemory) {
        // With no columns or no rows, the subtractions below would wrap around to a huge index.
        if (columns == 0 || rows == 0) return;
        requireWithinLimits(columns - 1, m_rowCount + rows - 1);
    }
    growColumns(columns);
    // append() continues after a column's own last row, so each column must first have exactly the
    // table's row count. In a table of 5 rows, a column holding only 3 would otherwise take the
    // first new cell at row 3 instead of row 5.
    for (Slot& slot : m_columns) slot.column->resize(m_rowCount);
    for (size_t column = 0; column < columns; ++column) {
        const CKesTableColumn* cells = source->columnForReading(column);
        if (cells == nullptr) continue;
        if (fromMemory) {
            existing(column).append(*cells, rows);
        } else {
            appendUncut(existing(column), *cells, rows);
        }
    }
    // The count rises only after the cells have arrived. If a column throws before that,
    // m_rowCount is unchanged, and the resize() of the next appendTable() drops the surplus rows.
    growRows(m_rowCount + rows);
}

void CKesMemTable::appendRow(const CKesTable* source, size_t row) {
    const size_t target = m_rowCount;
    const size_t columns = required(source).getColumnCount();
    for (size_t column = 0; column < columns; ++column) {
        const CKesTableColumn* cells = source->columnForReading(column);
        setPreferringBytes(column, target, cells != nullptr ? cells->getStringValue(row) : KesString());
    }
}

void CKesMemTable::appendRows(const CKesTable& source, std::span<const size_t> rows) {
    const size_t columns = source.getColumnCount();
    if (columns == 0 || rows.empty()) return;
    const size_t first = m_rowCount;
    // Grows once for the whole range and tests the limits before any cell is written: 3 rows
    // appended to 10 reach row 12. The early return above keeps both subtractions from wrapping
    // around.
    reach(columns - 1, first + rows.size() - 1);
    for (size_t column = 0; column < columns; ++column) {
        const kes::ColumnReader reader(source, column);
        kes::ColumnWriter writer(&existing(column));
        for (size_t i = 0; i < rows.size(); ++i) writer.copy(first + i, reader, rows[i]);
    }
}

void CKesMemTable::importColumn(size_t column, const CKesBuffer& data, const CKesBuffer& nulls, size_t width,
                                eColumnDataType logType, eColumnDataType physType, const KesString& encoding) {
    KES_TABLE_ASSERT(column <= m_columns.size(), "p_ulCol <= m_ulColCount");
    // The column is filled apart and attached last, so that a failure on the way leaves an
    // existing column in place.
    auto imported = column == m_columns.size() ? makeSlot(column).owned : std::make_unique<CKesTableColumn>();
    imported->setLogDataType(logType);
    imported->setPhysDataType(physType);
    imported->setPhysEncoding(encoding);
    imported->setWidth(width, false);

    // A width of 0 must not become a divisor. Bytes that do not fill a row are dropped: 25 bytes
    // at width 10 make 2 rows.
    const size_t rows = width == 0 ? 0 : data.length() / width;
    if (rows != 0) {
        imported->resize(rows);
        std::copy_n(data.getPtr(), rows * width, imported->getPtr(0));
        // resize() made the rows null, so copying the bytes is not enough: the flags must be
        // cleared too. A row for which `nulls` has no byte stays null.
        const std::string_view flags = nulls.view();
        for (size_t row = 0; row < flags.size(); ++row) imported->setNull(row, flags[row] == kes::CellStorage::kNull);
    }
    attachColumn(column, std::move(imported));
    // An import never lowers the row count. With 3 rows imported into a table of 5 the count stays
    // 5, and isFieldNull() answers true for rows 3 and 4 of the new column.
    m_rowCount = std::max(m_rowCount, rows);
}
