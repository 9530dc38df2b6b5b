/*
 * Presents an attached table under column numbers, names and a column count that can differ from
 * the table's own. The accessors for cells and columns use hasColumn and targetOf to turn a view
 * column into a table column or into nothing; with a target the call goes on to the table, without
 * one the getters return a default such as null or zero. While no column is mapped, the numbers
 * are the table's. Setting a name starts a schema, which freezes the column count. The view keeps
 * a plain pointer, so the table must outlive its use here.
 */
#include "kesbase/table/CKesTableView.h"

#include "kesbase/table/Checks.h"

void CKesTableView::init() {
    m_attTable = nullptr;
    m_columnMap.clear();
    m_rowMap.clear();
    resetSchema();
    m_writable = true;
}

void CKesTableView::attach(CKesTable* table) {
    init();
    m_attTable = table;
    // clearMapping calls attached(), so a null table fails the assertion here and not at its first
    // use. By now init has dropped the old mappings and made the view writable again.
    clearMapping();
}

CKesTable* CKesTableView::getAttachment() const {
    KES_TABLE_ASSERT(m_attTable != nullptr, "m_attTable != NULL");
    return m_attTable;
}

CKesTable& CKesTableView::attached() const {
    KES_ASSERT_AS(m_attTable != nullptr, "m_attTable != NULL");
    return *m_attTable;
}

bool CKesTableView::setWritable(bool writable) {
    m_writable = writable;
    return true;
}

void CKesTableView::requireWritable() const {
    attached();
    if (!m_writable) KES_THROW("Can not write data to an immutable view");
}

// Mappings

void CKesTableView::mapColumn(size_t tableColumn, size_t viewColumn) {
    // Only the table column is checked; the view column may lie past the column count. The first
    // mapping also ends the direct numbering: after mapColumn(2, 0) on three columns, view column
    // 0 shows table column 2, while 1 and 2 show nothing.
    KES_ASSERT_AS(tableColumn < attached().getColumnCount(), "m_attTable->getColumnCount() > p_ulPhysCol");
    m_columnMap[viewColumn] = tableColumn;
}

void CKesTableView::unmapColumn(size_t viewColumn) {
    attached();
    m_columnMap.erase(viewColumn);
}

void CKesTableView::clearColMapping() {
    attached();
    m_columnMap.clear();
}

void CKesTableView::mapRow(size_t tableRow, size_t viewRow) {
    attached();
    m_rowMap[viewRow] = tableRow;
}

void CKesTableView::unmapRow(size_t viewRow) {
    attached();
    m_rowMap.erase(viewRow);
}

void CKesTableView::clearRowMapping() {
    attached();
    m_rowMap.clear();
}

void CKesTableView::clearMapping() {
    clearColMapping();
    clearRowMapping();
}

CKesMemTable* CKesTableView::getMappingTable() {
    attached();
    // Each mapping gets a row, with the table column in column 0 and the view column in column 1.
    // The result is a member filled anew by each call, so it does not follow later mappings.
    m_mappingTable.resizeTable(2, m_columnMap.size());
    size_t row = 0;
    for (const auto& [viewColumn, tableColumn] : m_columnMap) {
        m_mappingTable.setValue(0, row, static_cast<int64_t>(tableColumn));
        m_mappingTable.setValue(1, row++, static_cast<int64_t>(viewColumn));
    }
    return &m_mappingTable;
}

/// With mappings but no schema of its own, a view has every column; most of them show nothing.
bool CKesTableView::hasColumn(size_t column) const {
    const size_t count = getColumnCount();
    if (m_columnMap.empty()) return column < count;
    // With a schema, a column exists if it lies below the count or has a mapping: with a count of
    // 3 and a mapping for 7, column 7 exists and 5 does not. Without a schema, 5 exists as well.
    return !hasCustomSchema() || column < count || m_columnMap.contains(column);
}

CKesTableView::Target CKesTableView::targetOf(size_t column) const {
    if (m_columnMap.empty()) return column < attached().getColumnCount() ? Target(column) : std::nullopt;
    const auto entry = m_columnMap.find(column);
    return entry != m_columnMap.end() ? Target(entry->second) : std::nullopt;
}

