#include <algorithm>

#include "runtime/datafiles/WorkProgress.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/file/MaintenanceObserver.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/datafiles/records/RecordBuffer.h"

namespace pardo {
namespace {

/// Gives `visit` the address of every record in an older layout, until the operation fails. False when the way to some
/// of them is lost.
bool forEachOlderRecord(Operation& operation, FileClass& fileClass, const std::function<void(BlockAddress)>& visit) {
    OlderLayout* older = fileClass.olderLayout();
    for (BlockAddress cursor; older && !operation.failed();) {
        const DataFileError result = operation.note(older->nextOlderRecord(operation, cursor));
        if (result != DataFileError::None) return result != DataFileError::RecordNotFound;
        visit(cursor);
    }
    return true;
}

/// As far as the index can be read.
std::vector<BlockAddress> recordsIn(FileIndex& index) {
    std::vector<BlockAddress> records;
    IndexCursor cursor(index);
    for (auto result = cursor.first(); result == DataFileError::None; result = cursor.step(Direction::Forward)) {
        records.push_back(cursor.record());
    }
    return records;
}

/// A new number, then one above all of the index.
constexpr int kRenumberingAttempts = 2;

}  // namespace

/// Fills some indexes of a class anew, in one walk over its records.
class FileClass::Rebuild {
public:
    Rebuild(FileClass& fileClass, Operation& operation, RecordBuffer& buffer, std::vector<FileIndex*> indexes,
            RebuildOptions options)
        : m_class(fileClass),
          m_operation(operation),
          m_buffer(buffer),
          m_indexes(std::move(indexes)),
          m_options(options) {}

    DataFileError run() {
        std::erase_if(m_indexes, [](const FileIndex* index) { return index->isRemoved(); });
        for (FileIndex* index : m_indexes) {
            index->dropPages(m_operation, m_options.recreate);
            if (!index->isUsable()) return DataFileError::IndexDamaged;
            // Keeps the renumbering of a record from touching the indexes that are being filled.
            index->changeHeader().needsRebuilding = true;
        }
        insertAllKeys();
        if (m_operation.failed()) return DataFileError::Pending;

        // Indexes that may lack records are kept up from here on, but still show that they are not to be trusted.
        for (FileIndex* index : m_indexes) {
            index->changeHeader().needsRebuilding = false;
            index->changeHeader().pageFault = !m_complete;
            if (m_complete) maintenanceObserver().indexRebuilt(*index);
        }
        if (m_complete) return DataFileError::None;
        m_class.changeDescriptor().recordsDamaged = true;
        return DataFileError::Declined;
    }

private:
    void insertAllKeys() {
        const auto insert = [this](BlockAddress record) {
            if (!insertRecordKeys(record) && !m_operation.failed()) {
                m_complete = false;
                maintenanceObserver().recordUnreadable(m_class, record);
            }
            return !m_operation.failed();
        };
        const bool chainsSound = m_class.blocks().forEachRecord(insert);
        if (!forEachOlderRecord(m_operation, m_class, insert) || !chainsSound) {
            m_complete = false;
            maintenanceObserver().recordChainsBroken(m_class);
        }
    }

    bool insertRecordKeys(BlockAddress record) {
        m_progress.advance();
        if (m_class.readRecord(m_operation, m_buffer, record) != DataFileError::None) return false;
        try {
            if (m_options.renumber && !renumberIfTaken()) return false;
            for (FileIndex* index : m_indexes) {
                index->key().buildKey(m_buffer, m_key.data());
                index->insertKey(m_operation, m_key.data(), record);
            }
        } catch (const FatalError&) {
            return false;
        }
        return true;
    }

    /// False when the record keeps a number that is taken, because it could not be written with another.
    bool renumberIfTaken() {
        const int32_t original = m_buffer.sequenceNumber();
        for (int attempt = 0; isNumberTaken(); ++attempt) {
            // A number above the last one given out is taken only when the class has lost count, and then the
            // numbers of the index are passed over as well. An index that has even that one cannot be trusted.
            if (attempt == kRenumberingAttempts) {
                m_operation.setError(DataFileError::IndexDamaged);
                return false;
            }
            int32_t& lastNumber = m_class.changeDescriptor().lastSequenceNumber;
            if (attempt > 0) lastNumber = std::max(lastNumber, highestNumber());
            if (__builtin_add_overflow(lastNumber, 1, &lastNumber)) {
                m_operation.setError(DataFileError::DiskFull);
                return false;
            }
            if (m_class.rewriteRecord(m_operation, m_buffer, lastNumber, UpdateKeys::Yes) != DataFileError::None)
                return false;
        }
        if (m_buffer.sequenceNumber() != original) {
            maintenanceObserver().recordRenumbered(m_class, original, m_buffer.sequenceNumber());
        }
        return !m_operation.failed();
    }

