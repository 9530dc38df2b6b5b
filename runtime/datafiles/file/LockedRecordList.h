#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "runtime/datafiles/blocks/BlockFile.h"

namespace pardo {

/// The sorted list of locked records that all users of a data file share. It is read and written past the cache and
/// outside any operation, under a lock byte of its own, which is held from load() to store().
///
/// The list does not say who made an entry. So each entry is backed by a byte lock, which ends with its process: an
/// entry whose byte is free was left by a process that died, and is taken over.
class LockedRecordList {
public:
    explicit LockedRecordList(BlockFile& file) : m_file(file) {}

    static int32_t lockKey(BlockAddress record);

    /// Locked when the record is in the list or the list is busy. Other failures are also recorded in the operation.
    DataFileError add(Operation& operation, BlockAddress record);

    /// Waits for the list until the user gives up. A failure is recorded in the operation; the lock ends all the same.
    void remove(Operation& operation, BlockAddress record);

    /// For a process that finds itself the only user: forgets every entry.
    DataFileError reset();

    /// A list that has outgrown its blocks stays loaded until the operation that holds the whole-file lock has ended
    /// its own work. These two then give it the blocks, with a commit between them, and write it.
    bool needsBlocks() const { return m_loaded && blocksNeeded() > m_chain.size(); }
    void addBlocks(Operation& operation);
    DataFileError store();

    /// Lets go of the list without writing it.
    void release();

private:
    DataFileError load();
    DataFileError readChain();
    DataFileError loadWaiting();
    DataFileError insert(int32_t key);
    DataFileError writeChain();
    DataFileError storeUnlessOutgrown();
    size_t blocksNeeded(size_t extraKeys = 0) const;
    bool readListBlock(BlockAddress address, Block& block);
    FileObject& fileOf(BlockAddress address) { return m_file.segments().file(address.segment); }

    BlockFile& m_file;
    std::vector<int32_t> m_keys;
    std::vector<BlockAddress> m_chain;
    std::set<int32_t> m_ownKeys;
    bool m_loaded = false;
};

}  // namespace pardo