// An empty result means that the column exists but shows nothing; a column that does not exist
// fails the assertion.
CKesTableView::Target CKesTableView::resolveColumn(size_t column) const {
    KES_ASSERT_AS(hasColumn(column), "X != -1");
    return targetOf(column);
}

// A writable view passes a row past the end on to the table; an immutable one treats it like a
// column that shows nothing.
CKesTableView::Target CKesTableView::resolveCell(size_t column, size_t row) const {
    KES_ASSERT_AS(hasColumn(column) && kes::isRowNumber(row), "X != -1 && Y != -1");
    if (!m_writable && row >= getRowCount()) return std::nullopt;  // Reading there would grow the table.
    return targetOf(column);
}

// The schema

void CKesTableView::startSchema() {
    const CKesTable* table = getAttachment();
    // The count is taken once, by the first setter, so columns the table gains later do not raise
    // getColumnCount until resetSchema.
    if (!hasCustomSchema()) m_customColumnCount = table->getColumnCount();
}

void CKesTableView::resetSchema() {
    m_customColumnCount.reset();
    m_logColumnNames.clear();
    m_physColumnNames.clear();
    m_logName.reset();
}

const KesString& CKesTableView::getPhysName() const {
    const CKesTable& table = attached();
    return hasCustomSchema() && m_physName ? *m_physName : table.getPhysName();
}

void CKesTableView::setPhysName(const KesString& name) {
    startSchema();
    m_physName = KesString(name);
}

const KesString& CKesTableView::getLogName() const {
    const CKesTable& table = attached();
    return hasCustomSchema() && m_logName ? *m_logName : table.getLogName();
}

void CKesTableView::setLogName(const KesString& name) {
    startSchema();
    m_logName = KesString(name);
}

KesString CKesTableView::getColumnName(const NameMap& names, size_t column,
                                       KesString (CKesTable::*tableName)(size_t) const) const {
    // Resolved first, so that a column that does not exist fails even if it has a name here. Then
    // the view's name wins over the table's, and a column with neither is called by its number,
    // such as 5.
    const Target target = resolveColumn(column);
    if (const auto own = names.find(column); own != names.end()) return own->second;
    return target ? (m_attTable->*tableName)(*target) : kes::format("{}", column);
}

void CKesTableView::setColumnName(NameMap& names, size_t column, const KesString& name) {
    // Comes before the check because a schema narrows what hasColumn accepts: with mappings and no
    // schema, any number would pass.
    startSchema();
    KES_ASSERT_AS(hasColumn(column), "intGetRealCol(p_ulX) != -1");
    names[column] = KesString(name);
}

KesString CKesTableView::getColLogName(size_t column) const {
    return getColumnName(m_logColumnNames, column, &CKesTable::getColLogName);
}

void CKesTableView::setColLogName(size_t column, const KesString& name) {
    setColumnName(m_logColumnNames, column, name);
}

KesString CKesTableView::getColPhysName(size_t column) const {
    return getColumnName(m_physColumnNames, column, &CKesTable::getColPhysName);
}

void CKesTableView::setColPhysName(size_t column, const KesString& name) {
    setColumnName(m_physColumnNames, column, name);
}

size_t CKesTableView::getColNumberByPhysName(const KesString& name) const {
    return attached().getColNumberByPhysName(name);
}

size_t CKesTableView::getColumnCount() const {
    const CKesTable& table = attached();
    return hasCustomSchema() ? *m_customColumnCount : table.getColumnCount();
}

size_t CKesTableView::getRowCount() const {
    return attached().getRowCount();
}

// Cells

void CKesTableView::setValue(size_t column, size_t row, const KesString& text) {
    requireWritable();
    // A value for a column that shows nothing is dropped without an error.
    if (const Target target = resolveCell(column, row)) m_attTable->setValue(*target, row, text);
}

KesString CKesTableView::getKesStringValue(size_t column, size_t row) {
    const Target target = resolveCell(column, row);
    return target ? m_attTable->getKesStringValue(*target, row) : KesString::null();
}

