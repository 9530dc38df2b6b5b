// DefinitionList::Table: the rows in which definitions and indexes are kept.

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/lists/ListValue.h"

namespace pardo {

// Keeps the function without calling it. The built-in column lists are DefinitionLists with tables
// of their own, so asking for them here would recurse while they are being built.
DefinitionList::Table::Table(const DefinitionList& (*columns)()) : m_columns(columns) {}

DefinitionList::Table::Table(const Table& other) : m_columns(other.m_columns) {
    *this = other;
}

// The new rows are built before the old ones are released, so assigning a table to itself works.
DefinitionList::Table& DefinitionList::Table::operator=(const Table& other) {
    m_rows = other.m_rows ? std::make_unique<ListValue>(*other.m_rows) : nullptr;
    m_version = other.m_version;
    return *this;
}

void DefinitionList::Table::changed() {
    // One counter serves every table, so no number is given out twice; 0 stands for a table that
    // was never changed. A single change may use up two numbers, as setCell() does through
    // growTo().
    static uint64_t lastVersion = 0;
    m_version = ++lastVersion;
}

DefinitionList::Table::~Table() = default;

MaybeOwned<DefinitionList> DefinitionList::Table::columns() const {
    // A list changes definitions that are lent to it only in calls that a table never makes.
    return const_cast<DefinitionList&>(m_columns());
}

int DefinitionList::Table::rowCount() const {
    return m_rows ? m_rows->rowCount() : 0;
}

const Value& DefinitionList::Table::cell(int row, int column) const {
    static const Value kNothing;
    if (!hasRow(row)) return kNothing;
    // cellSpan() and cellValue() take just a column and read from the row loaded here.
    m_rows->loadRow(row);
    // Only a damaged table has such cells, and unpacking one would lead to another table, without end.
    const StorageCode code = m_rows->cellSpan(column).code;
    return code == StorageCode::List || code == StorageCode::Definitions ? kNothing : *m_rows->cellValue(column);
}

void DefinitionList::Table::growTo(int row) {
    changed();
    if (!m_rows) m_rows = std::make_unique<ListValue>(ListKind::Variable, columns());
    // A row at or below the present count leaves the size alone. Numbers above 32767 are not
    // accepted, the same limit that fromBinary() applies.
    if (row > INT16_MAX || (row > rowCount() && m_rows->setRowCount(row) != ErrorCode::None)) outOfMemory();
}

void DefinitionList::Table::setCell(int row, int column, Value value) {
    changed();
    growTo(row);
    m_rows->setCellAt(row, column, std::move(value));
    m_rows->clearListChanged();
}

// Grows this table only. The source must already have rows, as its pointer is used directly.
void DefinitionList::Table::copyRow(int row, const Table& source, int sourceRow) {
    changed();
    growTo(row);
    source.m_rows->loadRow(sourceRow);
    raiseIfSerious(m_rows->setRowFromRow(row, *source.m_rows));
}

void DefinitionList::Table::clearRow(int row) {
    changed();
    if (hasRow(row)) m_rows->clearRow(row);
}

void DefinitionList::Table::deleteRow(int row) {
    changed();
    if (hasRow(row)) m_rows->deleteRow(row);
}

void DefinitionList::Table::clear() {
    changed();
    m_rows.reset();
}

ErrorCode DefinitionList::Table::fromBinary(Bytes form) {
    changed();
    // A table without rows is written as zero bytes, so an empty form is no error.
    if (form.empty()) return ErrorCode::None;
    m_rows = std::make_unique<ListValue>();
    const ErrorCode error = m_rows->fromBinary(form, columns());
    // The wrong kind of list or too many rows outranks the error from reading. What was read stays
    // in m_rows even then.
    return m_rows->storageKind() != ListKind::Variable || rowCount() > INT16_MAX ? ErrorCode::Refused : error;
}

size_t DefinitionList::Table::binarySize() const {
    // The columns are left out because fromBinary() supplies them again. writeBinary() makes the
    // same row test, so that size and content agree.
    return rowCount() == 0 ? 0 : m_rows->binarySize(ListValue::Columns::LeaveOut);
}

void DefinitionList::Table::writeBinary(MutableBytes destination) const {
    if (rowCount() != 0) m_rows->writeBinary(destination, ListValue::Columns::LeaveOut);
}

}  // namespace pardo
