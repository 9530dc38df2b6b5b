/*
 * Keeps the list of open file classes, and finds, opens and creates classes through the slot
 * directory, which is itself a class of the file. Lookups fill in a key, go through searchClass()
 * and end in openClassByRecord(), which turns a directory record into an entry of m_classes.
 * openDirectories() has to run before them: it puts the two directories at the head of that list
 * and, for a new file, has their records and indexes written. A new class gets its record first
 * and its indexes second, within one operation.
 */
#include <algorithm>

#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/file/DirectoryRecords.h"
#include "runtime/datafiles/oldformat/OldClassConversion.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kSlotDirectoryName{25011};
constexpr TextId kIndexDirectoryName{25012};

// The directories pass fixed index numbers, because searchClass() is told by number which index to
// use; other classes leave it at 0.
FileClass::FieldIndex sequenceNumberIndex(uint32_t number = 0) {
    return {.column = kSequenceNumberColumn,
            .type = {DataType::Sequence},
            .appendSequence = false,
            .unique = true,
            .number = number};
}

bool sameName(std::string_view left, std::string_view right, NameCase nameCase) {
    return sameText(left, right, nameCase == NameCase::Ignore);
}

// Used both to fill the descriptor's connections and to create their indexes, so the two agree
// even when the definitions declare more than kMaxConnections.
int connectionCount(const DefinitionList& definitions) {
    return std::min<int>(definitions.connectionCount(), SlotDescriptor::kMaxConnections);
}

void createIndexes(Operation& operation, FileClass& fileClass, const DefinitionList& definitions) {
    fileClass.createFieldIndex(operation, sequenceNumberIndex());
    for (int connection = 1; connection <= connectionCount(definitions); ++connection) {
        fileClass.createFieldIndex(operation, {.column = connectionColumn(connection), .type = {DataType::Integer}});
    }
    for (int index = 1; index <= definitions.indexCount(); ++index) {
        const KeyDescriptor key =
            KeyDescriptor::buildIndexKeySpec(fileClass.dataFile().sortOrder(), definitions, index);
        // A definition that yields a key without parts gets no index; the loop goes on with the
        // next one.
        if (key.parts().empty()) continue;
        fileClass.createIndex(operation, definitions.indexOption(index) != 0, key, 0, definitions.getIndexName(index));
    }
}

}  // namespace

bool DataFile::openDirectories(Operation& operation) {
    // The order of these two calls fixes the places 0 and 1, where slotDirectory() and
    // indexDirectory() look, so m_classes has to be empty on entry.
    addClass(slot_directory::kClassNumber, resourceText(kSlotDirectoryName), header().slotDirectoryRecord);
    addClass(index_directory::kClassNumber, resourceText(kIndexDirectoryName), header().indexDirectoryRecord);
    // A null address marks a file whose directories have not been made yet.
    if (header().slotDirectoryRecord.isNull()) return createDirectories(operation);
    if (indexDirectory().refresh(operation) && slotDirectory().refresh(operation)) return true;
    operation.setError(DataFileError::NotADataFile, true);
    return false;
}

bool DataFile::createDirectories(Operation& operation) {
    if (isReadOnly()) return operation.fail(DataFileError::AccessDenied);
    // Until their records exist there is nothing to refresh the two classes from.
    slotDirectory().m_generation = indexDirectory().m_generation = generation();
    // Set before the loop, because describe() is given each directory's descriptor for its record.
    slotDirectory().changeDescriptor().lastSequenceNumber = slot_directory::kLastReservedNumber;
    indexDirectory().changeDescriptor().lastSequenceNumber = index_directory::kLastReservedNumber;

    // Both records go into the slot directory, which thus also holds the one that describes
    // itself. Each is added under the number of its class, as openClassByRecord() takes the class
    // number from the record's sequence number.
    for (FileClass* directory : {&slotDirectory(), &indexDirectory()}) {
        const bool isSlots = directory == &slotDirectory();
        SlotRecord record(*this);
        record.describe(directory->name(),
                        isSlots ? SlotRecord::builtInDefinitions() : IndexRecord::builtInDefinitions(),
                        directory->descriptor());
        record.setCell(slot_directory::kBuiltIn, Value::ofBoolean(true));
        record.setToNow(slot_directory::kChanged);
        if (!record.add(operation, directory->number())) return false;
        // The header gets the address as well, since openDirectories() starts from there when the
        // file is next opened.
        directory->m_directoryAddress = record.address();
        (isSlots ? changeHeader().slotDirectoryRecord : changeHeader().indexDirectoryRecord) = record.address();
    }
    return createDirectoryIndexes(operation);
}

bool DataFile::createDirectoryIndexes(Operation& operation) {
    indexDirectory().createFieldIndex(operation, sequenceNumberIndex(index_directory::kNumberIndex));
    indexDirectory().createFieldIndex(operation,
                                      {.column = index_directory::kClass,
                                       .type = IndexRecord::builtInDefinitions().getType(index_directory::kClass),
                                       .number = index_directory::kClassNumberIndex});
    slotDirectory().createFieldIndex(operation, sequenceNumberIndex(slot_directory::kNumberIndex));
    // Keys are in upper case, so Orders and ORDERS fall together here; findClassByName() tells
    // them apart with sameName() when case counts.
    slotDirectory().createFieldIndex(operation,
                                     {.column = slot_directory::kName,
                                      .type = SlotRecord::builtInDefinitions().getType(slot_directory::kName),
                                      .upperCase = true,
                                      .number = slot_directory::kNameIndex});
    // The two directory records were added before these indexes existed, hence the rebuild.
    indexDirectory().rebuildAllIndexes(operation);
    slotDirectory().rebuildAllIndexes(operation);
    return !operation.failed();
}

