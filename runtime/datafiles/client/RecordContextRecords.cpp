// RecordContext: finding, writing and deleting the current record of a class.

#include <algorithm>
#include <limits>

#include "runtime/datafiles/client/DataClient.h"

namespace pardo {
namespace {

// Picks the buffers that writeRecord saves besides its main one. A buffer that holds no record
// fails here, so a record is added only through the main buffer of an insert, never as a side
// effect of another buffer's changes.
bool mustBeWritten(const RecordBuffer& buffer) {
    return buffer.home().kind == ClassKind::ReadWrite && buffer.fileClass() && buffer.holdsRecord() &&
           buffer.isLoaded() && buffer.hasChanges();
}

// Numbers the new record one after previousNumber, and starts at 1 for anything below 1: 41 gives
// 42, while 0 and -5 both give 1. A number already in use returns DuplicateKey; no other number is
// tried.
DataFileError insertWithNumber(Operation& operation, RecordBuffer& buffer, Wait wait, int32_t previousNumber) {
    FileClass& fileClass = *buffer.fileClass();
    // Tested before the addition below, which would overflow int32_t at this value.
    if (previousNumber == std::numeric_limits<int32_t>::max()) return DataFileError::DiskFull;
    if (!fileClass.beginChange(operation, wait)) return DataFileError::Pending;
    const int32_t number = std::max(previousNumber, 0) + 1;
    // The duplicate test needs an index on the sequence number; a class without one goes straight
    // to addRecord.
    if (FileIndex* index = buffer.findIndex(kSequenceNumberColumn)) {
        FileIndex::Lookup found;
        if (!index->lookup(operation, index->keyOfNumber(number).data(), KeyScope::FirstPart, found))
            return DataFileError::Pending;
        if (found.equal) return DataFileError::DuplicateKey;
    }
    return fileClass.addRecord(operation, buffer, wait, number);
}

}  // namespace

// Sets error on every path, and to None exactly when it returns a buffer. The callers rely on that
// pairing and return error unchanged when they get null.
RecordBuffer* RecordContext::fileBuffer(const ItemRef& item, DataFileError& error) {
    RecordBuffer* buffer = recordBuffer(item, {.copy = true});
    if (buffer && !isDataFileKind(buffer->home().kind)) {
        error = DataFileError::NotADataFileClass;
    } else if (!buffer || !buffer->fileClass()) {
        // An error that the context already holds is passed on as the reason; NoRecordBuffer
        // stands for a buffer or file class that is simply absent.
        error = failed() ? this->error() : DataFileError::NoRecordBuffer;
    } else {
        error = DataFileError::None;
        return buffer;
    }
    return nullptr;
}

// Narrows fileBuffer to records that may be changed. The tests build on each other: the read-only
// test needs the file class that fileBuffer has checked, and the current record is located only
// for a class that passed both.
RecordBuffer* RecordContext::writableBuffer(const ItemRef& item, DataFileError& error) {
    RecordBuffer* buffer = fileBuffer(item, error);
    if (buffer && buffer->home().kind != ClassKind::ReadWrite) {
        error = DataFileError::NotADataFileClass;
    } else if (buffer && buffer->fileClass()->isReadOnly()) {
        error = DataFileError::ReadOnly;
    } else if (buffer && isFailure(buffer->fileClass()->locateCurrentRecord(*this, *buffer))) {
        error = this->error();
    }
    // fileBuffer reports None only together with a buffer, so testing error alone also covers its
    // failure.
    return error == DataFileError::None ? buffer : nullptr;
}

// Both buffer and error are outputs. For a field without an index, buffer is already set when null
// comes back with NoSuchIndex, so callers test the returned index and not the buffer.
FileIndex* RecordContext::indexOfField(const ItemRef& field, RecordBuffer*& buffer, DataFileError& error) {
    buffer = fileBuffer(field, error);
    FileIndex* index = buffer ? buffer->findIndex(field.itemNumber()) : nullptr;
    if (buffer && !index) error = DataFileError::NoSuchIndex;
    return index;
}

// Without a buffer the result is a default BlockAddress, and nothing is reported here.
RecordId RecordContext::currentRecordId(const ItemRef& item) {
    const RecordBuffer* buffer = recordBuffer(item, {.load = true});
    return buffer ? buffer->address() : BlockAddress();
}

// Gives 0 without a buffer and, with onlyLoaded, also for a buffer whose record is not loaded yet.
// connectToCurrentParents stores this number as the connection, so 0 there means no parent record.
int32_t RecordContext::currentRecordNumber(const ItemRef& item, bool onlyLoaded) {
    const RecordBuffer* buffer = ownRecordBuffer(item);
    return buffer && (buffer->isLoaded() || !onlyLoaded) ? buffer->sequenceNumber() : 0;
}

// Empty only when there is no buffer. For a class of another kind than a data file, the first
// member just tells whether it is memory-only, and the rest keep their defaults.
std::optional<RecordStatus> RecordContext::recordStatus(const ItemRef& item) {
    RecordBuffer* buffer = recordBuffer(item, {.load = true});
    if (!buffer) return std::nullopt;
    if (!isDataFileKind(buffer->home().kind)) return RecordStatus{buffer->home().kind == ClassKind::MemoryOnly};
    RecordStatus status{buffer->holdsRecord(), buffer->hasChanges()};
    if (FileClass* fileClass = buffer->fileClass()) {
        // The count is read under an operation of its own, so a failed refresh is not recorded in
        // this context; recordCount then keeps its default. The read scope has to last until the
        // count has been copied.
        Operation reading;
        const BlockFile::ReadScope scope(fileClass->dataFile());
        if (fileClass->refresh(reading)) status.recordCount = fileClass->descriptor().recordCount;
    }
    return status;
}

// An error from fileBuffer goes back as it is; only the outcome of the load itself passes through
// resolve.
DataFileError RecordContext::loadRecordById(const ItemRef& item, RecordId record, Wait wait) {
    DataFileError error{};
    RecordBuffer* buffer = fileBuffer(item, error);
    return buffer ? resolve(buffer->fileClass()->loadRecord(*this, *buffer, record, wait)) : error;
}

DataFileError RecordContext::findByIndex(const ItemRef& field, Wait wait, const Value* value, bool positionOnly) {
    RecordBuffer* buffer = nullptr;
    DataFileError error{};
    FileIndex* index = indexOfField(field, buffer, error);
    if (!index) return error;
    // The search is given the buffer and not the value, so the value has to be in the field's cell
    // first. Without a value the search uses what the buffer already contains.
    if (value) buffer->setCell(field.itemNumber(), *value);
    return resolve(index->find(*this, FindOperation::AtOrAfter, *buffer, {.wait = wait, .positionOnly = positionOnly}));
}

DataFileError RecordContext::scanIndex(const ItemRef& field, FindOperation how, Wait wait, bool positionOnly,
                                       std::function<bool(Bytes key)> accept) {
    RecordBuffer* buffer = nullptr;
    DataFileError error{};
    FileIndex* index = indexOfField(field, buffer, error);
    if (!index) return error;
    return resolve(
        index->find(*this, how, *buffer, {.wait = wait, .positionOnly = positionOnly, .accept = std::move(accept)}));
}

// Builds the key from the buffer's present contents and looks for an equal one, leaving the last
// key part out of the comparison. It changes neither the buffer's position nor an error output: a
// missing or unusable index simply gives false.
bool RecordContext::indexValueExists(const ItemRef& field, bool otherRecordsOnly) {
    RecordBuffer* buffer = nullptr;
    DataFileError error{};
    FileIndex* index = indexOfField(field, buffer, error);
    if (!index || !index->isUsable()) return false;
    IndexKey key{};
    index->key().buildKey(*buffer, key.data(), KeyScope::WithoutLastPart);
    if (otherRecordsOnly && index->header().firstColumn == kSequenceNumberColumn) return true;
    // A value that has not changed since the record was stored answers false without a lookup.
    // With "Smith" stored and still in the buffer the result is false here; once the buffer says
    // "Jones", the index is searched.
    if (otherRecordsOnly && buffer->holdsRecord()) {
        IndexKey stored{};
        buffer->keyOfCurrentRecord(*this, *index, stored.data());
        if (index->key().compareKeys(key.data(), stored.data(), KeyScope::WithoutLastPart) == 0) return false;
    }
    FileIndex::Lookup found;
    // A lookup that could not be carried out also gives false, so false alone does not prove that
    // the value is absent.
    return index->lookup(*this, key.data(), KeyScope::WithoutLastPart, found) && found.equal;
}

// Lists the parent classes of the item's class as items with number 0, in the scope and data file
// of the item. The list is built anew on each call.
std::vector<Connection> RecordContext::connections(const ItemRef& item) {
    std::vector<Connection> found;
    const RecordBuffer* buffer = recordBuffer(item);
    FileClass* fileClass = buffer ? buffer->fileClass() : nullptr;
    // The order of the tests matters: findClass is dereferenced unchecked, so it is reached only
    // once the buffer has given a file class.
    if (!fileClass || !resolveConnections(*m_client.findClass(item), *fileClass)) return found;
    // Connection numbers start at 1 and may have gaps. Where 1 and 3 lead to known classes and 2
    // does not, the list has two entries that keep the numbers 1 and 3, so use Connection::number
    // and not the position in the list.
    for (int number = 1; number <= fileClass->descriptor().highestConnection(); ++number) {
        const FileClass* connected = fileClass->connectedClass(*this, number);
        const ClassDescriptor* parent =
            connected ? m_client.findClassDescriptor(*connected, item.scope().library) : nullptr;
        if (parent) found.push_back({number, {item.scope(), static_cast<int32_t>(parent->code()), 0, item.dataFile()}});
    }
    return found;
}

// Asks the child's buffer first and resolves the class's connections only when it knows none, then
// asks once more. A result of 0 or less means not connected.
int RecordContext::connectionNumber(const ItemRef& child, const ItemRef& parent) {
    const RecordBuffer* parentBuffer = recordBuffer(parent);
    const RecordBuffer* childBuffer = recordBuffer(child);
    if (!parentBuffer || !childBuffer || !childBuffer->fileClass()) return 0;
    const int known = childBuffer->connectionNumber(*parentBuffer);
    if (known > 0 || !resolveConnections(*m_client.findClass(child), *childBuffer->fileClass())) return known;
    return childBuffer->connectionNumber(*parentBuffer);
}

// Steps through the parents one call at a time, with classNumber as both the position and the
// result. For parents 5 and 9, a start at 0 gives 5, then 9, then 0 with false. A class that is
// not among the parents ends the walk at once.
bool RecordContext::nextConnectedClass(const ItemRef& item, int32_t& classNumber) {
    // Resetting to 0 here is what makes the end of the list return false.
    const int32_t previous = std::exchange(classNumber, 0);
    bool passed = previous == 0;
    for (const Connection& connection : connections(item)) {
        if (passed) {
            classNumber = connection.parent.groupCode();
            break;
        }
        passed = connection.parent.groupCode() == previous;
    }
    return classNumber != 0;
}

DataFileError RecordContext::loadConnectedRecords(const ItemRef& item, Wait wait) {
    DataFileError error{};
    RecordBuffer* buffer = fileBuffer(item, error);
    if (!buffer) return error;
    const std::vector<Connection> parents = connections(item);
    // connections has no error result of its own, so a failure during it shows up only in the
    // context. Without this test a list cut short would pass for a class with few parents.
    if (failed()) return this->error();
    for (const Connection& connection : parents) {
        RecordBuffer* parent = fileBuffer(connection.parent, error);
        if (!parent) continue;
        // The child's connection column contains the sequence number of its parent record. 0 means
        // no parent, so the parent's buffer is cleared; 12 makes record 12 the parent's pending
        // one.
        const int32_t number = buffer->getAttribute(connectionColumn(connection.number));
        number == 0 ? parent->clearRecord() : parent->setPendingRecord(number);
        if (isBufferLocked(*parent) && !parent->lockRecord(*this, wait)) break;
    }
    return DataFileError::None;
}

// previousNumber matters only for an insert, where it selects the numbering of insertWithNumber;
// an update ignores it.
DataFileError RecordContext::storeRecord(Write write, const ItemRef& item, Wait wait,
                                         std::optional<int32_t> previousNumber) {
    DataFileError error{};
    RecordBuffer* buffer = writableBuffer(item, error);
    if (!buffer) return error;
    FileClass& fileClass = *buffer->fileClass();
    if (write == Write::Update) return resolve(fileClass.saveIfChanged(*this, *buffer, wait));
    return resolve(previousNumber ? insertWithNumber(*this, *buffer, wait, *previousNumber)
                                  : fileClass.addRecord(*this, *buffer, wait));
}

// Copies the current record number of each parent class into the matching connection column. A
// parent without a buffer gives 0, which disconnects the record from that parent.
void RecordContext::connectToCurrentParents(const ItemRef& item, RecordBuffer& buffer) {
    for (const Connection& connection : connections(item)) {
        const int attribute = connectionColumn(connection.number);
        const int32_t number = currentRecordNumber(connection.parent);
        // Written only when it differs, so a connection that is already right is not set again.
        if (buffer.getAttribute(attribute) != number) buffer.setAttribute(attribute, number);
    }
}

// Collects the buffers, validates them all, and only then writes. With an empty item there is no
// main buffer: just the changed buffers of this context are saved, whatever write says.
DataFileError RecordContext::writeRecord(Write write, const ItemRef& item, Wait wait) {
    std::vector<RecordBuffer*> buffers;
    const RecordBuffer* inserted = nullptr;
    if (!item.isEmpty()) {
        DataFileError error{};
        RecordBuffer* main = writableBuffer(item, error);
        if (!main) return error;
        if (write == Write::Insert) inserted = main;
        // An update without a current record leaves the main buffer out but still saves the
        // others. Connections are set before validation, so the checks see the final parent
        // numbers.
        if (inserted || main->holdsRecord()) {
            connectToCurrentParents(item, *main);
            buffers.push_back(main);
        }
    }
    for (RecordBuffer* other : ownedBuffers()) {
        // The main buffer may be among the owned ones; the count keeps it from being written
        // twice.
        if (mustBeWritten(*other) && std::ranges::count(buffers, other) == 0) buffers.push_back(other);
    }
    // A separate pass, so that a record that fails validation stops the command before any buffer
    // is written.
    for (RecordBuffer* buffer : buffers) {
        const DataFileError valid = buffer->fileClass()->validateRecord(*this, *buffer, buffer == inserted, wait);
        if (valid != DataFileError::None) return resolve(valid);
    }
    // The main buffer comes first when it takes part. Only the inserted one is added; the others
    // go through saveIfChanged.
    for (RecordBuffer* buffer : buffers) {
        FileClass& fileClass = *buffer->fileClass();
        const DataFileError written = buffer == inserted ? fileClass.addRecord(*this, *buffer, wait)
                                                         : fileClass.saveIfChanged(*this, *buffer, wait);
        if (written != DataFileError::None) return resolve(written);
    }
    return error();
}

// writableBuffer has located the current record by the time the deletion starts, and has turned
// away read-only classes.
DataFileError RecordContext::deleteRecord(const ItemRef& item, Wait wait) {
    DataFileError error{};
    RecordBuffer* buffer = writableBuffer(item, error);
    return buffer ? resolve(buffer->fileClass()->deleteRecord(*this, *buffer, wait)) : error;
}

// Uses recordBuffer rather than fileBuffer, so classes that are not data files can be cleared too.
bool RecordContext::clearRecord(const ItemRef& item) {
    RecordBuffer* buffer = recordBuffer(item, {.copy = true});
    if (buffer) buffer->clearRecord();
    return buffer != nullptr;
}

// The present contents are loaded before the mark, so they become the contents of the new record.
// Marking column 0 notes a change although no field was assigned.
void RecordContext::markAsNewRecord(const ItemRef& item) {
    RecordBuffer* buffer = recordBuffer(item, {.load = true, .copy = true});
    if (!buffer) return;
    buffer->markAsNewRecord();
    buffer->markColumnChanged(0);
}

bool isIndexedField(RecordContext& context, const ItemRef& item) {
    const RecordBuffer* buffer = context.recordBuffer(item);
    return buffer && isDataFileKind(buffer->home().kind) && buffer->findIndex(item.itemNumber());
}

// Mind the order in the call: other is the child and item the parent. The answer is true for an
// indexed field of other's own class or of a class that other is connected to.
bool isIndexedFieldLinked(RecordContext& context, const ItemRef& item, const ItemRef& other) {
    return isIndexedField(context, item) && (sameClass(item, other) || context.connectionNumber(other, item) > 0);
}

}  // namespace pardo
