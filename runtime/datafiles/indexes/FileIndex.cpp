/*
 * Carries one index from loading to removal: its header and key come from a directory record, are
 * checked against each other, and go back there when changed. Insertions, deletions and address
 * changes share edit(), which refuses an unusable index and has damage recorded. Changes to the
 * header pass through changeHeader(), whose flag tells saveHeader() that there is something to
 * store. Lookups and edits work with the probe cursor, apart from the one that keeps the place of
 * a walk.
 */
#include "runtime/datafiles/indexes/FileIndex.h"

#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/file/DirectoryRecords.h"
#include "runtime/datafiles/indexes/IndexEditor.h"

namespace pardo {

// Until loadHeader() runs there is no directory address, so the index counts as removed and is not
// usable.
FileIndex::FileIndex(FileClass& fileClass, uint32_t number)
    : m_class(fileClass), m_file(fileClass.dataFile()), m_number(number), m_key(fileClass.dataFile().sortOrder()) {}

void FileIndex::loadHeader(IndexRecord& record) {
    m_directoryAddress = record.address();
    m_header = record.header();
    m_key = record.key();
    m_changed = false;
    checkUsable();
}

bool FileIndex::saveHeader(Operation& operation) {
    // Tests and clears the flag in one step, so a second save without a further change writes
    // nothing.
    if (!std::exchange(m_changed, false)) return true;
    IndexRecord record(m_class.dataFile());
    if (!record.read(operation, m_directoryAddress, m_number)) return false;
    record.setHeader(m_header);
    // When header and key disagree, the stored key is left alone and only the header is replaced.
    if (m_usable) record.setKey(m_key);
    return record.write(operation);
}

void FileIndex::checkUsable() {
    m_usable = m_header.hasSoundGeometry() && m_header.keyLength == m_key.keyLength();
    m_cursor.reset();
}

// With the index unusable and its address null, a later lookup or edit ends in reportFault(),
// which then notes NoSuchIndex instead of damage.
void FileIndex::retire() {
    m_directoryAddress = {};
    m_usable = m_changed = false;
    m_cursor.reset();
}

IndexHeader& FileIndex::changeHeader() {
    m_changed = true;
    m_class.markChanged();
    return m_header;
}

void FileIndex::markDamaged(Operation& operation, IndexDamage damage) {
    // A kind of damage that the header already shows is not noted again.
    if (damage == IndexDamage::PageFault ? m_header.pageFault : m_header.insertionFailed) return;
    m_class.dataFile().noteDamage(operation, {m_class.number(), m_number, damage});
}

bool FileIndex::givesSameOrder(const FileIndex& other) const {
    return this == &other || (&m_class == &other.m_class && m_usable && other.m_usable &&
                              m_header.firstColumn == other.m_header.firstColumn &&
                              m_key.partAttributes(1).upperCase == other.m_key.partAttributes(1).upperCase);
}

std::string FileIndex::name(Operation& operation) {
    IndexRecord record(m_class.dataFile());
    return record.read(operation, m_directoryAddress, m_number) ? record.name() : std::string();
}

DataFileError FileIndex::reportFault(Operation& operation) {
    if (isRemoved()) return operation.note(DataFileError::NoSuchIndex);
    markDamaged(operation, IndexDamage::PageFault);
    return operation.note(DataFileError::IndexDamaged);
}

bool FileIndex::lookup(Operation& operation, const uint8_t* key, KeyScope scope, Lookup& found) {
    found = {};
    if (operation.failed() || !m_class.lockIfActive(operation)) return false;
    // Assumes damage from the start, so that an unusable index is reported in the same way as a
    // fault met by the seek.
    DataFileError result = DataFileError::IndexDamaged;
    {
        const BlockFile::ReadScope reading(m_file);
        if (!m_class.refresh(operation)) return false;
        if (m_usable) result = m_probe.seek(key);
    }
    // Reported only once the read scope has ended, because the damage flag has to reach the file.
    if (result == DataFileError::IndexDamaged) reportFault(operation);
    // Any other result leaves `found` with its null record, which still counts as success unless
    // the operation has an error.
    if (result == DataFileError::None) found = {m_probe.record(), m_key.compareKeys(m_probe.key(), key, scope) == 0};
    return !operation.failed();
}

bool FileIndex::keyPartValue(BlockAddress record, int part, Value& value) const {
    // The value is taken from the key under the cursor, so the cursor must still stand on the
    // entry of this very record.
    return m_cursor.isOnEntry() && m_cursor.record() == record && part >= 1 && part <= std::ssize(m_key.parts()) &&
           m_key.partAttributes(part).partValue(m_cursor.key(), value);
}

template <class Edit>
DataFileError FileIndex::edit(Operation& operation, Edit change) {
    if (operation.failed()) return DataFileError::Pending;
    // An edit can shift entries, so the place of the walk is given up beforehand.
    m_cursor.reset();
    IndexEditor editor(operation, *this, m_probe);
    const DataFileError result = m_usable ? change(editor) : DataFileError::IndexDamaged;
    return result == DataFileError::IndexDamaged ? reportFault(operation) : result;
}

DataFileError FileIndex::insertKey(Operation& operation, const uint8_t* key, BlockAddress record) {
    const DataFileError result = edit(operation, [&](IndexEditor& editor) { return editor.insert(key, record); });
    // A want of space is no damage: the operation is taken back as a whole.
    if (result == DataFileError::IndexDamaged) markDamaged(operation, IndexDamage::InsertionFailed);
    return result;
}

DataFileError FileIndex::deleteKey(Operation& operation, const uint8_t* key, BlockAddress record) {
    return edit(operation, [&](IndexEditor& editor) { return editor.erase(key, record); });
}

DataFileError FileIndex::replaceAddress(Operation& operation, const uint8_t* key, BlockAddress from, BlockAddress to) {
    return edit(operation, [&](IndexEditor& editor) { return editor.replaceAddress(key, from, to); });
}

void FileIndex::dropPages(Operation& operation, bool recreate) {
    // The pages are freed while the old header still describes the tree; the empty header set
    // below no longer leads to them.
    IndexEditor(operation, *this, m_probe).freeAllPages();
    // Comes before the new header is made, which takes over the resulting key length.
    if (recreate) m_key.normaliseForIndex(m_header.firstColumn < kSequenceNumberColumn);
    changeHeader() = IndexHeader::ofEmptyIndex(m_header.firstColumn, m_header.unique, m_key.keyLength());
    // Header and key are both settled now, so an index that was unusable can become usable again.
    checkUsable();
}

DataFileError FileIndex::remove(Operation& operation) {
    dropPages(operation);
    IndexRecord record(m_class.dataFile());
    if (!record.read(operation, m_directoryAddress, m_number)) return operation.error();
    const DataFileError result = record.fileClass()->deleteRecord(operation, record);
    // The index leaves its class only after its directory record is gone; if the deletion fails,
    // it stays open there.
    if (result == DataFileError::None) m_class.closeIndex(*this);
    return result;
}

DataFileError findByIndexNumber(Operation& operation, FindOperation how, RecordBuffer& buffer, uint32_t indexNumber,
                                const FindOptions& options) {
    FileClass* fileClass = buffer.fileClass();
    // Refreshed before the search for the number, as another process may have removed the index. A
    // buffer without a class skips this and ends in NoSuchIndex.
    if (fileClass && !fileClass->refresh(operation, options.wait)) return DataFileError::Pending;
    FileIndex* index = fileClass ? fileClass->findIndex(indexNumber) : nullptr;
    return index ? index->find(operation, how, buffer, options) : DataFileError::NoSuchIndex;
}

}  // namespace pardo