    int32_t highestNumber() {
        IndexCursor cursor(*m_class.sequenceIndex());
        return cursor.last() == DataFileError::None ? cursor.sequenceNumber() : 0;
    }

    bool isNumberTaken() {
        FileIndex* index = m_class.sequenceIndex();
        if (!index || !index->isUsable()) return false;
        index->key().buildKey(m_buffer, m_key.data());
        FileIndex::Lookup found;
        return index->lookup(m_operation, m_key.data(), KeyScope::AllParts, found) && found.equal &&
               found.record != m_buffer.address();
    }

    FileClass& m_class;
    Operation& m_operation;
    RecordBuffer& m_buffer;
    std::vector<FileIndex*> m_indexes;
    RebuildOptions m_options;
    WorkProgress m_progress;
    IndexKey m_key{};
    bool m_complete = true;
};

DataFileError FileClass::rebuildIndexes(Operation& caller, const std::vector<FileIndex*>& indexes,
                                        RebuildOptions options) {
    if (isReadOnly()) return DataFileError::ReadOnly;
    return runInOperation(caller, [&](Operation& operation) {
        if (!beginChange(operation)) return DataFileError::Pending;
        const std::unique_ptr<RecordBuffer> buffer = RecordBuffer::forFileClass(operation, *this);
        return buffer ? Rebuild(*this, operation, *buffer, indexes, options).run() : DataFileError::Pending;
    });
}

DataFileError FileClass::rebuildAllIndexes(Operation& caller, RebuildOptions options) {
    if (isReadOnly()) return DataFileError::ReadOnly;
    return runInOperation(caller, [&](Operation& operation) {
        return beginChange(operation) ? rebuildIndexes(operation, m_indexes, options) : DataFileError::Pending;
    });
}

void FileClass::moveOlderRecords(Operation& operation, RecordBuffer& buffer) {
    WorkProgress progress;
    const auto move = [&](BlockAddress record) {
        progress.advance();
        const DataFileError result = readRecord(operation, buffer, record);
        if (result == DataFileError::None) moveRecordToCurrentLayout(operation, buffer);
        return result;
    };
    const bool reachedAll = forEachOlderRecord(operation, *this, [&](BlockAddress record) {
        if (move(record) == DataFileError::RecordNotFound) maintenanceObserver().recordUnreadable(*this, record);
    });
    if (reachedAll) return;
    // The index still knows the records behind the break, which would otherwise go with the layout.
    for (const BlockAddress record : recordsIn(*sequenceIndex())) {
        if (olderLayoutAt(record)) move(record);
    }
}

DataFileError FileClass::convertOlderLayout(Operation& caller) {
    if (isReadOnly()) return DataFileError::ReadOnly;
    return runInOperation(caller, [&](Operation& operation) {
        if (!beginChange(operation)) return DataFileError::Pending;
        if (!olderLayout()) return DataFileError::Declined;
        if (!sequenceIndex()) return DataFileError::NoSequenceIndex;
        const std::unique_ptr<RecordBuffer> buffer = RecordBuffer::forFileClass(operation, *this);
        if (!buffer) return DataFileError::Pending;

        // Compact indexes are made anew afterwards, so their keys need not follow the records.
        std::vector<FileIndex*> compact;
        std::ranges::copy_if(m_indexes, std::back_inserter(compact),
                             [](auto* index) { return index->header().compact; });
        for (FileIndex* index : compact) index->changeHeader().needsRebuilding = true;

        moveOlderRecords(operation, *buffer);
        if (operation.failed()) return DataFileError::Pending;
        olderLayout()->dropBlocks(operation);
        changeDescriptor().hasOlderLayout = false;
        return rebuildIndexes(operation, compact, {.recreate = true});
    });
}

}  // namespace pardo
