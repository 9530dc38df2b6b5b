#include <algorithm>
#include <exception>
#include <limits>

#include "platform/ScopeExit.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/datafiles/records/RecordBuffer.h"

namespace pardo {
namespace {

/// A first piece of this much data still holds the sequence number after it has made room for a link.
constexpr size_t kShortestRecord = 9;

/// A record that cannot be found where it must be is a failure.
DataFileError mustExist(Operation& operation, DataFileError result) {
    return operation.note(result == DataFileError::RecordNotFound ? DataFileError::RecordGone : result);
}

/// A fatal error of a row may interrupt a change; what was done until then must never be committed.
[[nodiscard]] auto failIfInterrupted(Operation& operation) {
    return platform::ScopeExit([&operation, before = std::uncaught_exceptions()] {
        if (std::uncaught_exceptions() > before) operation.setError(DataFileError::RecordGone);
    });
}

}  // namespace

DataFileError FileClass::readRecord(Operation& operation, RecordBuffer& buffer, BlockAddress address) {
    if (operation.failed()) return DataFileError::Pending;
    DataFileError result = DataFileError::None;
    {
        const BlockFile::ReadScope reading(m_file);
        if (OlderLayout* older = olderLayoutAt(address)) {
            result = older->read(operation, buffer, address);
        } else {
            m_row.clear();
            result = m_chains.readChain(operation, {address}, m_row);
            buffer.setPackedBytes(m_row);
        }
    }
    if (result == DataFileError::None) {
        buffer.holdRecord(address);
    } else {
        buffer.clearRecord();
        m_file.storeDamageMarks();
    }
    return result;
}

DataFileError FileClass::loadRecord(Operation& operation, RecordBuffer& buffer, BlockAddress address, Wait wait) {
    if (address.isNull()) {
        buffer.clearRecord();
        return DataFileError::None;
    }
    if (operation.failed() || !lockIfActive(operation, wait)) return DataFileError::Pending;
    if (operation.isPrepareInForce() && buffer.home().kind == ClassKind::ReadWrite) {
        if (!buffer.lockAddress(operation, address, wait)) return DataFileError::Pending;
    }
    if (const BlockFile::ReadScope reading(m_file); !refresh(operation)) return DataFileError::Pending;
    return readRecord(operation, buffer, address);
}

DataFileError FileClass::locateCurrentRecord(Operation& operation, RecordBuffer& buffer, Locate locate) {
    if (buffer.isLoaded()) return DataFileError::None;
    const int32_t number = buffer.sequenceNumber();
    if (buffer.address().isNull()) {
        if (!refresh(operation)) return DataFileError::Pending;
        FileIndex* index = sequenceIndex();
        FileIndex::Lookup found;
        if (index && index->isUsable()) {
            const IndexKey key = index->keyOfNumber(number);
            if (!index->lookup(operation, key.data(), KeyScope::FirstPart, found)) return DataFileError::Pending;
        }
        if (found.equal) buffer.m_address = found.record;
    }
    if (locate == Locate::FindOnly && !buffer.address().isNull()) return DataFileError::None;

    const DataFileError result = loadRecord(operation, buffer, buffer.address());
    if (isFailure(result) || (buffer.holdsRecord() && buffer.sequenceNumber() == number)) return result;
    buffer.clearRecord();
    return DataFileError::RecordNotFound;
}

DataFileError FileClass::validateRecord(Operation& operation, RecordBuffer& buffer, bool asNewRecord, Wait wait) {
    buffer.ensureFresh();
    if (!beginChange(operation, wait)) return DataFileError::Pending;
    for (FileIndex* index : m_indexes) {
        const IndexHeader& header = index->header();
        if (!header.unique || !index->isMaintained() || header.firstColumn == kSequenceNumberColumn) continue;
        if (!index->isUsable()) return operation.note(DataFileError::IndexDamaged);
        IndexKey key;
        index->key().buildKey(buffer, key.data(), KeyScope::WithoutLastPart);
        FileIndex::Lookup found;
        if (!index->lookup(operation, key.data(), KeyScope::WithoutLastPart, found)) return DataFileError::Pending;
        if (!found.equal) continue;

        // A record may keep the key that it has, even if the index holds that key twice.
        RecordBuffer* stored = asNewRecord ? nullptr : buffer.readStoredRecord(operation);
        if (!stored || index->key().compareWithBuffer(key.data(), *stored, KeyScope::WithoutLastPart) != 0) {
            return DataFileError::DuplicateKey;
        }
    }
    return buffer.requiredColumnsSet() ? DataFileError::None : DataFileError::MandatoryFieldEmpty;
}

DataFileError FileClass::insertRecord(Operation& operation, RecordBuffer& buffer, int32_t number) {
    buffer.markAsNewRecord();
    if (!beginChange(operation)) return DataFileError::Pending;
    const auto guard = failIfInterrupted(operation);
    int32_t& lastNumber = changeDescriptor().lastSequenceNumber;
    if (number == 0 && lastNumber == std::numeric_limits<int32_t>::max())
        return operation.note(DataFileError::DiskFull);
    if (number == 0) number = lastNumber + 1;
    lastNumber = std::max(lastNumber, number);

    buffer.setAttribute(kSequenceNumberColumn, number);
    buffer.m_written = RecordBuffer::Written::Inserted;
    if (m_descriptor.recordCount++ == 0) m_descriptor.longestRecord = 0;
    const DataFileError result = writeNewChain(operation, buffer, buffer.packForWriting(operation, {}));
    buffer.m_written = RecordBuffer::Written::Inserted;
    return result;
}

DataFileError FileClass::addRecord(Operation& operation, RecordBuffer& buffer, Wait wait, int32_t number) {
    buffer.ensureFresh();
    if (!beginChange(operation, wait)) return DataFileError::Pending;
    const auto guard = failIfInterrupted(operation);
    const DataFileError result = insertRecord(operation, buffer, number);
    if (result != DataFileError::None) return result;
    replaceKeys(operation, {}, {}, &buffer);
    if (operation.failed()) return operation.error();

    const bool locks = operation.isPrepareInForce() && buffer.home().kind == ClassKind::ReadWrite;
    if (locks && !buffer.lockAddress(operation, buffer.address(), Wait::No)) {
        const DataFileError refusal = operation.takeError();
        if (refusal != DataFileError::Locked && refusal != DataFileError::LockedByOtherBuffer)
            operation.setError(refusal);
    }
    return operation.error();
}

DataFileError FileClass::updateRecord(Operation& operation, RecordBuffer& buffer, UpdateKeys keys) {
    buffer.ensureFresh();
    return rewriteRecord(operation, buffer, buffer.sequenceNumber(), keys);
}

DataFileError FileClass::saveIfChanged(Operation& operation, RecordBuffer& buffer, Wait wait) {
    if (!buffer.holdsRecord() || !buffer.isLoaded() || !buffer.hasChanges()) return DataFileError::None;
    return beginChange(operation, wait) ? updateRecord(operation, buffer) : DataFileError::Pending;
}

DataFileError FileClass::rewriteRecord(Operation& operation, RecordBuffer& buffer, int32_t number, UpdateKeys keys) {
    if (!beginChange(operation)) return DataFileError::Pending;
    const auto guard = failIfInterrupted(operation);
    DataFileError result = readTraces(operation, buffer, keys);
    if (result != DataFileError::None) return mustExist(operation, result);

    const BlockAddress address = buffer.address();
    if (buffer.m_written == RecordBuffer::Written::Nothing) buffer.m_written = RecordBuffer::Written::Updated;
    buffer.setAttribute(kSequenceNumberColumn, number);
    const Bytes row = padded(buffer.packForWriting(operation, m_traces.largeValues));
    noteRecordLength(row.size());
    OlderLayout* older = olderLayoutAt(address);
    result = older ? older->update(operation, address, row) : m_chains.updateChain(operation, {address}, row);
    if (result == DataFileError::None) result = freeUnusedLargeValues(operation, buffer);
    if (result != DataFileError::None) return mustExist(operation, result);

    buffer.holdRecord(address);
    if (keys == UpdateKeys::Yes) replaceKeys(operation, m_traces.keys, address, &buffer);
    return operation.error();
}

DataFileError FileClass::deleteRecord(Operation& operation, RecordBuffer& buffer, Wait wait) {
    buffer.ensureFresh();
    if (!beginChange(operation, wait)) return DataFileError::Pending;
    const DataFileError found = readTraces(operation, buffer, UpdateKeys::Yes);
    if (found != DataFileError::None) return found;

    const BlockAddress address = buffer.address();
    try {
        buffer.markAsNewRecord();
    } catch (const FatalError&) {
        buffer.clearRecord();  // A record must be deletable although one of its large values is lost.
    }
    replaceKeys(operation, m_traces.keys, address, nullptr);
    for (const ExternalReference& value : m_traces.largeValues) {
        m_chains.deleteChain(operation, {buffer.addressOf(value), PieceTag::LargeValue});
    }
    if (m_descriptor.recordCount > 0) --changeDescriptor().recordCount;
    return mustExist(operation, removeChain(operation, address));
}

DataFileError FileClass::moveRecordToCurrentLayout(Operation& operation, RecordBuffer& buffer) {
    buffer.ensureFresh();
    if (!beginChange(operation)) return DataFileError::Pending;
    const auto guard = failIfInterrupted(operation);
    DataFileError result = readTraces(operation, buffer, UpdateKeys::Yes);
    if (result != DataFileError::None) return mustExist(operation, result);

    const BlockAddress oldAddress = buffer.address();
    buffer.setAttribute(kSequenceNumberColumn, buffer.sequenceNumber());
    const Bytes row = buffer.packForWriting(operation, m_traces.largeValues);
    result = freeUnusedLargeValues(operation, buffer);
    if (result == DataFileError::None) result = removeChain(operation, oldAddress);
    if (m_descriptor.recordCount == 1) changeDescriptor().longestRecord = 0;
    if (result == DataFileError::None) result = writeNewChain(operation, buffer, row);
    if (result != DataFileError::None) return mustExist(operation, result);
    replaceKeys(operation, m_traces.keys, oldAddress, &buffer);
    return operation.error();
}

OlderLayout* FileClass::olderLayoutAt(BlockAddress address) {
    if (!m_descriptor.hasOlderLayout) return nullptr;
    const BlockRef block = m_file.tryReadBlock(address);
    return block && blockType(*block) != BlockType::Records ? olderLayout() : nullptr;
}

Bytes FileClass::padded(Bytes row) {
    if (row.size() >= kShortestRecord) return row;
    m_row.assign(row.begin(), row.end());
    m_row.resize(kShortestRecord);
    return m_row;
}

DataFileError FileClass::writeNewChain(Operation& operation, RecordBuffer& buffer, Bytes row) {
    Chain chain;
    const DataFileError result = m_chains.writeChain(operation, chain, padded(row));
    if (result != DataFileError::None) return operation.resolve(result);
    noteRecordLength(row.size());
    buffer.holdRecord(chain.address);
    return result;
}

DataFileError FileClass::removeChain(Operation& operation, BlockAddress address) {
    OlderLayout* older = olderLayoutAt(address);
    return older ? older->remove(operation, address) : m_chains.deleteChain(operation, {address});
}

/// The file, not the buffer, says what there is to take away: others may have changed the record since it was read.
DataFileError FileClass::readTraces(Operation& operation, RecordBuffer& buffer, UpdateKeys keys) {
    const bool inStep = buffer.holdsRecord() && buffer.m_loadStamp == m_file.changeStamp() && !buffer.hasChanges();
    RecordBuffer* stored = inStep ? &buffer : buffer.readStoredRecord(operation);
    if (!stored) return operation.failed() ? DataFileError::Pending : DataFileError::RecordNotFound;
    m_traces.largeValues = stored->externalReferences();
    if (keys == UpdateKeys::Yes) buildKeys(*stored, m_traces.keys);
    return DataFileError::None;
}

DataFileError FileClass::freeUnusedLargeValues(Operation& operation, RecordBuffer& buffer) {
    const std::vector<ExternalReference> kept = buffer.externalReferences();
    for (const ExternalReference& value : kept) {
        if (!buffer.ownsLargeValue(value) && !buffer.addressOf(value).isNull()) return DataFileError::RecordNotFound;
    }
    for (const ExternalReference& value : m_traces.largeValues) {
        if (std::ranges::count(kept, value) > 0) continue;
        m_chains.deleteChain(operation, {buffer.addressOf(value), PieceTag::LargeValue});
    }
    return operation.failed() ? DataFileError::Pending : DataFileError::None;
}

void FileClass::buildKeys(RecordBuffer& buffer, std::vector<uint8_t>& keys) const {
    keys.clear();
    for (const FileIndex* index : m_indexes) {
        if (!index->isMaintained()) continue;
        const size_t start = keys.size();
        keys.resize(start + index->key().keyLength());
        index->key().buildKey(buffer, keys.data() + start);
    }
}

/// Takes a record's old keys out of the indexes, unless `oldAddress` is null, and puts those of `buffer` in, unless
/// that is null. An old key that an index lacks is no obstacle.
void FileClass::replaceKeys(Operation& operation, Bytes oldKeys, BlockAddress oldAddress, RecordBuffer* buffer) {
    if (buffer) buildKeys(*buffer, m_newKeys);
    size_t start = 0;
    for (FileIndex* index : m_indexes) {
        if (!index->isMaintained()) continue;
        const size_t length = index->key().keyLength();
        const uint8_t* oldKey = oldAddress.isNull() ? nullptr : oldKeys.data() + start;
        const uint8_t* newKey = buffer ? m_newKeys.data() + start : nullptr;
        start += length;
        if (oldKey && newKey && std::equal(oldKey, oldKey + length, newKey)) {
            if (oldAddress != buffer->address())
                index->replaceAddress(operation, oldKey, oldAddress, buffer->address());
            continue;
        }
        if (oldKey) index->deleteKey(operation, oldKey, oldAddress);
        if (newKey) index->insertKey(operation, newKey, buffer->address());
    }
}

}  // namespace pardo
