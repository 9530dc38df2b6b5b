// Construction, shape and column metadata. Cells are in CKesMemTableCells.cpp, copies in CKesMemTableCopying.cpp.

#include "kesbase/table/CKesMemTable.h"

#include <utility>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/table/Checks.h"

namespace {

/// Columns wider than this prepare no rows ahead when they are sized, and do not keep their width when recycled.
constexpr size_t kWideColumn = 1000;
/// The width of a column that getColNumberByName() creates.
constexpr size_t kNamedColumnWidth = 32;

}  // namespace

CKesMemTable::CKesMemTable(size_t columns, size_t rows) {
    resizeTable(columns, rows);
}

CKesMemTable::CKesMemTable(size_t columns, size_t rows, size_t width) : CKesMemTable(columns, rows) {
    for (Slot& slot : m_columns) slot.column->setWidth(width, true);
}

CKesMemTable::CKesMemTable(const CKesTable* source) {
    if (source != nullptr) assign(source);
}

CKesMemTable::CKesMemTable(const CKesMemTable& other) : CKesTable(other) {
    assign(&other);
}

CKesMemTable& CKesMemTable::operator=(const CKesMemTable& other) {
    KES_TRACE(3, "CKesMemTable::operator=");
    assign(&other);
    return *this;
}

CKesMemTable::CKesMemTable(CKesMemTable&& other) noexcept {
    *this = std::move(other);
}

// The slots move as a whole, so lent columns stay lent and pointers to columns stay valid. Limits
// and block size are copied, and `other` keeps them. The fill cursor moves along, so addCol() can
// go on with a row begun before the move.
CKesMemTable& CKesMemTable::operator=(CKesMemTable&& other) noexcept {
    m_columns = std::exchange(other.m_columns, {});
    m_rowCount = std::exchange(other.m_rowCount, 0);
    m_maxColumn = other.m_maxColumn;
    m_maxRow = other.m_maxRow;
    m_blockSize = other.m_blockSize;
    m_physName = std::exchange(other.m_physName, KesString());
    m_logName = std::exchange(other.m_logName, KesString());
    m_nameIndex = std::exchange(other.m_nameIndex, {});
    m_fillCursor = std::exchange(other.m_fillCursor, std::nullopt);
    return *this;
}

CKesMemTable::~CKesMemTable() = default;

// Limits and block size return to their defaults as well.
void CKesMemTable::init() {
    *this = CKesMemTable();
}

// Shape

CKesMemTable::Slot CKesMemTable::makeSlot(size_t column) const {
    auto owned = std::make_unique<CKesTableColumn>();
    // Column 0 is named "col_1". These default names do not enter m_nameIndex, which
    // setColPhysName() fills.
    const KesString name = kes::format("col_{}", column + 1);
    owned->setLogName(name);
    owned->setPhysName(name);
    owned->setBlockSize(m_blockSize);
    CKesTableColumn* address = owned.get();
    return {address, std::move(owned)};
}

// New columns have no rows, even when the table has some; the missing cells count as null.
void CKesMemTable::growColumns(size_t columns) {
    while (m_columns.size() < columns) m_columns.push_back(makeSlot(m_columns.size()));
}

void CKesMemTable::setColumnCount(size_t columns) {
    // Growing first leaves resize() only columns to cut; by itself it would add slots with null
    // pointers.
    growColumns(columns);
    m_columns.resize(columns);
}

void CKesMemTable::growRows(size_t rows) {
    for (Slot& slot : m_columns) slot.column->growTo(rows);
    m_rowCount = rows;
}

// No old cell survives. The rows go before the width changes, so there are none to lay out again.
bool CKesMemTable::resizeTable(size_t columns, size_t rows) {
    for (Slot& slot : m_columns) {
        slot.column->resize(0);
        slot.column->setWidth(1, false);
    }
    recycle(columns, rows);
    return true;
}

void CKesMemTable::recycle(size_t columns, size_t rows) {
    setColumnCount(columns);
    // If growing the columns below throws, the table reports no rows instead of the old count.
    m_rowCount = 0;
    for (Slot& slot : m_columns) {
        slot.column->resize(0);
        // A width of 1000 is kept and one of 1001 goes back to 1, so one long value does not make
        // the rows of every later block that wide.
        if (slot.column->getWidth() > kWideColumn) slot.column->setWidth(1, false);
    }
    growRows(rows);
}

void CKesMemTable::setRowCount(size_t rows) {
    // Shrinking cuts owned columns but not lent ones, whose cells belong to their owners. Growing
    // from 5 to 8 only changes the count: a column of 5 rows keeps them, and its last 3 count as
    // null.
    if (rows < m_rowCount) {
        for (Slot& slot : m_columns) {
            if (slot.owned && slot.column->getRowCount() > rows) slot.column->resize(rows);
        }
    }
    m_rowCount = rows;
}

void CKesMemTable::clear() {
    for (Slot& slot : m_columns) slot.column->clear();
}

void CKesMemTable::appendColumn(size_t width) {
    growColumns(m_columns.size() + 1);
    m_columns.back().column->setWidth(width, true);
}

bool CKesMemTable::resizeColumn(size_t column, size_t width, bool move) {
    CKesTableColumn& target = existing(column);
    // Set before resize(), so that a wide column does not prepare a whole block of rows. The
    // setting lasts beyond this call.
    if (width > kWideColumn) target.setBlockSize(1);
    target.resize(m_rowCount);
    // A request for 100 gives the column a width of 101, while appendColumn() passes its width on
    // unchanged.
    target.setWidth(width + 1, move);
    return true;
}

