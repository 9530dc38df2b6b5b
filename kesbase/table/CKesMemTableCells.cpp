// Reading and writing the cells of a memory table, and its growth to reach them.

#include <algorithm>
#include <limits>

#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/Checks.h"

namespace {

/// A table never cuts a value to a column's maximum width.
constexpr bool kRefuseTruncation = true;

/// Whether `data` lies in a cell that would move if the table grew to `row`, and so must be copied first.
bool movesOnGrowth(const CKesMemTable& table, size_t row, const char* data) {
    // A null pointer, or a row that already exists, needs no copy: the row count then stays as it
    // is and no column is lengthened.
    if (data == nullptr || row < table.getRowCount()) return false;
    for (size_t column = 0; column < table.getColumnCount(); ++column) {
        if (table.columnForReading(column)->holds(data)) return true;
    }
    return false;
}

}  // namespace

/// Throws for a position that no table can have.
bool CKesMemTable::isWithinLimits(size_t column, size_t row) const {
    KES_TABLE_ASSERT(column < kMaxColumns, "p_ulX < 10000");
    KES_TABLE_ASSERT(kes::isRowNumber(row), "p_ulY != -1");
    // A maximum is the highest index allowed, not a count: with m_maxRow at 9, row 9 passes and
    // row 10 does not.
    return (m_maxColumn == 0 || column <= m_maxColumn) && (m_maxRow == 0 || row <= m_maxRow);
}

bool CKesMemTable::contains(size_t column, size_t row) const {
    return isWithinLimits(column, row) && column < m_columns.size() && row < m_rowCount;
}

// Row 0 passes any maximum, so only the column is tested. The row count does not change here:
// whoever writes past the last row through the column must also call setRowCount().
CKesTableColumn* CKesMemTable::columnForWriting(size_t column) {
    requireWithinLimits(column, 0);
    growColumns(column + 1);
    return m_columns[column].column;
}

void CKesMemTable::requireWithinLimits(size_t column, size_t row) const {
    if (!isWithinLimits(column, row)) {
        KES_THROW_SYSTEM(kes::kMemoryCode, "Attempted resizing access over maximum table size");
    }
}

/// Grows the table to include the cell, and answers its column.
CKesTableColumn& CKesMemTable::reach(size_t column, size_t row) {
    // The limits are tested before either growth, so a refused access leaves the table as it was.
    // Reaching cell (2, 5) in a table of one column and one row grows it to three columns and six
    // rows, for the getters as well as for the writes.
    requireWithinLimits(column, row);
    if (column >= m_columns.size()) growColumns(column + 1);
    if (row >= m_rowCount) growRows(row + 1);
    return *m_columns[column].column;
}

// Writing

void CKesMemTable::setValue(size_t column, size_t row, const void* data, size_t length) {
    setValue(column, row, static_cast<const char*>(data), length);
}

void CKesMemTable::setValue(size_t column, size_t row, const char* data, size_t length) {
    std::string saved;
    if (movesOnGrowth(*this, row, data)) data = saved.assign(data, length).data();
    // reach() runs before the column looks at the length, so even a length of 0 grows the table.
    reach(column, row).setValue(row, data, length, kRefuseTruncation);
}

void CKesMemTable::setValue(size_t column, size_t row, const CKesBuffer& data) {
    if (movesOnGrowth(*this, row, data.getPtr())) return setValue(column, row, CKesBuffer(data));
    reach(column, row).setValue(row, data, kRefuseTruncation);
}

void CKesMemTable::setValue(size_t column, size_t row, const char* text) {
    std::string saved;
    // A null `text` does not get to assign(), because movesOnGrowth() answers false for it.
    if (movesOnGrowth(*this, row, text)) text = saved.assign(text).c_str();
    reach(column, row).setValue(row, text, kRefuseTruncation);
}

void CKesMemTable::setValue(size_t column, size_t row, const KesString& text) {
    reach(column, row).setValue(row, text, kRefuseTruncation);
}

void CKesMemTable::setValue(size_t column, size_t row, long double value) {
    reach(column, row).setValue(row, value, kRefuseTruncation);
}

void CKesMemTable::setValue(size_t column, size_t row, int64_t value) {
    reach(column, row).setValue(row, value, kRefuseTruncation);
}

void CKesMemTable::setValue(size_t column, size_t row, int value) {
    // The conversion selects the int64_t overload; a plain int would call this method again
    // without end.
    setValue(column, row, int64_t{value});
}

// Making a cell null goes through setValue() and so grows the table to reach it. Clearing the flag
// adds no column, so the column must be there already.
void CKesMemTable::setFieldNull(size_t column, size_t row, bool null) {
    if (null) {
        setValue(column, row, static_cast<const char*>(nullptr));
    } else {
        existing(column).setNull(row, false);
    }
}

