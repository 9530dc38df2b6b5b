/*
 * Keeps one class's descriptor, name and index list in step with the directory records of the data
 * file. Reading starts at refresh(), which calls reload() when the file's generation has moved on;
 * changes start at beginChange(), gather in memory and reach the directories through
 * saveDescriptor(). The index directory is itself a class of this kind, so loading one class's
 * indexes may first refresh another. A stamp in the descriptor tells whether the index list has to
 * be read again.
 */
#include "runtime/datafiles/records/FileClass.h"

#include <algorithm>

#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/file/DirectoryRecords.h"
#include "runtime/datafiles/indexes/IndexEditor.h"

namespace pardo {

FileClass::FileClass(DataFile& file, uint32_t number, std::string_view name, BlockAddress directoryAddress)
    : m_file(file),
      m_blockFile(file),
      m_number(number),
      m_name(name),
      m_directoryAddress(directoryAddress),
      m_blocks(*this, file),
      m_chains(*this, m_blocks, file) {}

// classClosed() has to detach its buffer, since the loop ends only once the list is empty.
FileClass::~FileClass() {
    while (!m_buffers.empty()) m_buffers.back()->classClosed();
}

// The operation has to begin before refresh(), because lockIfActive() takes the lock only for an
// active one.
bool FileClass::beginChange(Operation& operation, Wait wait) {
    if (operation.beginOperation() != DataFileError::None) return false;
    if (isReadOnly()) return operation.fail(DataFileError::ReadOnly);
    return refresh(operation, wait);
}

// Generation 0 makes the next refresh() reload, and the empty stamp, which equals no stored one,
// makes that reload list the indexes again. The index objects themselves stay, so pointers to them
// remain usable.
void FileClass::invalidate() {
    m_generation = 0;
    m_indexListStamp.reset();
    m_changed = m_indexListChanged = false;
    m_storedAs.reset();
    for (FileIndex* index : m_indexes) index->m_changed = false;
}

bool FileClass::reload(Operation& operation) {
    bool loaded = false;
    {
        const BlockFile::ReadScope reading(m_file);
        // Set first: listing the indexes of the index directory comes back here.
        m_generation = m_file.generation();
        for (FileIndex* index : m_indexes) index->m_cursor.reset();
        // The order matters: the index list is found through the header, and the stamp compared is
        // the one just read with the descriptor. With 7 kept and 7 read the list stands; with 8
        // read it is loaded anew.
        loaded = m_file.readHeader(operation) && loadDescriptor(operation) &&
                 (m_indexListStamp == m_descriptor.indexListStamp || reloadIndexList(operation));
    }
    // The generation was set before anything was read, so without this the next refresh() would
    // take a half-loaded class for a current one.
    if (!loaded) invalidate();
    return loaded;
}

bool FileClass::loadDescriptor(Operation& operation) {
    SlotRecord record(m_file);
    if (!record.read(operation, m_directoryAddress, m_number)) return false;
    // The operation that converted the class has been taken back.
    if (!record.oldDescription().isNull()) return operation.fail(DataFileError::ClassRecordMissing);
    m_name = record.name();
    m_descriptor = record.descriptor();
    keepStoredDescriptor(record);
    // Decoded on the first load that finds an older layout and then kept, so later reloads skip
    // it.
    if (m_descriptor.hasOlderLayout && !m_conversionTable) {
        m_conversionTable =
            decodeExtendedDescriptor(record.cellBytes(slot_directory::kConversionTable), m_file.layout());
        m_olderLayout = olderLayoutOf(*this);
    }
    return true;
}

bool FileClass::reloadIndexList(Operation& operation) {
    FileClass& directory = m_file.indexDirectory();
    IndexRecord record(m_file);
    if (this == &directory) {
        // The index that lists all indexes is found through the header. Without it the directory is searched whole.
        Operation attempt;
        // Tried in an operation of its own, so that a failure here is not recorded in the caller's
        // and the search below still runs.
        if (record.read(attempt, m_file.header().classNumberIndexRecord, index_directory::kClassNumberIndex)) {
            openIndex(record);
        }
    } else if (!directory.refresh(operation)) {
        return false;
    }

    std::vector<FileIndex*> listed;
    record.setCellInt(index_directory::kClass, static_cast<int32_t>(m_number));
    const bool searched = record.search(operation, index_directory::kClassNumberIndex, [&] {
        if (record.classNumber() == m_number) listed.push_back(&openIndex(record));
        return true;
    });
    // Leaves before any index is retired: a search that broke off has not seen them all, and those
    // it missed would count as removed.
    if (!searched) return false;
    // Walks a copy because the loop erases from m_indexes. The retired objects live on in
    // m_indexObjects.
    for (FileIndex* index : std::vector(m_indexes)) {
        if (std::ranges::count(listed, index) > 0) continue;
        index->retire();
        std::erase(m_indexes, index);
    }
    m_indexListStamp = m_descriptor.indexListStamp;
    return true;
}

// Loads the header into the object already listed under that number, or into a new one.
// upper_bound keeps the list ordered by number: with 1, 3 and 5 present, 4 goes in before 5. A
// retired index is no longer listed, so its number gets a fresh object.
FileIndex& FileClass::openIndex(IndexRecord& record) {
    const auto number = static_cast<uint32_t>(record.sequenceNumber());
    FileIndex* index = findIndex(number);
    if (!index) {
        index = m_indexObjects.emplace_back(std::make_unique<FileIndex>(*this, number)).get();
        m_indexes.insert(std::ranges::upper_bound(m_indexes, number, {}, &FileIndex::number), index);
    }
    index->loadHeader(record);
    return *index;
}

// The list flag makes the next saveDescriptor() raise the stamp, by which other holders of the
// class notice that an index has gone.
void FileClass::closeIndex(FileIndex& index) {
    index.retire();
    std::erase(m_indexes, &index);
    m_indexListChanged = true;
    markChanged();
}

FileIndex* FileClass::findIndex(uint32_t number) const {
    const auto found = std::ranges::find(m_indexes, number, &FileIndex::number);
    return found == m_indexes.end() ? nullptr : *found;
}

// The list is ordered by number, so among several matches the lowest number wins.
FileIndex* FileClass::indexOnColumn(int column) const {
    const auto found =
        std::ranges::find_if(m_indexes, [&](const FileIndex* index) { return index->header().firstColumn == column; });
    return found == m_indexes.end() ? nullptr : *found;
}

bool FileClass::saveDescriptor(Operation& operation) {
    m_changed = false;
    for (FileIndex* index : m_indexes) {
        m_indexListChanged = m_indexListChanged || index->m_changed;
        if (!index->saveHeader(operation)) return false;
    }
    // Raises the stamp in the descriptor and the kept copy together. From 7 both go to 8, so this
    // object need not list its indexes again, while one that still keeps 7 will. It has to come
    // before the comparison below, which then sees a changed descriptor and lets it be written.
    if (std::exchange(m_indexListChanged, false)) m_indexListStamp = ++m_descriptor.indexListStamp;

    const bool dropsConversion = m_conversionTable && !m_descriptor.hasOlderLayout;
    if (!dropsConversion && storesDescriptorAsIs()) return true;

    SlotRecord record(m_file);
    if (!record.read(operation, m_directoryAddress, m_number)) return false;
    // Cleared until the write has succeeded, so that after a failure the next save does not take
    // the record for up to date.
    m_storedAs.reset();
    if (dropsConversion) {
        m_descriptor.olderLayoutIsSlotless = false;
        m_descriptor.olderLayoutBytes = 0;
        record.setCell(slot_directory::kConversionTable, Value::ofBinary({}));
    }
    // The record holds what setDescriptor() leaves in it, written or not.
    if (record.setDescriptor(m_descriptor)) {
        record.setToNow(slot_directory::kChanged);
        if (!record.write(operation)) return false;
    }
    m_storedAs = m_descriptor;
    return true;
}

// Decodes the stored bytes, encodes the result over them and compares. Only an exact round trip
// lets saveDescriptor() skip the record later.
void FileClass::keepStoredDescriptor(SlotRecord& record) {
    const Bytes stored = record.cellBytes(slot_directory::kDescriptor);
    const SlotDescriptor read = SlotDescriptor::decode(stored, m_file.layout());
    if (std::ranges::equal(stored, read.encode(m_file.layout(), stored)))
        m_storedAs = read;
    else
        m_storedAs.reset();
}

void FileClass::changesWritten() {
    for (RecordBuffer* buffer : m_buffers) buffer->m_written = RecordBuffer::Written::Nothing;
}

// The class is invalidated before its buffers are told, so a buffer that turns back to it does not
// meet the discarded descriptor as current.
void FileClass::changesDiscarded() {
    invalidate();
    for (RecordBuffer* buffer : m_buffers) buffer->changesDiscarded();
}

// Does nothing when the descriptor already shows this damage, so repeated finds are not reported
// again. The flag is not set here but left to the data file.
void FileClass::markDamaged(Operation& operation, ClassDamage damage) {
    if (damage == ClassDamage::Records ? m_descriptor.recordsDamaged : m_descriptor.indexesDamaged) return;
    m_file.noteDamage(operation, {m_number, 0, damage});
}

std::unique_ptr<DefinitionList> FileClass::readDefinitions(Operation& operation) {
    if (!lockIfActive(operation)) return nullptr;
    const BlockFile::ReadScope reading(m_file);
    SlotRecord record(m_file);
    if (!refresh(operation) || !record.read(operation, m_directoryAddress, m_number)) return nullptr;
    return record.storedDefinitions(operation);
}

// Walks a copy, so buffers may attach or detach while they adapt. The first failure ends the walk,
// and the buffers before it stay adapted.
DataFileError FileClass::revalidateBuffers(Operation& operation) {
    for (RecordBuffer* buffer : std::vector(m_buffers)) {
        if (!buffer->adaptToClass(operation, this, nullptr)) return operation.takeError();
        buffer->home().stale = true;
    }
    return DataFileError::None;
}

FileIndex* FileClass::createIndex(Operation& operation, bool unique, const KeyDescriptor& key, uint32_t number,
                                  std::string_view name) {
    if (!beginChange(operation)) return nullptr;
    const int16_t firstColumn = key.parts().empty() ? int16_t{0} : key.partAttributes(1).column;
    const IndexHeader header = IndexHeader::ofEmptyIndex(firstColumn, unique, key.keyLength());
    // The second test catches a key length that the header did not take over unchanged.
    if (!header.hasSoundGeometry() || header.keyLength != key.keyLength()) {
        operation.setError(DataFileError::NoSuchIndex);
        return nullptr;
    }

    IndexRecord record(m_file);
    record.describe(m_number, header, key, name);
    // The directory record comes first, because openIndex() takes the number and header from it;
    // only then is there an index to plant a root in.
    if (!record.add(operation, number)) return nullptr;
    FileIndex& index = openIndex(record);
    if (IndexEditor(operation, index, index.m_probe).plantRoot() != DataFileError::None) return nullptr;
    if (index.number() == index_directory::kClassNumberIndex) {
        // reloadIndexList() finds this index through the header, so its address has to be noted
        // there.
        m_file.changeHeader().classNumberIndexRecord = record.address();
    }
    return &index;
}

FileIndex* FileClass::createFieldIndex(Operation& operation, const FieldIndex& index) {
    const KeyDescriptor key = KeyDescriptor::forFieldIndex(m_file.sortOrder(), index.column, index.type,
                                                           index.appendSequence, index.upperCase);
    return createIndex(operation, index.unique, key, index.number);
}

bool FileClass::resolveConnections(Operation& caller, NameCase nameCase, const DefinitionSource& source) {
    if (!refresh(caller)) return false;
    // With nothing to settle, or in a file that cannot be changed, this succeeds without beginning
    // an operation.
    if (isReadOnly() || std::ranges::count(m_descriptor.connections, SlotDescriptor::kUnresolvedConnection) == 0) {
        return true;
    }
    const DataFileError result = runInOperation(caller, [&](Operation& operation) {
        const std::unique_ptr<DefinitionList> definitions = readDefinitions(operation);
        for (int connection = 1; definitions && connection <= m_descriptor.highestConnection(); ++connection) {
            if (!resolveConnection(operation, connection, definitions->connectionNameAt(connection), nameCase, source))
                break;
        }
        return DataFileError::None;
    });
    return result == DataFileError::None || caller.fail(result);
}

bool FileClass::resolveConnection(Operation& operation, int connection, std::string_view name, NameCase nameCase,
                                  const DefinitionSource& source) {
    if (m_descriptor.connections[connection - 1] != SlotDescriptor::kUnresolvedConnection || name.empty()) return true;
    FileClass* parent = m_file.findClassByName(operation, name, nameCase);
    if (const DefinitionList* definitions = !parent && source ? source(name) : nullptr) {
        parent = m_file.createClass(operation, name, *definitions, nameCase);
    }
    // A parent that is merely unknown gives true, so the loop goes on to the next connection; only
    // a failed operation stops it.
    if (!parent) return !operation.failed();
    // Stored before the parent's own connections are followed, which ends cycles: if A connects to
    // B and B to A, the nested call for A finds this connection settled and does not follow it
    // again.
    changeDescriptor().connections[connection - 1] = parent->number();
    return parent->resolveConnections(operation, nameCase, source);
}

FileClass* FileClass::connectedClass(Operation& operation, int connection) {
    // Connections count from 1, so connection 1 is entry 0.
    const uint32_t number = m_descriptor.connections.at(connection - 1);
    if (number == 0 || number == m_number || number == SlotDescriptor::kUnresolvedConnection) return nullptr;
    return m_file.findClassByNumber(operation, number);
}

// A result of 0 does not by itself show a failure; the error recorded in the operation does.
uint32_t fileClassStoredWord(Operation& operation, FileClass& fileClass) {
    const std::unique_ptr<DefinitionList> definitions = fileClass.readDefinitions(operation);
    return definitions ? definitions->classWord() : 0;
}

}  // namespace pardo
