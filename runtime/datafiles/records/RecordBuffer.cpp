/*
 * Ties a row of field values to one record of a file class, with its address, lock and load state.
 * A record may be only located at first; refreshRecord() then has it read on first use,
 * holdRecord() notes the state after a read, and forgetRecord() lets go of it. The file's change
 * stamp, kept from the read, tells lockRecord() and fetchCell() whether the fields may be out of
 * date. Large cells are stored apart only while packForWriting() runs, and m_ownLargeValues lists
 * those that may be overwritten in place. A hidden second buffer shows the record as it is stored
 * now.
 */
#include "runtime/datafiles/records/RecordBuffer.h"

#include <algorithm>
#include <utility>

#include "platform/ScopeExit.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/indexes/ColumnTypeCodes.h"
#include "runtime/datafiles/io/LockWait.h"
#include "runtime/foundation/items/ItemPlaces.h"

namespace pardo {
namespace {

/// The given definitions, except that a field keeps the type that its stored values and keys have.
std::unique_ptr<DefinitionList> mergeDefinitions(const DefinitionList& given, const DefinitionList& stored) {
    auto merged = std::make_unique<DefinitionList>(given);
    for (int field = 1; field <= stored.count(); ++field) {
        // The stored fields beyond the given ones are added at the end: 3 given and 5 stored
        // fields make 5.
        if (field > given.count()) {
            merged->copyDefinition(field, &stored, field);
        } else if (storageOf(given.getType(field)) != storageOf(stored.getType(field))) {
            merged->setType(field, stored.getType(field));
        }
    }
    return merged;
}

std::unique_ptr<DefinitionList> definitionsFor(Operation& operation, FileClass* fileClass,
                                               const DefinitionList* given) {
    if (!fileClass) return given ? std::make_unique<DefinitionList>(*given) : std::make_unique<DefinitionList>();
    std::unique_ptr<DefinitionList> stored = fileClass->readDefinitions(operation);
    return stored && given ? mergeDefinitions(*given, *stored) : std::move(stored);
}

}  // namespace

RecordBuffer::RecordBuffer(FileClass* fileClass, MaybeOwned<DefinitionList> definitions)
    : RecordBuffer(fileClass, std::move(definitions), Unnamed{}) {
    m_isNamed = true;
    item_places::noteChange();
}

RecordBuffer::RecordBuffer(FileClass* fileClass, MaybeOwned<DefinitionList> definitions, Unnamed)
    : RowValue(std::move(definitions)), m_isNamed(false) {
    attach(fileClass);
}

RecordBuffer::~RecordBuffer() {
    if (m_isNamed) item_places::noteChange();
    unlockRecord();
    // Comes after unlocking, which still needs the class. A stored copy was not attached, so it
    // has nothing to detach.
    if (!m_isStoredCopy) attach(nullptr);
}

std::unique_ptr<RecordBuffer> RecordBuffer::forFileClass(Operation& operation, FileClass& fileClass,
                                                         const DefinitionList* definitions) {
    std::unique_ptr<DefinitionList> merged = definitionsFor(operation, &fileClass, definitions);
    return merged ? std::make_unique<RecordBuffer>(&fileClass, std::move(merged)) : nullptr;
}

std::unique_ptr<RecordBuffer> RecordBuffer::duplicate() {
    auto copy = std::make_unique<RecordBuffer>(m_fileClass, std::make_unique<DefinitionList>(*definitions()));
    copy->m_home = m_home;
    // A record that is only located is passed on as such, and the copy reads it on its own first
    // use.
    if (!isFresh()) {
        copy->setPendingRecord(m_sequenceNumber, m_address);
        return copy;
    }
    const bool changed = hasChanges();
    saveRow();
    copy->setPackedBytes(packedData());
    copy->rowLoaded(true);
    if (changed) copy->markColumnChanged(0);
    // m_ownLargeValues is not passed on, so that storeCell() in the copy writes new chains instead
    // of changing those of this buffer.
    copy->m_address = m_address;
    copy->m_sequenceNumber = m_sequenceNumber;
    copy->m_holdsRecord = m_holdsRecord;
    copy->m_loadStamp = m_loadStamp;
    return copy;
}

bool RecordBuffer::adaptToClass(Operation& operation, FileClass* fileClass, const DefinitionList* definitions) {
    std::unique_ptr<DefinitionList> adapted = definitionsFor(operation, fileClass, definitions);
    if (!adapted) return false;
    // The old record goes while the old class is still attached, because its unread fields, large
    // cells and lock depend on that class.
    if (fileClass != m_fileClass) {
        markAsNewRecord();
        attach(fileClass);
    }
    std::vector<std::pair<int, Value>> retyped;
    for (int column = 1; isFresh() && column <= std::min(columnCount(), adapted->count()); ++column) {
        if (storedColumnType(column) == adapted->getType(column)) continue;
        retyped.emplace_back(column, copyOfCell(column, CellAccess::Direct));
    }
    const bool fresh = isFresh();
    const bool changed = hasChanges();
    m_storedCopy.reset();
    // Keeps the calls below from reading the record halfway through the change; the real state
    // comes back at the end.
    setFresh(true);
    setDefinitions(std::move(adapted));
    for (auto& [column, value] : retyped) setCell(column, std::move(value), CellAccess::Direct);
    clearChanged();
    if (changed) markColumnChanged(0);
    setFresh(fresh);
    m_home.stale = false;
    return true;
}

void RecordBuffer::attach(FileClass* fileClass) {
    if (m_fileClass) m_fileClass->detachBuffer(*this);
    m_fileClass = fileClass;
    m_storedCopy.reset();
    if (m_fileClass) m_fileClass->attachBuffer(*this);
}

void RecordBuffer::classClosed() {
    // Fields not read yet or stored apart can no longer be fetched without the class, so the whole
    // row is emptied then; otherwise the values stay.
    if (!isFresh() || !externalReferences().empty()) clearRecord();
    forgetRecord();
    attach(nullptr);
    m_home.stale = true;
}

void RecordBuffer::changesDiscarded() {
    // The fields are kept for another attempt, unless some of them went with the blocks.
    const Written written = std::exchange(m_written, Written::Nothing);
    const bool lostCells = !externalReferences().empty();
    // An inserted record no longer exists, whereas an updated one does: its fields count as
    // changes again, or are read anew if large cells were lost.
    if (written == Written::Inserted) return lostCells ? clearRecord() : forgetRecord();
    if (written == Written::Updated) return lostCells ? setFresh(false) : markColumnChanged(0);
}

void RecordBuffer::forgetRecord() {
    unlockRecord();
    m_address = {};
    m_sequenceNumber = 0;
    m_holdsRecord = false;
    m_written = Written::Nothing;
    m_ownLargeValues.clear();
}

void RecordBuffer::clearRecord() {
    forgetRecord();
    rowLoaded(false);
}

void RecordBuffer::markAsNewRecord() {
    // Pending fields must be read while the address is still known.
    ensureFresh();
    dropLargeCells(false);
    forgetRecord();
}

void RecordBuffer::holdRecord(BlockAddress address) {
    if (address != m_lockedAddress) unlockRecord();
    if (address != m_address) m_written = Written::Nothing;
    rowLoaded(true);
    m_address = address;
    // The row must already contain the record, since the number is taken from it.
    m_sequenceNumber = getAttribute(kSequenceAttribute);
    m_holdsRecord = true;
    m_loadStamp = m_fileClass->dataFile().changeStamp();
    m_ownLargeValues.clear();
    m_largeValuePosition = {};
}

void RecordBuffer::setPendingRecord(int32_t sequenceNumber, BlockAddress address) {
    // A lock survives only on the same record. Two null addresses would be equal, hence the
    // separate test.
    if (address.isNull() || address != m_lockedAddress) forgetRecord();
    // Counts as fresh for a moment, so that setting the number does not read the record; clearing
    // the changes then keeps the number from looking like an assignment.
    setFresh(true);
    setAttribute(kSequenceAttribute, sequenceNumber);
    clearChanged();
    setFresh(false);
    m_address = address;
    m_sequenceNumber = sequenceNumber;
    m_holdsRecord = true;
}

void RecordBuffer::refreshRecord() {
    setFresh(false);
    Operation own;
    Operation& operation = m_home.context && !m_home.context->failed() ? *m_home.context : own;
    if (m_fileClass) m_fileClass->locateCurrentRecord(operation, *this);
    // If the read did not succeed, the buffer ends up empty rather than with outdated values.
    if (!isFresh()) clearRecord();
}

RecordBuffer* RecordBuffer::readStoredRecord(Operation& operation) {
    if (!m_fileClass || m_address.isNull()) return nullptr;
    if (!m_storedCopy || m_storedCopy->definitions() != definitions()) {
        // Made without a class and given it afterwards, so that the class does not know this
        // buffer as an attached one.
        m_storedCopy = std::make_unique<RecordBuffer>(nullptr, *definitions(), Unnamed{});
        m_storedCopy->m_fileClass = m_fileClass;
        m_storedCopy->m_isStoredCopy = true;
    }
    const bool found = m_fileClass->readRecord(operation, *m_storedCopy, m_address) == DataFileError::None;
    // The place may have a new owner: if record 7 was deleted and record 9 now lies there, the
    // numbers differ and the answer is null.
    return found && m_storedCopy->m_sequenceNumber == m_sequenceNumber ? m_storedCopy.get() : nullptr;
}

void RecordBuffer::keyOfCurrentRecord(Operation& operation, const FileIndex& index, uint8_t* key) {
    ensureFresh();
    // Unchanged fields give the key directly; the stored record is read only after changes, and if
    // it is gone the fields are used after all.
    RecordBuffer* stored = isChanged() ? readStoredRecord(operation) : nullptr;
    index.key().buildKey(stored ? *stored : *this, key);
}

bool RecordBuffer::lockRecord(Operation& operation, Wait wait) {
    if (m_fileClass && isFailure(m_fileClass->locateCurrentRecord(operation, *this, Locate::FindOnly))) return false;
    if (!m_fileClass || m_address.isNull()) {
        unlockRecord();
        return true;
    }
    if (m_lockedAddress == m_address) return true;
    if (!lockAddress(operation, m_address, wait)) return false;

    DataFile& file = m_fileClass->dataFile();
    const BlockFile::ReadScope reading(file);
    // Tested after locking, so that a change made during the wait is noticed. Assigned fields are
    // dropped in a shared file whatever the stamp says, and kept in an unshared one.
    if (hasChanges() ? file.isShared() : m_loadStamp != file.changeStamp()) {
        clearChanged();
        setFresh(false);
    }
    return true;
}

bool RecordBuffer::lockAddress(Operation& operation, BlockAddress address, Wait wait) {
    if (m_lockedAddress == address) return true;
    // This buffer's own lock was ruled out above, so another buffer holds it and waiting is not
    // tried. The old lock is still kept here, but not once the attempt below begins.
    if (m_fileClass->locks().isHeld(address)) return operation.fail(DataFileError::LockedByOtherBuffer);
    unlockRecord();
    for (LockWait waiting;;) {
        const DataFileError result = m_fileClass->locks().lockRecord(operation, address);
        if (result == DataFileError::None) break;
        if (operation.failed() || wait == Wait::No || !waiting.pause()) return operation.fail(result);
    }
    m_lockedAddress = address;
    return true;
}

void RecordBuffer::unlockRecord() {
    m_largeValuePosition = {};
    if (!isLocked()) return;
    // The lock ends whatever becomes of the entry in the locked-record list, so there is nothing to report.
    Operation unlocking;
    m_fileClass->locks().unlockRecord(unlocking, std::exchange(m_lockedAddress, {}));
}

bool RecordBuffer::reloadRecord(Operation& operation, BlockAddress address, Wait wait) {
    if (!m_fileClass) return false;
    ensureFresh();
    RowValue kept(*this);
    unlockRecord();
    const bool loaded = m_fileClass->loadRecord(operation, *this, address, wait) == DataFileError::None;
    // Runs after a failed load too, so the field values survive it. The sequence number is left as
    // it is after the load.
    for (int column = 1; column <= kept.columnCount(); ++column) {
        if (!isSequenceColumn(column)) setCell(column, kept.copyOfCell(column, CellAccess::Direct), CellAccess::Direct);
    }
    return loaded;
}

BlockAddress RecordBuffer::addressOf(ExternalReference reference) const {
    return unpackAddress(m_fileClass->dataFile().layout(), reference);
}

ExternalReference RecordBuffer::referenceTo(BlockAddress value) const {
    ExternalReference reference{};
    packAddress(m_fileClass->dataFile().layout(), value, reference);
    return reference;
}

bool RecordBuffer::ownsLargeValue(ExternalReference reference) const {
    return std::ranges::count(m_ownLargeValues, reference) > 0;
}

/// Since the record was read, its large values may have been freed and their places given to other records.
bool RecordBuffer::isLargeValueCurrent(Operation& operation, ExternalReference reference) {
    if (m_isStoredCopy || m_loadStamp == m_fileClass->dataFile().changeStamp() || ownsLargeValue(reference))
        return true;
    // Since the stamp differs, the reference is good only if the stored record still names it.
    const RecordBuffer* stored = m_fileClass->refresh(operation) ? readStoredRecord(operation) : nullptr;
    return stored && std::ranges::count(stored->externalReferences(), reference) > 0;
}

Bytes RecordBuffer::packForWriting(Operation& operation, const std::vector<ExternalReference>& replaced) {
    // Must precede saveRow(), during which storeCell() asks which values it may reuse.
    m_ownLargeValues.insert(m_ownLargeValues.end(), replaced.begin(), replaced.end());
    m_writer = &operation;
    const platform::ScopeExit done([this] { m_writer = nullptr; });
    saveRow(true);
    return packedData();
}

ExternalCells* RecordBuffer::externalCells() const {
    return m_fileClass ? const_cast<RecordBuffer*>(this) : nullptr;
}

std::optional<ExternalReference> RecordBuffer::storeCell(std::optional<ExternalReference> old, Bytes bytes) {
    // Outside the writing of the record nothing would ever refer to the value.
    if (!m_writer) return std::nullopt;
    Chain chain{old && ownsLargeValue(*old) ? addressOf(*old) : BlockAddress{}, PieceTag::LargeValue};
    PieceChains& chains = m_fileClass->chains();
    // Starting as not found lets one test cover both cases: no chain to reuse, and one that has
    // vanished. Other errors from the update are not retried.
    DataFileError result = DataFileError::RecordNotFound;
    if (!chain.address.isNull()) result = chains.updateChain(*m_writer, chain, bytes);
    if (result == DataFileError::RecordNotFound) result = chains.writeChain(*m_writer, chain, bytes);
    if (result != DataFileError::None) return std::nullopt;
    adoptLargeValue(referenceTo(chain.address));
    return referenceTo(chain.address);
}

ErrorCode RecordBuffer::fetchCell(ExternalReference reference, MemHandle& bytes) {
    const BlockAddress value = addressOf(reference);
    // A null reference is no error and leaves `bytes` untouched.
    if (value.isNull()) return ErrorCode::None;
    DataFile& file = m_fileClass->dataFile();
    Operation reading;
    const BlockFile::ReadScope scope(file);
    if (!isLargeValueCurrent(reading, reference)) return static_cast<ErrorCode>(DataFileError::RecordGone);
    std::vector<uint8_t> data;
    if (m_fileClass->chains().readChain(reading, {value, PieceTag::LargeValue}, data) != DataFileError::None) {
        return static_cast<ErrorCode>(DataFileError::RecordGone);
    }
    bytes = MemHandle(Bytes(data));
    return ErrorCode::None;
}

void RecordBuffer::releaseCell(ExternalReference /*reference*/) {
    // Writing the record frees whatever the stored record names and the new one does not.
}

}  // namespace pardo