CKesMemTable& CKesMemTable::addRow() {
    // The row comes into being only with the first addCol(): in a table of 3 rows the cursor
    // stands at column 0 of row 3, and that write raises the count to 4. A second addRow() before
    // it points to the same row.
    m_fillCursor = Position{0, m_rowCount};
    return *this;
}

CKesMemTable& CKesMemTable::addCol(const KesString& text) {
    KES_TABLE_ASSERT(m_fillCursor.has_value(), "m_curCol >= 0");
    setValue(m_fillCursor->column, m_fillCursor->row, text);
    ++m_fillCursor->column;
    return *this;
}

/// Writes a text, never null, in the process encoding; as UTF-16 only where that would lose characters.
void CKesMemTable::setPreferringBytes(size_t column, size_t row, const KesString& text) {
    std::string bytes;
    if (text.encodeTo(bytes, kes::processEncoding())) {
        // The bytes leave the column's encoding alone, whereas a unicode string switches the whole
        // column to UTF-16.
        setValue(column, row, bytes.c_str());
    } else {
        setValue(column, row, text);
    }
}

void CKesMemTable::addLineFromString(const KesString& line, const KesString& delimiter) {
    const std::u16string text = line.toUtf16();
    const std::u16string separator = delimiter.toUtf16();
    // Fixed before the loop, because the first write raises m_rowCount. An empty line writes
    // nothing and so adds no row.
    const size_t row = m_rowCount;
    for (size_t column = 0, start = 0; start < text.size(); ++column) {
        // An empty delimiter takes the whole line as one cell; find() would match it at `start`
        // and the loop would never advance. With ";" the line "a;;b" gives "a", an empty text and
        // "b", while a delimiter at the very end adds no further cell.
        const size_t end = separator.empty() ? text.size() : std::min(text.find(separator, start), text.size());
        setPreferringBytes(column, row, text.substr(start, end - start));
        start = end + separator.size();
    }
}

// Reading

KesString CKesMemTable::getKesStringValue(size_t column, size_t row) {
    return reach(column, row).getStringValue(row);
}

std::string CKesMemTable::getStringValue(size_t column, size_t row) {
    return std::string(getKesStringValue(column, row).bytes());
}

int64_t CKesMemTable::getLongValue(size_t column, size_t row) {
    return reach(column, row).getIntValue(row);
}

int CKesMemTable::getIntValue(size_t column, size_t row) {
    using Limits = std::numeric_limits<int>;
    // A number outside the range of int becomes the nearest limit: 3000000000 is read as
    // 2147483647 where int has 32 bits.
    return static_cast<int>(std::clamp<int64_t>(getLongValue(column, row), Limits::min(), Limits::max()));
}

uint64_t CKesMemTable::getUintValue(size_t column, size_t row) {
    return reach(column, row).getUintValue(row);
}

long double CKesMemTable::getFloatValue(size_t column, size_t row) {
    return reach(column, row).getFloatValue(row);
}

CKesBuffer CKesMemTable::getRawValue(size_t column, size_t row) const {
    return isFieldNull(column, row) ? CKesBuffer() : existing(column).getRawValue(row);
}

bool CKesMemTable::isFieldNull(size_t column, size_t row) const {
    // contains() is asked first, so existing() is not called for a column that is not there.
    return !contains(column, row) || existing(column).isNull(row);
}

size_t CKesMemTable::rowByName(size_t column, const KesString& text) {
    // The result is the row count when no row matches. Since the getter uses reach(), searching a
    // missing column in a table that has rows adds that column.
    size_t row = 0;
    while (row < m_rowCount && text != getKesStringValue(column, row)) ++row;
    return row;
}

// The storage

size_t CKesMemTable::getColumnWidth(size_t column) const {
    return existing(column).getWidth();
}

char* CKesMemTable::getColumn(size_t column) {
    return existing(column).getPtr(0);
}

size_t CKesMemTable::getColumnLength(size_t column) const {
    return existing(column).getRowCount() * getColumnWidth(column);
}

char* CKesMemTable::getDataPtr(size_t column, size_t row) {
    return contains(column, row) ? existing(column).getDataPtr(row) : nullptr;
}

CKesBuffer CKesMemTable::getColumnData(size_t column) {
    CKesBuffer data;
    if (contains(column, 0)) {
        // The column may hold fewer rows than the table, and the length below counts the table's.
        // Growing comes before getColumn(), because it may move the storage.
        existing(column).growTo(m_rowCount);
        data.attach(getColumn(column), m_rowCount * getColumnWidth(column));
    }
    return data;
}

char* CKesMemTable::getColumnNulls(size_t column) {
    return existing(column).getNullPtr();
}

size_t CKesMemTable::getColumnNullLength(size_t column) const {
    return existing(column).getNullLength();
}
