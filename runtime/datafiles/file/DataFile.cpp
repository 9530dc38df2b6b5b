/*
 * Opens a data file, governs its shared and exclusive use, and carries changes to its classes
 * through to the descriptors. Opening checks the mark, joins the other users, and only then reads
 * the header, the system blocks and the directories. Work on one class goes through changeClass;
 * saveChanges then writes the changed descriptors, and changesWritten or changesDiscarded settles
 * what memory remembers. Damage is noted as marks, which are set at once under the operation's
 * lock or wait until a lock is given up.
 */
#include "runtime/datafiles/file/DataFile.h"

#include <algorithm>
#include <iterator>

#include "runtime/datafiles/file/MaintenanceObserver.h"
#include "runtime/datafiles/file/NationalOrdering.h"
#include "runtime/datafiles/file/OldHeaderConversion.h"

namespace pardo {
namespace {

/// Saving a descriptor may change the descriptors of the directories, but that settles at once.
constexpr int kMaxSaveRounds = 8;

}  // namespace

DataFile::DataFile(BlockCache& cache, FileObject first, bool shared) : BlockFile(cache, std::move(first), shared) {}

// The classes go from the last to the first, so that the directories, which stand before the
// classes they describe, outlive them.
DataFile::~DataFile() {
    maintenanceObserver().removeReportEntries(*this);
    while (!m_classes.empty()) m_classes.pop_back();
}

DataFileError DataFile::open(FileKind kind) {
    // The mark is checked, and an old header converted, in an operation that ends before the file
    // joins its users. The same object then serves a second operation for the rest.
    Operation operation;
    if (lockFile(operation)) checkMark(operation, kind);
    DataFileError result = operation.endOperation(true);

    // An unshared file that can be written counts as used alone; for a shared one, join decides.
    bool alone = !isReadOnly();
    if (result == DataFileError::None && isShared()) result = m_users.join(alone);
    if (result != DataFileError::None) return result;

    // Each step needs the one before: the header gives the addresses of the system blocks. The
    // first failure skips the rest, and endOperation returns its error.
    if (lockFile(operation) && readHeader(operation) && openSystemBlocks(operation) && openDirectories(operation)) {
        convertOldSlots(operation, *this);
    }
    result = operation.endOperation(true);
    // Only a sole user may empty the list, which otherwise holds the locks of others. The gate
    // opens after that, so that nobody joins in between.
    if (result == DataFileError::None && alone && !isReadOnly()) result = m_lockedRecords.reset();
    m_users.unlockGate();
    return result;
}

bool DataFile::checkMark(Operation& operation, FileKind kind) {
    const BlockRef block = tryReadBlock(kHeaderAddress);
    if (!block || !FileHeader::isAcceptable(*block)) return operation.fail(DataFileError::NotADataFile);

    const bool library = kind == FileKind::Library;
    const FileMark mark = FileHeader::decode(*block).mark;
    // These marks are taken as they are. A data file opened as a library passes only when it is
    // read-only, since its mark cannot be changed then.
    if (mark == FileMark::Library || (mark == FileMark::DataFile && (!library || isReadOnly())) ||
        (mark == FileMark::OlderDataFile && !library)) {
        return readHeader(operation);
    }
    if (isReadOnly()) return operation.fail(DataFileError::AccessDenied);
    if (mark != FileMark::OlderA && mark != FileMark::DataFile && mark != FileMark::OlderB) {
        return convertOldHeader(operation, *this);
    }
    // A writable file marked DataFile and opened as a library comes here: once the user agrees,
    // its mark becomes Library, and the next opening no longer asks.
    if (!confirmFileConversion(segments().file(1), kind)) return operation.fail(DataFileError::ConversionDeclined);
    if (readHeader(operation)) changeHeader().mark = library ? FileMark::Library : FileMark::DataFile;
    return !operation.failed();
}

bool DataFile::openSystemBlocks(Operation& operation) {
    // The list holds nothing that lasts, so a damaged one is simply replaced.
    const BlockRef list = tryReadBlock(header().lockedRecordList);
    if (!isReadOnly() && (!list || blockType(*list) != BlockType::Locks)) {
        const BlockRef block = allocateBlock(operation);
        if (!block) return false;
        setBlockType(*block, BlockType::Locks);
        changeHeader().lockedRecordList = block.address();
    }
    // The ordering is built once and kept in the file. From then on the stored table counts,
    // whatever buildNationalOrdering would give later.
    if (header().sortOrder.isNull()) {
        const BlockRef block = allocateBlock(operation);
        if (!block) return false;
        std::ranges::copy(buildNationalOrdering(), block->begin());
        setBlockType(*block, BlockType::SortOrder);
        changeHeader().sortOrder = block.address();
    }
    // A new table is read back in the same way as an old one. Unlike the list of locked records, a
    // damaged table is not replaced, and the opening fails.
    const BlockRef order = tryReadBlock(header().sortOrder);
    if (!order || blockType(*order) != BlockType::SortOrder) return operation.fail(DataFileError::NotADataFile);
    SortOrder::Table collation;
    std::copy_n(order->begin(), collation.size(), collation.begin());
    m_sortOrder = SortOrder(collation);
    return true;
}

DataFileError DataFile::setShared(bool shared) {
    if (shared == isShared()) return DataFileError::None;
    // The way of sharing cannot change under an operation that holds the lock.
    if (isLocked()) return DataFileError::Locked;
    return shared ? enterSharedUse() : leaveSharedUse();
}

DataFileError DataFile::enterSharedUse() {
    if (segments().file(1).probeLocking() != DataFileError::None) return DataFileError::SharingUnsupported;
    // Joining comes first, while nobody else can open the file and find it unused.
    setSharedFlag(true);
    bool alone = false;
    DataFileError result = m_users.join(alone);
    if (result == DataFileError::None) result = setSegmentsExclusive(false);
    m_users.unlockGate();
    if (result == DataFileError::None) return result;
    // Membership ends before the flag goes, which undoes the steps above in reverse order.
    m_users.leave();
    setSharedFlag(false);
    return result;
}

DataFileError DataFile::leaveSharedUse() {
    // With a client lock in force the others are already shut out; otherwise that is done here,
    // and it is declined if it fails.
    if (m_exclusiveCount == 0 && !m_users.lockOutOthers()) return DataFileError::Declined;
    const DataFileError result = setSegmentsExclusive(true);
    if (result != DataFileError::None) {
        // A failure at segment 3 leaves 1 and 2 exclusive, so all are set back. The gate opens
        // only if this call closed it, not if a client lock did.
        setSegmentsExclusive(false);
        if (m_exclusiveCount == 0) m_users.unlockGate();
        return result;
    }
    // Takes in what the last of the others wrote; from here on the change counter is not looked at.
    const ReadScope lastLook(*this);
    m_users.leave();
    m_exclusiveCount = 0;
    setSharedFlag(false);
    return result;
}

// Stops at the first failure and leaves the earlier segments changed; undoing that is up to the
// caller.
DataFileError DataFile::setSegmentsExclusive(bool exclusive) {
    DataFileError result = DataFileError::None;
    for (uint16_t segment = 1; result == DataFileError::None && header().hasSegment(segment); ++segment) {
        result = segments().file(segment).setExclusive(exclusive);
    }
    return result;
}

DataFileError DataFile::lockForClient(const DataFileHandle& holder) {
    if (!isShared()) return DataFileError::None;
    // The first lock has to shut out the others. After that, the same handle only raises the count
    // and any other handle is declined.
    if (m_exclusiveCount > 0 ? m_exclusiveHolder != &holder : !m_users.lockOutOthers()) return DataFileError::Declined;
    m_exclusiveHolder = &holder;
    ++m_exclusiveCount;
    return DataFileError::None;
}

// Two locks by a handle need two calls, or one with `all`; the gate opens when the count reaches
// 0. A call from any other handle changes nothing.
void DataFile::unlockForClient(const DataFileHandle& holder, bool all) {
    if (m_exclusiveCount == 0 || m_exclusiveHolder != &holder) return;
    m_exclusiveCount = all ? 0 : m_exclusiveCount - 1;
    if (m_exclusiveCount == 0) m_users.unlockGate();
}

void DataFile::saveChanges(Operation& operation) {
    const auto isChanged = [](const auto& fileClass) { return fileClass->isChanged(); };
    for (int round = 0; std::ranges::any_of(m_classes, isChanged); ++round) {
        // Changes that keep coming back end in an error instead of an endless loop.
        if (round == kMaxSaveRounds) return operation.setError(DataFileError::ClassRecordMissing);
        // Backwards, so that the directories come after the classes that they describe.
        for (size_t place = m_classes.size(); place-- > 0;) {
            // A directory that is changed by saving a class stands at a lower place, so the same
            // round still reaches it. A change at a place already passed takes another round.
            if (m_classes[place]->isChanged() && !m_classes[place]->saveDescriptor(operation)) return;
        }
    }
}

// The marks are now in the file and the new classes are there to stay, so neither has to be undone
// any more.
void DataFile::changesWritten() {
    m_appliedDamageMarks.clear();
    m_uncommittedClasses.clear();
    for (const auto& fileClass : m_classes) fileClass->changesWritten();
}

void DataFile::changesDiscarded() {
    // The marks were lost with the changes, so they go back to those that wait and are set again
    // later.
    std::ranges::move(std::exchange(m_appliedDamageMarks, {}), std::back_inserter(m_damageMarks));
    for (const auto& fileClass : m_classes) fileClass->changesDiscarded();
    // These classes were never committed, so they are closed, after they too have dropped their
    // changes.
    for (FileClass* fileClass : std::exchange(m_uncommittedClasses, {})) closeClass(*fileClass);
}

void DataFile::beforeUnlock(Operation& operation) {
    if (m_lockedRecords.needsBlocks()) {
        m_lockedRecords.addBlocks(operation);
        // Without room the entries are left out. The locks hold all the same, through their bytes.
        if (commitNow(operation)) m_lockedRecords.store();
        m_lockedRecords.release();
    }
    if (m_damageMarks.empty()) return;
    // The waiting marks are taken out first, and one whose class is no longer open is dropped. The
    // refresh comes before the mark, so that it is set on the current descriptor.
    for (const DamageMark& mark : std::exchange(m_damageMarks, {})) {
        FileClass* fileClass = findOpenClass(mark.classNumber);
        if (fileClass && fileClass->refresh(operation)) applyDamageMark(mark);
    }
    commitNow(operation);
    m_appliedDamageMarks.clear();
}

void DataFile::noteDamage(Operation& operation, const DamageMark& mark) {
    if (isReadOnly()) return;
    // Without this operation's lock the mark can only wait. One that is set at once is remembered
    // too, in case the operation is discarded, and neither list takes the same mark twice.
    const bool canApply = isLockedBy(operation);
    if (canApply) applyDamageMark(mark);
    std::vector<DamageMark>& marks = canApply ? m_appliedDamageMarks : m_damageMarks;
    if (std::ranges::count(marks, mark) == 0) marks.push_back(mark);
    storeDamageMarks();
}

// The class must be open, as the result of the search is used without a test. An index that is not
// found is passed over.
void DataFile::applyDamageMark(const DamageMark& mark) {
    FileClass& fileClass = *findOpenClass(mark.classNumber);
    if (const auto* damage = std::get_if<ClassDamage>(&mark.damage)) {
        SlotDescriptor& descriptor = fileClass.changeDescriptor();
        (*damage == ClassDamage::Records ? descriptor.recordsDamaged : descriptor.indexesDamaged) = true;
    } else if (FileIndex* index = fileClass.findIndex(mark.indexNumber)) {
        IndexHeader& header = index->changeHeader();
        (std::get<IndexDamage>(mark.damage) == IndexDamage::PageFault ? header.pageFault : header.insertionFailed) =
            true;
    }
}

void DataFile::tryToStoreDamageMarks() {
    // While a lock or a read scope is in force nothing is tried, and the marks stay where they
    // are.
    if (isLocked() || isInReadScope()) return;
    // Giving up the lock stores them.
    Operation operation;
    // It must not wait for the lock, since damage is noted in the middle of other work. If the
    // lock is taken, nothing is committed and the marks wait for the next chance.
    operation.endOperation(lockFile(operation, Wait::No));
}

DataFileError DataFile::changeClass(Operation& caller, uint32_t slot,
                                    const std::function<DataFileError(Operation&, FileClass&)>& work) {
    if (isReadOnly()) return DataFileError::ReadOnly;
    return runInOperation(caller, [&](Operation& operation) {
        FileClass* fileClass = findClassByNumber(operation, slot);
        // A search that failed leaves its error in the operation, hence Pending; one that simply
        // found nothing is NoSuchClass.
        if (!fileClass) return operation.failed() ? DataFileError::Pending : DataFileError::NoSuchClass;
        // The work starts only after beginChange has succeeded, so the functions below need not
        // call it.
        return fileClass->beginChange(operation) ? work(operation, *fileClass) : DataFileError::Pending;
    });
}

DataFileError DataFile::clearIndexes(Operation& caller, uint32_t slot) {
    return changeClass(caller, slot, [](Operation& operation, FileClass& fileClass) {
        for (FileIndex* index : fileClass.indexes()) {
            // Indexes led by the sequence number keep their pages.
            if (index->header().firstColumn == kSequenceNumberColumn) continue;
            index->dropPages(operation);
            index->changeHeader().needsRebuilding = index->changeHeader().insertionFailed = true;
        }
        return DataFileError::None;
    });
}

DataFileError DataFile::rebuildDamagedIndexes(Operation& caller, uint32_t slot) {
    return changeClass(caller, slot, [](Operation& operation, FileClass& fileClass) {
        std::vector<FileIndex*> damaged = fileClass.indexes();
        // Erasing the maintained ones leaves those to rebuild: of three indexes with one not
        // maintained, just that one is passed on.
        std::erase_if(damaged, [](const FileIndex* index) { return index->isMaintained(); });
        return damaged.empty() ? DataFileError::None : fileClass.rebuildIndexes(operation, damaged);
    });
}

DataFileError DataFile::rebuildIndexes(Operation& caller, uint32_t slot, RebuildOptions options) {
    return changeClass(caller, slot, [&](Operation& operation, FileClass& fileClass) {
        return fileClass.rebuildAllIndexes(operation, options);
    });
}

DataFileError DataFile::convertOlderLayout(Operation& caller, uint32_t slot) {
    return changeClass(caller, slot, [](Operation& operation, FileClass& fileClass) {
        return fileClass.convertOlderLayout(operation);
    });
}

}  // namespace pardo
