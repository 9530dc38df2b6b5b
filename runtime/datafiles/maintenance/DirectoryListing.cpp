#include "runtime/datafiles/maintenance/DirectoryListing.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "runtime/datafiles/WorkProgress.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/oldformat/OldClassConversion.h"

namespace pardo {
namespace {

using Addresses = std::vector<BlockAddress>;

/// Looks at every block of the file. Nothing when one of the directory's has a damaged slot table.
std::optional<Addresses> scanForRecords(FileClass& directory) {
    DataFile& file = directory.dataFile();
    Addresses records;
    WorkProgress progress;
    for (uint16_t segment = 1; file.header().hasSegment(segment); ++segment) {
        for (uint32_t number = 0; number < file.header().segment(segment).size; ++number, progress.advance()) {
            const BlockRef block = file.tryReadBlock({segment, 0, number});
            if (!block || !directory.blocks().view(block).belongsTo(directory.number())) continue;
            const RecordBlock view = directory.blocks().view(block);
            if (!view.hasSoundSlotTable()) return std::nullopt;
            for (size_t slot = 1; slot <= view.slotCount(); ++slot) {
                const Piece piece = view.piece(slot);
                if (piece.size() > 0 && piece.startsRecord()) records.push_back(block.address().withSlot(slot));
            }
        }
    }
    return records;
}

/// Nothing when there are signs that records are lost.
std::optional<Addresses> findRecords(FileClass& directory) {
    Addresses chained;
    const bool chainsSound = directory.blocks().forEachRecord([&](BlockAddress record) {
        chained.push_back(record);
        return true;
    });
    const uint32_t expected = directory.descriptor().recordCount;
    if (chainsSound && chained.size() == expected) return chained;

    // A lost block always breaks a chain, so with sound chains it is only the count that is wrong.
    std::optional<Addresses> found = scanForRecords(directory);
    return found && (chainsSound || found->size() >= expected) ? found : std::nullopt;
}

/// Loads every record of the buffer's directory and calls `visit` with its number. False with the error recorded.
bool forEachEntry(Operation& operation, DirectoryRecord& record, const std::function<void(uint32_t)>& visit) {
    FileClass& directory = *record.fileClass();
    const std::optional<Addresses> addresses = findRecords(directory);
    if (!addresses) return operation.fail(DataFileError::DirectoryIndexDamaged);
    WorkProgress progress;
    for (const BlockAddress address : *addresses) {
        progress.advance();
        if (directory.readRecord(operation, record, address) != DataFileError::None) {
            return operation.fail(DataFileError::DirectoryIndexDamaged);
        }
        visit(static_cast<uint32_t>(record.sequenceNumber()));
    }
    return !operation.failed();
}

bool convertOldClasses(Operation& operation, DataFile& file, DirectoryListing::Unconvertible unconvertible) {
    SlotRecord record(file);
    return forEachEntry(operation, record, [&](uint32_t /*number*/) {
        // A damaged description is noticed before anything is changed.
        if (!convertOldClass(operation, file, record) && operation.error() == DataFileError::ClassRecordMissing &&
            unconvertible == DirectoryListing::Unconvertible::PassOver) {
            operation.takeError();
        }
    });
}

}  // namespace

bool DirectoryListing::read(Operation& operation, DataFile& file, Unconvertible unconvertible) {
    if (!convertOldClasses(operation, file, unconvertible) || operation.commit() != DataFileError::None) return false;

    // Two records of one number mean that one of them has lost its own, and with it the claim to its blocks.
    bool distinct = true;
    SlotRecord slot(file);
    IndexRecord index(file);
    const auto addSlot = [&](uint32_t number) {
        distinct = slots.emplace(number, Slot{slot.address(), slot.descriptor()}).second && distinct;
    };
    const auto addIndex = [&](uint32_t number) {
        distinct =
            indexes.emplace(number, Index{index.address(), index.classNumber(), index.header()}).second && distinct;
    };
    return forEachEntry(operation, slot, addSlot) && forEachEntry(operation, index, addIndex) &&
           (distinct || operation.fail(DataFileError::DirectoryIndexDamaged));
}

}  // namespace pardo