// Each class has its own allocation, so references to it stay valid when m_classes grows.
FileClass& DataFile::addClass(uint32_t number, std::string_view name, BlockAddress record) {
    return *m_classes.emplace_back(std::make_unique<FileClass>(*this, number, name, record));
}

void DataFile::closeClass(FileClass& fileClass) {
    if (&fileClass == &slotDirectory() || &fileClass == &indexDirectory()) return;
    // This list holds plain pointers and would otherwise keep one to the object destroyed on the
    // next line.
    std::erase(m_uncommittedClasses, &fileClass);
    std::erase_if(m_classes, [&](const auto& open) { return open.get() == &fileClass; });
}

// Searches from the newest entry back, because openClassByRecord() can add a second object with
// the same number; the one opened last is the result.
FileClass* DataFile::findOpenClass(uint32_t number) const {
    const auto found =
        std::find_if(m_classes.rbegin(), m_classes.rend(), [&](const auto& open) { return open->number() == number; });
    return found == m_classes.rend() ? nullptr : found->get();
}

FileClass* DataFile::openClassByRecord(Operation& operation, SlotRecord& record) {
    if (!convertOldClass(operation, *this, record)) return nullptr;
    const auto number = static_cast<uint32_t>(record.sequenceNumber());
    FileClass* fileClass = findOpenClass(number);
    // The number alone is not enough: if the record now lies at another address, a new object is
    // added and the old one stays, so pointers to it remain valid.
    if (fileClass && fileClass->directoryAddress() == record.address()) return fileClass;

    fileClass = &addClass(number, record.name(), record.address());
    if (fileClass->refresh(operation)) return fileClass;
    // A class that could not be loaded must not stay in the list, where findOpenClass() would
    // return it.
    closeClass(*fileClass);
    return nullptr;
}

FileClass* DataFile::findClassByNumber(Operation& operation, uint32_t number) {
    if (FileClass* open = findOpenClass(number)) return open;
    SlotRecord record(*this);
    record.setAttribute(kSequenceNumberColumn, static_cast<int32_t>(number));
    return searchClass(operation, record, slot_directory::kNumberIndex,
                       [&] { return record.sequenceNumber() == static_cast<int32_t>(number); });
}

// The name is cut to the maximum length before it becomes both the key and the text compared, so
// the two cannot differ for a long name.
FileClass* DataFile::findClassByName(Operation& operation, std::string_view name, NameCase nameCase) {
    // Open classes are not asked first: another process may have renamed or deleted them.
    name = name.substr(0, CountedString::kMaxCapacity);
    SlotRecord record(*this);
    record.setCell(slot_directory::kName, Value::ofText(name));
    return searchClass(operation, record, slot_directory::kNameIndex,
                       [&] { return sameName(record.name(), name, nameCase); });
}

FileClass* DataFile::searchClass(Operation& operation, SlotRecord& record, uint32_t indexNumber,
                                 const std::function<bool()>& matches) {
    if (operation.failed() || !slotDirectory().lockIfActive(operation)) return nullptr;
    bool found = false;
    {
        const ReadScope reading(*this);
        if (!slotDirectory().refresh(operation)) return nullptr;
        // The callback gives false at a match, which leaves found true and the record on the
        // matching entry. `matches` reads this same record, so callers must capture the one they
        // pass.
        if (!record.search(operation, indexNumber, [&] { return !(found = matches()); })) return nullptr;
    }
    // Done after the read scope has ended, as is the opening below, which may convert the class.
    storeDamageMarks();
    return found ? openClassByRecord(operation, record) : nullptr;
}

FileClass* DataFile::createClass(Operation& caller, std::string_view name, const DefinitionList& definitions,
                                 NameCase nameCase, uint32_t number) {
    FileClass* created = nullptr;
    const DataFileError result = runInOperation(caller, [&](Operation& operation) {
        // The lookup runs in the same operation as the creation. With a given number it is
        // skipped, and a class is made even if the name is taken.
        if (number == 0) created = findClassByName(operation, name, nameCase);
        if (!created) created = makeClass(operation, name, definitions, number);
        return DataFileError::None;
    });
    caller.setError(result);
    // After a failure the pointer is dropped, because the new class does not outlive the operation
    // that failed.
    return result == DataFileError::None ? created : nullptr;
}

FileClass* DataFile::makeClass(Operation& operation, std::string_view name, const DefinitionList& definitions,
                               uint32_t number) {
    SlotDescriptor descriptor;
    std::fill_n(descriptor.connections.begin(), connectionCount(definitions), SlotDescriptor::kUnresolvedConnection);
    SlotRecord record(*this);
    record.describe(name, definitions, descriptor);
    if (!record.add(operation, number)) return nullptr;

    // Number and name are taken from the record, not from the parameters: a `number` of 0 leaves
    // the choice to add().
    FileClass& fileClass = addClass(static_cast<uint32_t>(record.sequenceNumber()), record.name(), record.address());
    // Listed before the indexes are created, so that the class is already known as uncommitted if
    // that step fails.
    m_uncommittedClasses.push_back(&fileClass);
    createIndexes(operation, fileClass, definitions);
    return &fileClass;
}

}  // namespace pardo