void CKesMemTable::swapColumns(size_t first, size_t second) {
    if (first == second) return;
    KES_TABLE_ASSERT(first < m_columns.size(), "p_ulCol1 < m_ulColCount");
    KES_TABLE_ASSERT(second < m_columns.size(), "p_ulCol2 < m_ulColCount");
    std::swap(m_columns[first], m_columns[second]);
    // The index must follow the columns: after swapping 2 and 5, a name that led to 2 leads to 5.
    for (auto& [name, column] : m_nameIndex) {
        if (column == first || column == second) column = column == first ? second : first;
    }
}

void CKesMemTable::setMaxSize(size_t maxColumn, size_t maxRow) {
    m_maxColumn = maxColumn;
    m_maxRow = maxRow;
}

void CKesMemTable::setBlockSize(size_t rows) {
    if (rows == 0) KES_THROW_SYSTEM(kes::kAssertionCode, "Block size must be greater than one");
    // Kept for makeSlot(), which passes it to later columns; the loop reaches the present ones,
    // lent columns included.
    m_blockSize = rows;
    for (Slot& slot : m_columns) slot.column->setBlockSize(rows);
}

// Columns

CKesTableColumn& CKesMemTable::existing(size_t column) const {
    KES_TABLE_ASSERT(column < m_columns.size(), "p_ulX < m_ulColCount");
    return *m_columns[column].column;
}

CKesTableColumn* CKesMemTable::column(size_t column) {
    KES_TABLE_ASSERT(column < m_columns.size(), "p_ulColNo < m_ulColCount");
    return m_columns[column].column;
}

// Unlike column(), this answers a position past the end with null instead of throwing.
const CKesTableColumn* CKesMemTable::columnForReading(size_t column) const {
    return column < m_columns.size() ? m_columns[column].column : nullptr;
}

void CKesMemTable::attachColumn(size_t column, CKesTableColumn& lent) {
    growColumns(column + 1);
    // If the table already owns this very column, replacing the slot would delete it and leave a
    // dangling pointer.
    if (m_columns[column].column != &lent) m_columns[column] = {&lent, nullptr};
}

void CKesMemTable::attachColumn(size_t column, std::unique_ptr<CKesTableColumn> owned) {
    KES_TABLE_ASSERT(owned != nullptr, "p_pColumn != NULL");
    growColumns(column + 1);
    CKesTableColumn* address = owned.get();
    m_columns[column] = {address, std::move(owned)};
}

std::unique_ptr<CKesTableColumn> CKesMemTable::forgetColumn(size_t column) {
    // Called only for its check of the position, which must come before the slot is touched.
    existing(column);
    // A new default column takes the place, so the slot never holds a null pointer.
    return std::exchange(m_columns[column], makeSlot(column)).owned;
}

void CKesMemTable::dropColumns() {
    m_columns.clear();
}

// Column metadata

KesString CKesMemTable::getColLogName(size_t column) const {
    return existing(column).getLogName();
}

void CKesMemTable::setColLogName(size_t column, const KesString& name) {
    existing(column).setLogName(name);
}

KesString CKesMemTable::getColPhysName(size_t column) const {
    return existing(column).getPhysName();
}

void CKesMemTable::setColPhysName(size_t column, const KesString& name) {
    existing(column).setPhysName(name);
    // The last column given a name wins here, while getColNumberByName() returns the first that
    // bears it: with "id" set on column 1 and then on 3, the index says 3 and the search 1.
    m_nameIndex[name.toUtf8()] = column;
}

size_t CKesMemTable::getColNumberByName(const char* name, bool create) {
    KES_TABLE_ASSERT(name != nullptr, "pcColumnName!=NULL");
    const size_t count = m_columns.size();
    // Compares the names that the columns bear now, so it also finds default ones such as "col_1".
    for (size_t column = 0; column < count; ++column) {
        if (m_columns[column].column->getPhysName() == name) return column;
    }
    if (!create) KES_THROW("No such column with name: %s", name);
    appendColumn(kNamedColumnWidth);
    setColPhysName(count, name);
    return count;
}

size_t CKesMemTable::getColNumberByPhysName(const KesString& name) const {
    const auto entry = m_nameIndex.find(name.toUtf8());
    if (entry == m_nameIndex.end()) KES_THROW("No such column with physical name: %s", name);
    return entry->second;
}

eColumnDataType CKesMemTable::getLogDataType(size_t column) const {
    return existing(column).getLogDataType();
}

void CKesMemTable::setLogDataType(size_t column, eColumnDataType type) {
    existing(column).setLogDataType(type);
}

eColumnDataType CKesMemTable::getPhysDataType(size_t column) const {
    return existing(column).getPhysDataType();
}

void CKesMemTable::setPhysDataType(size_t column, eColumnDataType type) {
    existing(column).setPhysDataType(type);
}

const KesString& CKesMemTable::getPhysEncoding(size_t column) const {
    return existing(column).getPhysEncoding();
}

void CKesMemTable::setPhysEncoding(size_t column, const KesString& encoding) {
    existing(column).setPhysEncoding(encoding);
}

bool CKesMemTable::changeEncoding(size_t column, const KesString& encoding) {
    return existing(column).changeEncoding(encoding);
}

void CKesMemTable::resetMetadata() {
    // Lent columns are reset too, and their owners will see that.
    for (Slot& slot : m_columns) slot.column->resetMetadata();
    m_physName.reset();
    m_logName.reset();
}
