/*
 * Compares the indexes of a class with its records in both directions, or rebuilds them all when
 * the run is a repair. An IndexCheck first looks up the key of each readable record in the usable
 * indexes, then walks these indexes to see that their entries lead to records. Findings go out as
 * they are met, and a walk ends early on a user break, a failed operation or too many problems.
 * checkClassIndexes() is the way in and reaches the class through visitClass().
 */
#include "runtime/datafiles/maintenance/IndexCheck.h"

#include <memory>
#include <vector>

#include "runtime/datafiles/WorkProgress.h"
#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/maintenance/Bracket.h"
#include "runtime/datafiles/oldformat/FixedLengthRecords.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/foundation/core/Error.h"

namespace pardo {
namespace {

// Keeps one broken index from flooding the report. Each walk adds this to the problems counted so
// far, so one that starts at 7 has its limit at 27.
constexpr size_t kFindingsPerWalk = 20;

class IndexCheck {
public:
    IndexCheck(Operation& operation, Findings& findings, FileClass& fileClass)
        : m_operation(operation), m_findings(findings), m_class(fileClass) {}

    void run() {
        for (FileIndex* index : m_class.indexes()) {
            // An index that is not maintained or not usable gets a single entry and is left out of
            // both walks, where it could only add findings that say the same.
            if (index->isMaintained() && index->isUsable()) {
                m_indexes.push_back(index);
            } else {
                report(Finding::IndexMarkedDamaged, *index);
            }
        }
        checkRecordsAgainstIndexes();
        for (FileIndex* index : m_indexes) checkEntries(*index);
    }

private:
    bool advance() {
        // The user's break is stored as an error, so that the test of the operation ends the later
        // walks as well.
        if (m_progress.advance()) m_operation.setError(DataFileError::UserBreak);
        return !m_operation.failed();
    }

    void report(Finding type, const FileIndex& index, int32_t number = 0, BlockAddress address = {}) {
        m_findings.add(
            {.type = type, .slot = m_class.number(), .index = index.number(), .number = number, .address = address});
    }

    void checkRecordsAgainstIndexes() {
        const std::unique_ptr<RecordBuffer> buffer = RecordBuffer::forFileClass(m_operation, m_class);
        if (!buffer) return;
        const size_t limit = m_findings.problemCount() + kFindingsPerWalk;
        const auto check = [&](BlockAddress record) {
            // A record that cannot be read is passed over, since its keys cannot be built.
            if (m_class.readRecord(m_operation, *buffer, record) == DataFileError::None) checkRecordKeys(*buffer);
            // One record can add a finding for each index, so the count may overshoot the limit
            // before the walk stops.
            return advance() && m_findings.problemCount() <= limit;
        };
        m_class.blocks().forEachRecord(check);

        OlderLayout* older = m_class.olderLayout();
        // The result of the walk above is not kept, so failure and limit are tested again before
        // the older layout is begun.
        bool goOn = older && !m_operation.failed() && m_findings.problemCount() <= limit;
        for (BlockAddress cursor; goOn && older->nextOlderRecord(m_operation, cursor) == DataFileError::None;) {
            goOn = check(cursor);
        }
    }

    void checkRecordKeys(RecordBuffer& buffer) {
        for (FileIndex* index : m_indexes) {
            if (!holdsKeyOf(*index, buffer)) {
                report(Finding::RecordNotIndexed, *index, buffer.sequenceNumber(), buffer.address());
            }
        }
    }

    static bool holdsKeyOf(FileIndex& index, RecordBuffer& buffer) {
        IndexKey key;
        try {
            index.key().buildKey(buffer, key.data());
        } catch (const FatalError&) {
            return false;  // The field is a large value that is lost.
        }
        // The record's address is part of the search, so an equal key that belongs to another
        // record is not enough.
        return IndexCursor(index).seekEntry(key.data(), buffer.address()) == DataFileError::None;
    }

    void checkEntries(FileIndex& index) {
        const size_t limit = m_findings.problemCount() + kFindingsPerWalk;
        IndexCursor cursor(index);
        BlockAddress previous;
        DataFileError result = cursor.first();
        while (result == DataFileError::None && advance() && m_findings.problemCount() < limit) {
            // Two neighbouring entries for the same record are wrong as well: of A, A, B the
            // second A is reported.
            if (cursor.record() == previous || !namesRecord(cursor.record())) {
                report(Finding::EntryWithoutRecord, index, cursor.sequenceNumber(), cursor.path().back().page);
            }
            previous = cursor.record();
            result = cursor.step(Direction::Forward);
        }
        // The end of the index and an early stop both leave here; only damage met on the way marks
        // the index.
        if (result != DataFileError::IndexDamaged) return;
        index.markDamaged(m_operation, IndexDamage::PageFault);
        report(Finding::IndexPageFault, index);
    }

    bool namesRecord(BlockAddress address) {
        if (const BlockRef block = m_class.blocks().readRecordBlock(address)) {
            const Piece piece = m_class.blocks().view(block).piece(address.slot);
            // The entry must lead to the start of a record, not to an empty slot or a later piece.
            return piece.size() > 0 && piece.startsRecord();
        }
        const BlockRef block = m_class.olderLayout() ? m_class.dataFile().tryReadBlock(address) : BlockRef();
        // In a block of slotless pieces only the block type is tested, not the owner. A block of
        // fixed-length records has to belong to this class.
        return block && (blockType(*block) == BlockType::SlotlessPieces ||
                         FixedLengthRecords::ownerOf(*block) == m_class.number());
    }

    Operation& m_operation;
    Findings& m_findings;
    FileClass& m_class;
    std::vector<FileIndex*> m_indexes;
    WorkProgress m_progress;
};

}  // namespace

DataFileError checkClassIndexes(Operation& caller, Findings& findings, uint32_t slot, Renumber renumber) {
    return visitClass(caller, findings.file(), slot, [&](Operation& operation, FileClass& fileClass) {
        if (!findings.repairs()) {
            IndexCheck(operation, findings, fileClass).run();
            return DataFileError::None;
        }
        const DataFileError result =
            fileClass.rebuildAllIndexes(operation, {.renumber = renumber == Renumber::Yes, .recreate = true});
        // Declined becomes a counted problem. Returned as it is, it would go to operation.note()
        // in visitClass(); this way the work counts as done, and runReported() still gives
        // Declined at the end.
        if (result != DataFileError::Declined) return result;
        findings.countProblem();
        return DataFileError::None;
    });
}

}  // namespace pardo
