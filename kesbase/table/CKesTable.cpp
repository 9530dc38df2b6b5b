/*
 * Gives each operation of the table interface a default body that throws KesSystemException, so
 * that an implementation overrides just what it offers. All these bodies end in one helper with
 * one message, which does not tell which operation was called. They read no arguments and hold no
 * state. Since none is pure virtual, the compiler accepts a class that lacks an override, and the
 * gap shows only when the operation is called.
 */
#include "kesbase/table/CKesTable.h"

#include "kesbase/foundation/core/KesException.h"

namespace {

// The attribute lets bodies that should answer a value, even a reference, end here without a
// return statement. It holds only as long as this function always throws: returning from it would
// be undefined behaviour.
[[noreturn]] void refuse() {
    KES_THROW_SYSTEM(kes::kDefaultCode, "Internal error. Wrong call to abstract parent class.");
}

}  // namespace

// This is the one body that must not refuse, because it runs whenever a derived table is
// destroyed.
CKesTable::~CKesTable() = default;

// clang-format off
void CKesTable::init() { refuse(); }
const KesString& CKesTable::getPhysName() const { refuse(); }
void CKesTable::setPhysName(const KesString&) { refuse(); }
const KesString& CKesTable::getLogName() const { refuse(); }
void CKesTable::setLogName(const KesString&) { refuse(); }
size_t CKesTable::getColumnCount() const { refuse(); }
size_t CKesTable::getRowCount() const { refuse(); }
bool CKesTable::resizeTable(size_t, size_t) { refuse(); }
void CKesTable::setRowCount(size_t) { refuse(); }
void CKesTable::clear() { refuse(); }
void CKesTable::appendColumn(size_t) { refuse(); }
bool CKesTable::resizeColumn(size_t, size_t, bool) { refuse(); }
void CKesTable::swapColumns(size_t, size_t) { refuse(); }
void CKesTable::setMaxSize(size_t, size_t) { refuse(); }
size_t CKesTable::getMaxColumn() const { refuse(); }
size_t CKesTable::getMaxRow() const { refuse(); }
void CKesTable::assign(const CKesTable*) { refuse(); }
void CKesTable::assignMetadata(const CKesTable*) { refuse(); }
void CKesTable::resetMetadata() { refuse(); }
void CKesTable::appendTable(const CKesTable*) { refuse(); }
void CKesTable::appendRow(const CKesTable*, size_t) { refuse(); }
// Each overload is a virtual method of its own. A class that overrides only some of them still
// refuses the others when called through CKesTable, and hides them from calls on its own type
// unless it has a using-declaration.
void CKesTable::setValue(size_t, size_t, const void*, size_t) { refuse(); }
void CKesTable::setValue(size_t, size_t, const char*, size_t) { refuse(); }
void CKesTable::setValue(size_t, size_t, const CKesBuffer&) { refuse(); }
void CKesTable::setValue(size_t, size_t, const char*) { refuse(); }
void CKesTable::setValue(size_t, size_t, const KesString&) { refuse(); }
void CKesTable::setValue(size_t, size_t, long double) { refuse(); }
void CKesTable::setValue(size_t, size_t, int64_t) { refuse(); }
void CKesTable::setValue(size_t, size_t, int) { refuse(); }
void CKesTable::setFieldNull(size_t, size_t, bool) { refuse(); }
KesString CKesTable::getKesStringValue(size_t, size_t) { refuse(); }
std::string CKesTable::getStringValue(size_t, size_t) { refuse(); }
int64_t CKesTable::getLongValue(size_t, size_t) { refuse(); }
int CKesTable::getIntValue(size_t, size_t) { refuse(); }
uint64_t CKesTable::getUintValue(size_t, size_t) { refuse(); }
long double CKesTable::getFloatValue(size_t, size_t) { refuse(); }
CKesBuffer CKesTable::getRawValue(size_t, size_t) const { refuse(); }
bool CKesTable::isFieldNull(size_t, size_t) const { refuse(); }
KesString CKesTable::getColLogName(size_t) const { refuse(); }
void CKesTable::setColLogName(size_t, const KesString&) { refuse(); }
KesString CKesTable::getColPhysName(size_t) const { refuse(); }
void CKesTable::setColPhysName(size_t, const KesString&) { refuse(); }
size_t CKesTable::getColNumberByName(const char*, bool) { refuse(); }
size_t CKesTable::getColNumberByPhysName(const KesString&) const { refuse(); }
eColumnDataType CKesTable::getLogDataType(size_t) const { refuse(); }
void CKesTable::setLogDataType(size_t, eColumnDataType) { refuse(); }
eColumnDataType CKesTable::getPhysDataType(size_t) const { refuse(); }
void CKesTable::setPhysDataType(size_t, eColumnDataType) { refuse(); }
const KesString& CKesTable::getPhysEncoding(size_t) const { refuse(); }
void CKesTable::setPhysEncoding(size_t, const KesString&) { refuse(); }
CKesTableColumn* CKesTable::column(size_t) { refuse(); }
// Throwing is not the same as answering null, which stands for a column of null cells.
// CKesMemTable::appendTable() and appendRow() read their source through this method, so a table
// that is to be copied from must override it.
const CKesTableColumn* CKesTable::columnForReading(size_t) const { refuse(); }
CKesTableColumn* CKesTable::columnForWriting(size_t) { refuse(); }
size_t CKesTable::getColumnWidth(size_t) const { refuse(); }
char* CKesTable::getColumn(size_t) { refuse(); }
size_t CKesTable::getColumnLength(size_t) const { refuse(); }
char* CKesTable::getDataPtr(size_t, size_t) { refuse(); }
void CKesTable::makeSingleBuffer() { refuse(); }
void CKesTable::allowMultipleBuffers(bool) { refuse(); }
// clang-format on
