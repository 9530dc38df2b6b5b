/*
 * Carries changes from the cache to the file under the whole-file lock, and notices what other
 * processes wrote. An operation takes the lock, changes blocks and the header in memory, and
 * commits in two steps: prepareCommit() puts everything into blocks, writeChanges() writes them.
 * unlockFile() then takes back whatever was not written. Sharers raise a counter in the header
 * with each commit; a reader that finds another value than it remembers drops its cached blocks
 * and raises the generation, which makes readHeader() load the header again.
 */
#include "runtime/datafiles/blocks/BlockFile.h"

#include <array>
#include <stdexcept>

#include "runtime/datafiles/io/LockWait.h"
#include "runtime/foundation/core/Error.h"

namespace pardo {
namespace {

constexpr uint64_t kWholeFileLockByte = 0;

using StoredCounter = std::array<uint8_t, sizeof(uint32_t)>;

}  // namespace

// The lock comes before the look at the counter; otherwise a commit could slip in between and stay
// unnoticed. A nested scope does not get here, since m_inReadScope is already set, and so does not
// unlock too early.
void BlockFile::ReadScope::enter() {
    m_file.m_segments.file(1).awaitByte(kCommitLockByte, platform::File::Lock::Shared);
    m_file.m_inReadScope = m_outermost = true;
    m_file.checkChangeCounter();
}

void BlockFile::ReadScope::leave() {
    m_file.m_inReadScope = false;
    m_file.m_segments.file(1).unlockByte(kCommitLockByte);
}

BlockFile::BlockFile(BlockCache& cache, FileObject first, bool shared) : m_segments(cache, std::move(first)) {
    setSharedFlag(shared);
}

// The operation may outlive the file and would otherwise call unlockFile() on it when it ends.
BlockFile::~BlockFile() {
    if (m_lockOwner) std::erase(m_lockOwner->m_lockedFiles, this);
}

void BlockFile::setSharedFlag(bool shared) {
    m_shared = shared;
    // A read-only open never keeps writers out.
    m_othersMayWrite = shared || (isReadOnly() && m_segments.file(1).probeLocking() == DataFileError::None);
}

OpenMode BlockFile::openMode() const {
    if (isReadOnly()) return OpenMode::ReadOnly;
    return m_shared ? OpenMode::Shared : OpenMode::Exclusive;
}

// The lock has two levels: m_lockOwner keeps out other operations of this process, the lock byte
// other processes. The byte is left alone when nobody else can write.
bool BlockFile::acquireLock(Operation& operation, Wait wait) {
    if (!operation.isActive() && operation.beginOperation() != DataFileError::None) return false;
    if (m_lockOwner) return operation.fail(DataFileError::Locked);
    if (m_othersMayWrite) {
        LockWait waiting;
        while (!m_segments.file(1).lockByte(kWholeFileLockByte)) {
            if (wait == Wait::No || !waiting.pause()) return operation.fail(DataFileError::Locked);
        }
        // Another process may have committed before the lock was won. From here on none can, so
        // ReadScope has nothing to do until the lock is released.
        checkChangeCounter();
    }
    m_lockOwner = &operation;
    operation.m_lockedFiles.push_back(this);
    return true;
}

// After a successful commit the first discard finds nothing to do; after a failure it removes the
// operation's changes, so that beforeUnlock() starts from the file's state. The second removes
// what beforeUnlock() did not write with commitNow(). The lock byte goes last, when nothing here
// relies on it any more.
void BlockFile::unlockFile(Operation& operation) {
    discardChanges();
    // Ending an operation, also while unwinding, must let go of the file whatever the last changes meet.
    try {
        beforeUnlock(operation);
    } catch (const FatalError&) {
        // endOperation() has already taken its result, so this error does not change it.
        operation.setError(DataFileError::RecordGone);
    }
    discardChanges();
    m_freeSpace.forgetGrowth();
    m_lockOwner = nullptr;
    if (m_othersMayWrite) m_segments.file(1).unlockByte(kWholeFileLockByte);
}

bool BlockFile::loadHeader(Operation& operation) {
    const BlockRef block = readBlock(operation, kHeaderAddress);
    if (!block) return false;
    if (!FileHeader::isAcceptable(*block)) return operation.fail(DataFileError::NotADataFile);
    return adoptHeader(operation, FileHeader::decode(*block));
}

bool BlockFile::adoptHeader(Operation& operation, FileHeader header) {
    if (header.segments.empty()) return operation.fail(DataFileError::NotADataFile);
    if (!m_segments.openSegments(header.segmentCount(), openMode())) {
        return operation.fail(DataFileError::SegmentMissing);
    }
    // The old header and its generation stay until all segments are open. After a failure the next
    // readHeader() thus tries again.
    m_header = std::move(header);
    m_headerGeneration = m_generation;
    return true;
}

FileHeader& BlockFile::changeHeader() {
    noteChange();
    m_headerChanged = true;
    return m_header;
}

BlockRef BlockFile::readBlock(Operation& operation, BlockAddress address) {
    DataFileError error = DataFileError::BlockInUse;
    // Only an active operation is refused. An inactive one may read while another holds the lock,
    // as discardChanges() does.
    const bool heldByAnother = operation.isActive() && m_lockOwner && m_lockOwner != &operation;
    BlockRef block = heldByAnother ? BlockRef() : m_segments.read(address, error);
    if (!block) operation.setError(error);
    return block;
}

void BlockFile::noteFirstChange() {
    if (!m_lockOwner) throw std::logic_error("A data file was changed without its lock.");
    m_changed = true;
}

void BlockFile::markDamaged(Operation& caller) {
    if (m_header.damaged || isReadOnly()) return;
    runInOperation(caller, [this](Operation& operation) {
        // readHeader() takes the lock that changeHeader() insists on, and brings in what others
        // wrote to the header before the flag is set.
        if (readHeader(operation)) changeHeader().damaged = true;
        return DataFileError::None;
    });
}

// Call with the commit byte or the whole-file lock held. A counter that cannot be read counts as
// changed. If 7 is remembered and 8 is read, all cached blocks go; this process's own commits
// update m_changeCounter and so keep the cache.
void BlockFile::checkChangeCounter() {
    StoredCounter stored{};
    const bool known = m_segments.file(1).read(stored, FileHeader::kChangeCounterOffset) == DataFileError::None;
    const auto counter = platform::loadBig<uint32_t>(stored);
    if (known && counter == m_changeCounter) return;
    m_changeCounter = counter;
    m_segments.invalidate();
    forgetDerivedState();
}

void BlockFile::forgetDerivedState() {
    ++m_generation;
    ++m_changeStamp;
}

bool BlockFile::commitNow(Operation& operation) {
    if (!operation.failed()) prepareCommit(operation);
    if (!operation.failed()) writeChanges(operation);
    return !operation.failed();
}

void BlockFile::prepareCommit(Operation& operation) {
    if (!m_changed) return;
    // Saving may allocate blocks, which changes the header, so the header is encoded afterwards.
    saveChanges(operation);
    if (m_headerChanged) writeHeaderFields(operation);
}

void BlockFile::writeHeaderFields(Operation& operation) {
    if (const BlockRef block = readBlock(operation, kHeaderAddress)) {
        m_header.encode(*block);
        markDirty(block);
        m_headerChanged = false;
    }
}

void BlockFile::writeChanges(Operation& operation) {
    if (!m_changed) return;
    const DataFileError result = m_shared ? writeAsSharer() : m_segments.writeDirtyBlocks();
    if (result != DataFileError::None) return operation.setError(result);
    // After a failed write m_changed stays set, and unlockFile() discards the changes.
    m_changed = false;
    changesWritten();
}

DataFileError BlockFile::writeAsSharer() {
    FileObject& first = m_segments.file(1);
    StoredCounter stored{};
    platform::storeBig<uint32_t>(stored, 0, ++m_changeCounter);
    // The counter lies inside the header block. Without this a changed header block would be
    // written after the counter and put the old value back.
    if (const BlockRef header = tryReadBlock(kHeaderAddress)) {
        platform::storeBig<uint32_t>(*header, FileHeader::kChangeCounterOffset, m_changeCounter);
    }
    // The counter goes first: should this process die half-way, the others still drop what they have cached.
    first.awaitByte(kCommitLockByte, platform::File::Lock::Exclusive);
    DataFileError result = first.write(stored, FileHeader::kChangeCounterOffset);
    if (result == DataFileError::None) result = m_segments.writeDirtyBlocks();
    first.unlockByte(kCommitLockByte);
    return result;
}

void BlockFile::discardChanges() {
    if (!m_changed) return;
    m_segments.discardDirtyBlocks();
    m_freeSpace.forgetGrowth();
    m_changed = m_headerChanged = false;
    // The generation rises before the header is loaded, so a failed load leaves the header marked
    // as out of date.
    forgetDerivedState();
    changesDiscarded();
    // Callers look at header() between operations. Should this fail, the next readHeader() reports it.
    Operation reader;
    loadHeader(reader);
}

}  // namespace pardo
