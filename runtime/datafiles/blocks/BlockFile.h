#pragma once

#include <cstdint>

#include "runtime/datafiles/blocks/FreeSpace.h"
#include "runtime/datafiles/blocks/Operation.h"
#include "runtime/datafiles/blocks/Segments.h"
#include "runtime/datafiles/format/FileHeader.h"

namespace pardo {

/// A data file below the level of records: its blocks, its header, its free space, and the two things that keep
/// several processes coherent, the whole-file lock and the change counter. DataFile builds the rest on it.
///
/// Only the operation that holds the whole-file lock may change anything. Reading needs no lock, only a ReadScope.
class BlockFile {
public:
    /// Lock bytes of segment 1 that lie beyond any data: one for commits, then one for each record.
    static constexpr uint64_t kCommitLockByte = uint64_t{1} << 40;
    static constexpr uint64_t kRecordLockBytes = kCommitLockByte + 1;

    /// While this lives no other process writes a commit, and the cache agrees with the file. It is to be short: do not
    /// wait for a lock inside it. It costs nothing when nobody else can write the file just now.
    class ReadScope {
    public:
        explicit ReadScope(BlockFile& file) : m_file(file) {
            if (file.mayChangeUnderUs()) enter();
        }
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;
        ~ReadScope() {
            if (m_outermost) leave();
        }

    private:
        void enter();
        void leave();

        BlockFile& m_file;
        bool m_outermost = false;
    };

    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;

    bool isShared() const { return m_shared; }
    bool isReadOnly() const { return m_segments.file(1).isReadOnly(); }
    AddressLayout layout() const { return m_header.layout; }
    Segments& segments() { return m_segments; }
    const Segments& segments() const { return m_segments; }

    /// How further segment files are opened.
    OpenMode openMode() const;

    /// Rises when what was derived from the blocks must be read again: another process wrote, or an operation failed.
    uint64_t generation() const { return m_generation; }

    /// Rises with the generation and with every change that this process makes.
    uint64_t changeStamp() const { return m_changeStamp; }

    /// Begins the operation if need be and makes it the owner of the whole-file lock until it ends. False, with
    /// Locked recorded, when another operation has the lock.
    [[nodiscard]] bool lockFile(Operation& operation, Wait wait = Wait::Yes) {
        return isLockedBy(operation) || acquireLock(operation, wait);
    }
    bool isLockedBy(const Operation& operation) const { return m_lockOwner == &operation; }

    /// Brings header() up to date and opens the segments that it lists. An active operation first takes the lock.
    [[nodiscard]] bool readHeader(Operation& operation, Wait wait = Wait::Yes) {
        if (operation.isActive() && !lockFile(operation, wait)) return false;
        return m_headerGeneration == m_generation || loadHeader(operation);
    }
    const FileHeader& header() const { return m_header; }

    /// Takes a header that does not come from the header block as it stands, and opens its segments.
    [[nodiscard]] bool adoptHeader(Operation& operation, FileHeader header);

    /// The header, to be written with the operation. Call readHeader() first.
    FileHeader& changeHeader();

    /// Empty, with the error recorded, when the block cannot be read. The slot of the address is ignored.
    BlockRef readBlock(Operation& operation, BlockAddress address);

    /// For callers to whom an unreadable block is damage like any other: nothing is recorded.
    BlockRef tryReadBlock(BlockAddress address, Reach reach = Reach::Block) {
        DataFileError ignored{};
        return m_segments.read(address, ignored, reach);
    }

    /// The block is written with the operation.
    void markDirty(const BlockRef& block) {
        noteChange();
        m_segments.markDirty(block);
    }

    /// Says that the operation has something to save or to take back. Throws std::logic_error without the lock.
    void noteChange() {
        if (!m_changed) noteFirstChange();
        ++m_changeStamp;
    }

    /// A zeroed block that is marked changed. Empty, with the error recorded, when there is none (DiskFull).
    BlockRef allocateBlock(Operation& operation) { return m_freeSpace.allocateBlock(operation); }

    /// Does nothing for a block that is not in use, and for the header.
    void freeBlock(Operation& operation, BlockAddress address) { m_freeSpace.freeBlock(operation, address); }

    /// Sets the header's damage flag, in an operation of its own unless the caller's is active.
    void markDamaged(Operation& caller);

protected:
    BlockFile(BlockCache& cache, FileObject first, bool shared);
    virtual ~BlockFile();

    void setSharedFlag(bool shared);

    bool isLocked() const { return m_lockOwner != nullptr; }
    bool isInReadScope() const { return m_inReadScope; }

    /// Puts what is kept in memory into blocks, just before they are written.
    virtual void saveChanges(Operation& operation) = 0;
    virtual void changesWritten() = 0;
    virtual void changesDiscarded() = 0;

    /// The operation's own work is over but it still has the lock: time for what must last whatever its outcome.
    virtual void beforeUnlock(Operation& operation) = 0;

    /// For beforeUnlock(): writes what it changed so far.
    bool commitNow(Operation& operation);

private:
    friend class Operation;

    bool mayChangeUnderUs() const { return m_othersMayWrite && !m_lockOwner && !m_inReadScope; }
    bool acquireLock(Operation& operation, Wait wait);
    void unlockFile(Operation& operation);
    bool loadHeader(Operation& operation);
    void noteFirstChange();
    void checkChangeCounter();
    void prepareCommit(Operation& operation);
    void writeHeaderFields(Operation& operation);
    void writeChanges(Operation& operation);
    DataFileError writeAsSharer();
    void discardChanges();
    void forgetDerivedState();

    Segments m_segments;
    FreeSpace m_freeSpace{*this};
    FileHeader m_header;
    Operation* m_lockOwner = nullptr;
    uint64_t m_generation = 1;
    uint64_t m_headerGeneration = 0;
    uint64_t m_changeStamp = 0;
    uint32_t m_changeCounter = 0;
    bool m_shared = false;
    bool m_othersMayWrite = false;
    bool m_inReadScope = false;
    bool m_changed = false;
    bool m_headerChanged = false;
};

}  // namespace pardo
