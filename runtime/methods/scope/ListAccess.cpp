#include "runtime/methods/scope/ListAccess.h"

namespace pardo {

ListAccess::ListAccess(Library& library, ClassNumber number, DataFileError* error)
    : m_library(&library), m_number(number) {
    const DataFileError result = library.readClassData(number, m_row);
    m_lent = result == DataFileError::None && m_row;
    if (!m_lent) m_row.reset();
    if (error) *error = result;
}

ListAccess::ListAccess(std::shared_ptr<RowValue> row, Library* context) : m_library(context), m_row(std::move(row)) {}

ListAccess::~ListAccess() {
    if (m_lent) m_library->releaseClassData(m_number);
}

void ListAccess::notifyOwner(bool changed) {
    if (changed && m_lent) m_library->markClassDataChanged(m_number, true);
}

Value* ListAccess::cellValue(int column, bool markChanged) {
    return m_row ? m_row->cellValue(column, markChanged) : nullptr;
}

void ListAccess::markColumnChanged(int column) {
    if (m_row) m_row->markColumnChanged(column);
}

int32_t ListAccess::columnInt(int column) {
    return m_row ? m_row->getCellInt(column) : 0;
}

}  // namespace pardo
