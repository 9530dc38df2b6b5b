/*
 * Deletes file classes slot by slot, and tells beforehand whether other classes stand in the way.
 * For each slot, deleteSlots() refuses a class in use, opens the class, gives back its blocks,
 * closes it, deletes its directory record and commits. checkSlotsDeletable() deletes nothing and
 * compares the connections of all listed classes with the slots. deleteSlots() does not call it,
 * so a caller that cares about connections has to ask first.
 */
#include "runtime/datafiles/maintenance/ClassDeletion.h"

#include <algorithm>
#include <vector>

#include "runtime/datafiles/WorkProgress.h"
#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/maintenance/Bracket.h"
#include "runtime/datafiles/maintenance/DirectoryListing.h"
#include "runtime/datafiles/maintenance/MaintenanceReport.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "runtime/datafiles/oldformat/SlotlessRecords.h"

namespace pardo {
namespace {

bool isInUse(const DataFile& file, uint32_t slot) {
    const FileClass* open = file.findOpenClass(slot);
    return isDirectory(slot) || (open && !open->buffers().empty());
}

/// A freed block is no longer the class's, so a chain that runs in a circle ends like a broken one.
void freeChain(Operation& operation, FileClass& fileClass, BlockAddress head, WorkProgress& progress) {
    DataFile& file = fileClass.dataFile();
    for (BlockAddress address = head; !address.isNull() && !operation.failed(); progress.advance()) {
        const BlockRef block = fileClass.blocks().readRecordBlock(address);
        if (block) {
            // The next address has to be read before the block is freed. With a chain 5, 7, 5 the
            // second visit to 5 finds no block of the class, so the loop ends there and the file
            // is marked.
            address = fileClass.blocks().view(block).next();
            fileClass.blocks().freeRecordBlock(operation, block.address());
        }
        // The blocks behind the break stay for a repair to find.
        if (!block || !isFreeBlock(*block)) return file.markDamaged(operation);
    }
}

/// Gives back every block that holds something of the class.
void emptyClass(Operation& operation, FileClass& fileClass) {
    DataFile& file = fileClass.dataFile();
    // The loop runs over a copy of the list, so removing an index cannot disturb it.
    for (FileIndex* index : std::vector(fileClass.indexes())) operation.note(index->remove(operation));

    // A copy as well, so that the chain heads, the lock block and the record count used below are
    // those from before the first block was freed.
    const SlotDescriptor descriptor = fileClass.descriptor();
    WorkProgress progress;
    for (const BlockAddress head : descriptor.chainHeads) freeChain(operation, fileClass, head, progress);
    // Freed only if it really is a lock block; a wrong address in the descriptor would otherwise
    // give away a block that belongs to something else.
    if (const BlockRef locks = file.tryReadBlock(descriptor.lockBlock);
        locks && blockType(*locks) == BlockType::Locks) {
        file.freeBlock(operation, descriptor.lockBlock);
    }

    if (OlderLayout* older = fileClass.olderLayout()) older->dropBlocks(operation);
    if (descriptor.hasOlderLayout && descriptor.olderLayoutIsSlotless && descriptor.recordCount > 0) {
        removeSlotlessPieces(operation, file, std::array{fileClass.number()});
    }
}

DataFileError deleteSlot(Operation& operation, DataFile& file, uint32_t slot) {
    if (isInUse(file, slot)) return DataFileError::ClassInUse;
    SlotRecord record(file);
    FileClass* fileClass = findSlot(operation, record, slot) ? file.openClassByRecord(operation, record) : nullptr;
    // A slot without a class ends here too. No error is recorded for it, so the result is None and
    // deleteSlots() goes on with the next slot.
    if (!fileClass || !fileClass->beginChange(operation)) return operation.error();

    emptyClass(operation, *fileClass);
    // The rest works from `record` and `slot` alone; the class object is not to be touched once it
    // is closed.
    file.closeClass(*fileClass);
    if (file.slotDirectory().deleteRecord(operation, record) == DataFileError::RecordNotFound) {
        operation.setError(DataFileError::ClassRecordMissing);
    }
    if (operation.commit(Flush::Yes) == DataFileError::None) maintenanceReport().slotDeleted(file, slot);
    return operation.error();
}

}  // namespace

DataFileError checkSlotsDeletable(Operation& caller, DataFile& file, std::span<const uint32_t> slots,
                                  SlotConnection& obstacle) {
    return changeFile(caller, file, [&](Operation& operation) {
        DirectoryListing listing;
        if (!listing.read(operation, file, DirectoryListing::Unconvertible::PassOver)) return DataFileError::Pending;
        // A 0 among the connections is an empty place, so it never counts as listed. With slots
        // {5}, a class 9 with the connections {0, 5} skips the 0, matches the 5 and gives the
        // obstacle {5, 9}.
        const auto isListed = [&](uint32_t slot) { return slot != 0 && std::ranges::count(slots, slot) > 0; };
        for (const auto& [slot, entry] : listing.slots) {
            if (isListed(slot)) {
                if (isInUse(file, slot)) return DataFileError::ClassInUse;
                // A listed class may be connected to another listed one, since both are to go.
                continue;
            }
            const auto* parent = std::ranges::find_if(entry.descriptor.connections, isListed);
            if (parent == entry.descriptor.connections.end()) continue;
            obstacle = {*parent, slot};
            return DataFileError::ClassIsConnected;
        }
        return DataFileError::None;
    });
}

DataFileError deleteSlots(Operation& caller, DataFile& file, std::span<const uint32_t> slots) {
    return changeFile(caller, file, [&](Operation& operation) {
        for (const uint32_t slot : slots) {
            const DataFileError result = deleteSlot(operation, file, slot);
            // Slots ahead of the failing one are committed and stay deleted: with {4, 6, 8} and 6
            // in use, 4 is gone and 8 is untouched.
            if (result != DataFileError::None) return result;
        }
        return DataFileError::None;
    });
}

}  // namespace pardo