std::string CKesTableView::getStringValue(size_t column, size_t row) {
    // Asserted one at a time, so that the message tells whether the column or the row was wrong;
    // resolveCell tests both together.
    KES_ASSERT_AS(hasColumn(column), "X != -1");
    KES_ASSERT_AS(kes::isRowNumber(row), "Y != -1");
    const Target target = resolveCell(column, row);
    return target ? m_attTable->getStringValue(*target, row) : std::string();
}

int64_t CKesTableView::getLongValue(size_t column, size_t row) {
    const Target target = resolveCell(column, row);
    // The 0 can also mean that nothing is shown here, in which case isFieldNull returns true.
    return target ? m_attTable->getLongValue(*target, row) : 0;
}

int CKesTableView::getIntValue(size_t column, size_t row) {
    const Target target = resolveCell(column, row);
    return target ? m_attTable->getIntValue(*target, row) : 0;
}

uint64_t CKesTableView::getUintValue(size_t column, size_t row) {
    const Target target = resolveCell(column, row);
    return target ? m_attTable->getUintValue(*target, row) : 0;
}

long double CKesTableView::getFloatValue(size_t column, size_t row) {
    const Target target = resolveCell(column, row);
    return target ? m_attTable->getFloatValue(*target, row) : 0;
}

CKesBuffer CKesTableView::getRawValue(size_t column, size_t row) const {
    const Target target = resolveCell(column, row);
    return target ? m_attTable->getRawValue(*target, row) : CKesBuffer();
}

bool CKesTableView::isFieldNull(size_t column, size_t row) const {
    const Target target = resolveCell(column, row);
    return !target || m_attTable->isFieldNull(*target, row);
}

char* CKesTableView::getDataPtr(size_t column, size_t row) {
    const Target target = resolveCell(column, row);
    return target ? m_attTable->getDataPtr(*target, row) : nullptr;
}

// Columns

eColumnDataType CKesTableView::getLogDataType(size_t column) const {
    const Target target = resolveColumn(column);
    return target ? m_attTable->getLogDataType(*target) : eColumnDataType::String;
}

eColumnDataType CKesTableView::getPhysDataType(size_t column) const {
    const Target target = resolveColumn(column);
    return target ? m_attTable->getPhysDataType(*target) : eColumnDataType::String;
}

const KesString& CKesTableView::getPhysEncoding(size_t column) const {
    const Target target = resolveColumn(column);
    // The result is a reference, so the answer for a column without a target has to be a member
    // that outlives the call.
    return target ? m_attTable->getPhysEncoding(*target) : m_noEncoding;
}

CKesTableColumn* CKesTableView::column(size_t column) {
    const Target target = hasColumn(column) ? targetOf(column) : std::nullopt;
    // Stricter than columnForReading and columnForWriting, which return nullptr for a column that
    // exists but shows nothing.
    KES_ASSERT_AS(target.has_value(), "X > -1");
    return m_attTable->column(*target);
}

const CKesTableColumn* CKesTableView::columnForReading(size_t column) const {
    const Target target = resolveColumn(column);
    return target ? m_attTable->columnForReading(*target) : nullptr;
}

CKesTableColumn* CKesTableView::columnForWriting(size_t column) {
    requireWritable();
    const Target target = resolveColumn(column);
    return target ? m_attTable->columnForWriting(*target) : nullptr;
}

size_t CKesTableView::getColumnWidth(size_t column) const {
    const Target target = resolveColumn(column);
    return target ? m_attTable->getColumnWidth(*target) : 0;
}

char* CKesTableView::getColumn(size_t column) {
    if (const Target target = resolveColumn(column)) return m_attTable->getColumn(*target);
    // Each row gets one zero byte, so four rows give four bytes, which matches getColumnLength.
    // Columns without a target share this buffer, and the next such call refills it and may move
    // it.
    m_noCells.assign(getRowCount(), '\0');
    return m_noCells.data();
}

size_t CKesTableView::getColumnLength(size_t column) const {
    const Target target = resolveColumn(column);
    return target ? m_attTable->getColumnLength(*target) : getRowCount();
}
