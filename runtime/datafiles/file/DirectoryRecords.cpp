/*
 * Reads, writes, adds and searches the records of a data file's two directories, one for its
 * classes and one for its indexes. DirectoryRecord holds the shared work: it calls the FileClass
 * of its directory and turns that class's errors into errors about the directory itself.
 * SlotRecord and IndexRecord add typed access to the columns, encoding descriptors, headers and
 * keys to bytes and back with the file's address layout. The setters change only the buffer, so a
 * caller fills it first and then calls add() or write().
 */
#include "runtime/datafiles/file/DirectoryRecords.h"

#include <algorithm>
#include <initializer_list>

#include "runtime/datafiles/file/DataFile.h"

namespace pardo {
namespace {

constexpr TypeDesc kSequence{DataType::Sequence};
constexpr TypeDesc kInteger{DataType::Integer};
constexpr TypeDesc kText{DataType::Character, 0, CountedString::kMaxCapacity};
constexpr TypeDesc kBoolean{DataType::Boolean};
constexpr TypeDesc kBinary{DataType::Binary};
constexpr TypeDesc kDefinitions{DataType::Definitions};
constexpr TypeDesc kDateAndTime{DataType::Date, date_format::kDateAndTime};

// Fields are numbered from 1 in the order of the types, and the number completes the name: prefix
// HS gives HS1, HS2 and so on. Moving a type in a list therefore changes both its column and its
// name.
DefinitionList defineFields(std::string_view namePrefix, std::initializer_list<TypeDesc> types) {
    DefinitionList definitions;
    int field = 0;
    for (const TypeDesc& type : types) {
        definitions.setType(++field, type);
        definitions.setName(field, std::string(namePrefix) + std::to_string(field));
    }
    return definitions;
}

}  // namespace

// The error given here is what read() and write() report for a record that is not there:
// ClassRecordMissing for a slot, DirectoryIndexDamaged for an index.
DirectoryRecord::DirectoryRecord(FileClass& directory, DefinitionList& definitions, DataFileError whenMissing)
    : RecordBuffer(&directory, definitions, Unnamed{}), m_whenMissing(whenMissing) {}

bool DirectoryRecord::read(Operation& operation, BlockAddress address, uint32_t number) {
    const bool found = fileClass()->readRecord(operation, *this, address) == DataFileError::None;
    // The number is compared as well, because an address may hold a readable record that belongs
    // to another slot or index.
    return (found && sequenceNumber() == static_cast<int32_t>(number)) || operation.fail(m_whenMissing);
}

bool DirectoryRecord::write(Operation& operation) {
    if (fileClass()->updateRecord(operation, *this, UpdateKeys::No) == DataFileError::None) return true;
    if (operation.error() == DataFileError::RecordGone) operation.setError(m_whenMissing, true);
    return false;
}

bool DirectoryRecord::add(Operation& operation, uint32_t number) {
    if (fileClass()->addRecord(operation, *this, Wait::Yes, static_cast<int32_t>(number)) == DataFileError::None) {
        return true;
    }
    // Damage to an index of the directory is told apart from damage to an index of an ordinary
    // class.
    if (operation.error() == DataFileError::IndexDamaged)
        operation.setError(DataFileError::DirectoryIndexDamaged, true);
    return false;
}

// Works in two passes. The first visits the addresses found through the index; the second walks
// the record chains when the index gave no usable list or one of its records could not be read.
// The second pass starts from the beginning, so visit may see a record twice, and it also sees
// records with other keys. Since each read overwrites the buffer, visit must compare with values
// kept elsewhere.
bool DirectoryRecord::search(Operation& operation, uint32_t indexNumber, const std::function<bool()>& visit) {
    bool goOn = true;
    bool allRead = true;
    const auto readAndVisit = [&](BlockAddress record) {
        const bool wasRead = fileClass()->readRecord(operation, *this, record) == DataFileError::None;
        allRead = allRead && wasRead;
        // An unreadable record does not end the pass by itself. It only clears allRead, and the
        // search goes on unless the operation has failed.
        return goOn = !operation.failed() && (!wasRead || visit());
    };

    // The addresses are all collected before the first visit, so no index cursor is open while
    // visit runs.
    if (std::vector<BlockAddress> records; collectThroughIndex(operation, indexNumber, records)) {
        for (size_t next = 0; next < records.size() && goOn; ++next) readAndVisit(records[next]);
        // If visit ended the search, an unreadable record before that no longer matters and the
        // chains are not walked.
        if (allRead || !goOn) return !operation.failed();
    }
    allRead = true;
    const bool chainsSound = fileClass()->blocks().forEachRecord(readAndVisit);
    // A full walk with a broken chain or an unreadable record may have missed the wanted one, so
    // this is an error and not a plain "not found". A walk that was stopped early is not judged.
    if (goOn && !(chainsSound && allRead)) operation.setError(DataFileError::DirectoryIndexDamaged);
    return !operation.failed();
}

// False means that the list cannot be relied on and search() must walk the chains. An empty list
// with true means that the index has no such key.
bool DirectoryRecord::collectThroughIndex(Operation& operation, uint32_t indexNumber,
                                          std::vector<BlockAddress>& records) {
    FileIndex* index = fileClass()->findIndex(indexNumber);
    if (!index || !index->isUsable() || !index->isMaintained() || index->header().pageFault) return false;
    IndexKey key;
    // The last key part is left out here and in the comparison below, so every entry that agrees
    // in the leading parts is collected, whatever its last part is.
    index->key().buildKey(*this, key.data(), KeyScope::WithoutLastPart);
    IndexCursor cursor(*index);
    DataFileError result = cursor.seek(key.data());
    while (result == DataFileError::None &&
           index->key().compareKeys(cursor.key(), key.data(), KeyScope::WithoutLastPart) == 0) {
        records.push_back(cursor.record());
        result = cursor.step(Direction::Forward);
    }
    if (result == DataFileError::IndexDamaged) index->markDamaged(operation, IndexDamage::PageFault);
    return result != DataFileError::IndexDamaged;
}

void DirectoryRecord::setToNow(int column) {
    setCell(column, Value::ofDate(localDateTime(), date_format::kDateAndTime));
}

AddressLayout DirectoryRecord::layout() const {
    return fileClass()->dataFile().layout();
}

std::string DirectoryRecord::text(int column) {
    return std::string(asText(cellBytes(column)).substr(0, CountedString::kMaxCapacity));
}

SlotRecord::SlotRecord(DataFile& file)
    : DirectoryRecord(file.slotDirectory(), builtInDefinitions(), DataFileError::ClassRecordMissing) {}

// One list, built on first use, is shared by all slot buffers. It has eleven fields, HS1 to HS11.
DefinitionList& SlotRecord::builtInDefinitions() {
    static DefinitionList definitions =
        defineFields("HS", {kSequence, kText, kText, kBoolean, kBinary, kDefinitions, kBinary, kDateAndTime,
                            kDateAndTime, kDateAndTime, kBinary});
    return definitions;
}

void SlotRecord::describe(std::string_view name, const DefinitionList& definitions, const SlotDescriptor& descriptor) {
    setCell(slot_directory::kName, Value::ofText(name));
    setStoredDefinitions(definitions);
    setDescriptor(descriptor);
    setToNow(slot_directory::kCreated);
}

SlotDescriptor SlotRecord::descriptor() {
    return SlotDescriptor::decode(cellBytes(slot_directory::kDescriptor), layout());
}

bool SlotRecord::setDescriptor(const SlotDescriptor& descriptor) {
    // The encoded bytes are compared before setCell() replaces the old ones. The result tells the
    // caller whether the record needs to be written at all.
    const Bytes previous = cellBytes(slot_directory::kDescriptor);
    const SlotDescriptor::Stored stored = descriptor.encode(layout(), previous);
    if (std::ranges::equal(previous, stored)) return false;
    setCell(slot_directory::kDescriptor, Value::ofBinary(stored));
    return true;
}

std::unique_ptr<DefinitionList> SlotRecord::storedDefinitions(Operation& operation) {
    // The directories must be readable for a repair whatever has become of their stored definitions.
    const auto number = static_cast<uint32_t>(sequenceNumber());
    if (number == slot_directory::kClassNumber) return std::make_unique<DefinitionList>(builtInDefinitions());
    if (number == index_directory::kClassNumber)
        return std::make_unique<DefinitionList>(IndexRecord::builtInDefinitions());
    // Decoding damaged definitions can throw FatalError. Caught here, it becomes an ordinary error
    // of this one class.
    try {
        if (const DefinitionList* stored = cellValue(slot_directory::kDefinitions)->existingDefinitionList()) {
            return std::make_unique<DefinitionList>(*stored);
        }
    } catch (const FatalError&) {
        // Reported below, like definitions that are not there.
    }
    operation.setError(DataFileError::ClassRecordMissing);
    return nullptr;
}

void SlotRecord::setStoredDefinitions(const DefinitionList& definitions) {
    Value list;
    list.setDefinitionList(std::make_unique<DefinitionList>(definitions));
    setCell(slot_directory::kDefinitions, std::move(list));
}

BlockAddress SlotRecord::oldDescription() {
    const Bytes stored = cellBytes(slot_directory::kOldData);
    // describe() leaves this column unset, and only the conversion of an old file fills it. Too
    // few bytes for a packed address therefore mean that there is no old description.
    return stored.size() < kPackedAddressSize ? BlockAddress{} : unpackAddress(layout(), stored);
}

IndexRecord::IndexRecord(DataFile& file)
    : DirectoryRecord(file.indexDirectory(), builtInDefinitions(), DataFileError::DirectoryIndexDamaged) {}

DefinitionList& IndexRecord::builtInDefinitions() {
    static DefinitionList definitions = defineFields(
        "HI", {kSequence, kInteger, kText, kBinary, kBinary, kDateAndTime, kDateAndTime, kDateAndTime, kText});
    return definitions;
}

void IndexRecord::describe(uint32_t classNumber, const IndexHeader& header, const KeyDescriptor& key,
                           std::string_view name) {
    setCellInt(index_directory::kClass, static_cast<int32_t>(classNumber));
    setHeader(header);
    setKey(key);
    setToNow(index_directory::kCreated);
    // Without a name the column stays unset; no empty text is stored.
    if (!name.empty()) setCell(index_directory::kName, Value::ofText(name));
}

IndexHeader IndexRecord::header() {
    return IndexHeader::decode(cellBytes(index_directory::kHeader), layout());
}

void IndexRecord::setHeader(const IndexHeader& header) {
    setCell(index_directory::kHeader, Value::ofBinary(header.encode(layout())));
}

KeyDescriptor IndexRecord::key() {
    // The stored key cannot be read by itself: its form depends on the compact flag in the header
    // column, so that column must be filled before key() is called.
    const bool compact = header().compact;
    return KeyDescriptor::readStored(fileClass()->dataFile().sortOrder(), cellBytes(index_directory::kKey), compact);
}

void IndexRecord::setKey(const KeyDescriptor& key) {
    setCell(index_directory::kKey, Value::ofBinary(key.writeStored()));
}

}  // namespace pardo
