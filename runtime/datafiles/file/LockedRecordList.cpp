/*
 * Keeps the shared list of locked records in a chain of blocks, and a byte lock behind each entry
 * that this process has made. Each change loads the chain under the list's lock byte, alters the
 * sorted keys in memory, writes the chain back and lets the lock go. When a new key no longer
 * fits, the list stays loaded and locked until addBlocks() and store() have been called. m_ownKeys
 * outlives each load and tells this process's entries from those of others.
 */
#include "runtime/datafiles/file/LockedRecordList.h"

#include <algorithm>
#include <chrono>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/format/CycleGuard.h"
#include "runtime/datafiles/io/LockWait.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

/// The list is one run of words, the count and then the keys, cut into pieces of one block each.
constexpr size_t kWordSize = sizeof(int32_t);
constexpr size_t kWordsPerBlock = 126;

constexpr AddressFields kLockKeyFields{.segment = 0, .slot = 23, .lowBlock = 4, .highBlock = 20};
constexpr TextId kGiveUpQuestion{1283};
constexpr std::chrono::seconds kBreaksIgnoredFor{5};

uint64_t backingByte(int32_t key) {
    // The key may be negative, so it is widened as unsigned: key -1 lies 4294967295 bytes after
    // the start of the range and not one byte before it.
    return BlockFile::kRecordLockBytes + static_cast<uint32_t>(key);
}

int64_t offsetOf(BlockAddress address) {
    return static_cast<int64_t>(address.wholeBlock().bytePosition());
}

}  // namespace

int32_t LockedRecordList::lockKey(BlockAddress record) {
    return static_cast<int32_t>(kLockKeyFields.pack(record));
}

DataFileError LockedRecordList::add(Operation& operation, BlockAddress record) {
    DataFileError result = load();
    if (result == DataFileError::None && blocksNeeded(1) > m_chain.size() && !m_file.isLockedBy(operation)) {
        // New blocks need the whole-file lock, which is never waited for with the list in hand.
        release();
        runInOperation(operation, [&](Operation& locking) {
            // The nested call loads the list again, as others may have changed it after the
            // release. It now finds the file locked by its operation and goes on to insert().
            result = m_file.lockFile(locking) ? add(locking, record) : locking.error();
            return DataFileError::None;
        });
    } else if (result == DataFileError::None) {
        result = insert(lockKey(record));
    }
    // Locked is a normal answer that the caller may retry, so it is not noted as an error.
    if (result != DataFileError::Locked) operation.note(result);
    return result;
}

DataFileError LockedRecordList::insert(int32_t key) {
    // The byte lock decides, not the list. A key that is listed but whose byte is free is taken
    // over, and the search below keeps it from being entered twice. A key of this process is
    // refused without trying the byte.
    const bool taken = !m_ownKeys.contains(key) && m_file.segments().file(1).lockByte(backingByte(key));
    if (taken) {
        m_ownKeys.insert(key);
        const auto place = std::lower_bound(m_keys.begin(), m_keys.end(), key);
        if (place == m_keys.end() || *place != key) m_keys.insert(place, key);
    }
    // Done even if the key was not taken, because storing is also what lets go of the list. None
    // may also mean that the list has outgrown its blocks and the key is so far only in memory.
    const DataFileError stored = storeUnlessOutgrown();
    if (!taken) return DataFileError::Locked;
    if (stored != DataFileError::None) {
        m_ownKeys.erase(key);
        m_file.segments().file(1).unlockByte(backingByte(key));
    }
    return stored;
}

void LockedRecordList::remove(Operation& operation, BlockAddress record) {
    const int32_t key = lockKey(record);
    if (m_ownKeys.erase(key) == 0) return;
    const DataFileError loaded = operation.note(loadWaiting());
    // The byte is freed even if the list could not be loaded. The entry left behind then has no
    // lock, and a later add() takes it over.
    m_file.segments().file(1).unlockByte(backingByte(key));
    if (loaded != DataFileError::None) return;
    std::erase(m_keys, key);
    operation.note(storeUnlessOutgrown());
}

DataFileError LockedRecordList::reset() {
    const BlockAddress first = m_file.header().lockedRecordList;
    Block block;
    if (!readListBlock(first, block)) return DataFileError::LockListDamaged;
    // Only the count is set to zero. The old keys may stay in the blocks, since readChain() drops
    // whatever lies beyond the count.
    if (platform::loadBig<int32_t>(block) == 0) return DataFileError::None;
    const std::array<uint8_t, kWordSize> noKeys{};
    return fileOf(first).write(noKeys, offsetOf(first));
}

DataFileError LockedRecordList::load() {
    // A loaded list is not read again, which would lose keys that are waiting for new blocks.
    if (m_loaded) return DataFileError::None;
    const BlockAddress first = m_file.header().lockedRecordList;
    if (!m_file.header().hasSegment(first.segment)) return DataFileError::LockListDamaged;
    // The first byte of the list's first block serves as the lock, and it must be held before the
    // chain is read.
    if (!fileOf(first).lockByte(first.bytePosition())) return DataFileError::Locked;
    m_loaded = true;
    const DataFileError result = readChain();
    if (result != DataFileError::None) release();
    return result;
}

DataFileError LockedRecordList::loadWaiting() {
    const auto start = std::chrono::steady_clock::now();
    for (LockWait wait;;) {
        const DataFileError result = load();
        if (result != DataFileError::Locked) return result;
        // A break in the first five seconds only leads to another try. After that it brings up the
        // question, and a refusal continues the wait.
        if (!wait.pause() && std::chrono::steady_clock::now() - start >= kBreaksIgnoredFor &&
            dataFileHost().confirm(resourceText(kGiveUpQuestion))) {
            return result;
        }
    }
}

bool LockedRecordList::readListBlock(BlockAddress address, Block& block) {
    return !address.isNull() && fileOf(address).read(block, offsetOf(address)) == DataFileError::None &&
           blockType(block) == BlockType::Locks;
}

DataFileError LockedRecordList::readChain() {
    m_chain.clear();
    m_keys.clear();
    CycleGuard guard;
    Block block;
    // The walk simply ends at a null, unreadable or foreign block. Whether too much is missing
    // shows in the count below.
    for (BlockAddress address = m_file.header().lockedRecordList; readListBlock(address, block);
         address = unpackAddress(m_file.layout(), block, kNextBlockOffset)) {
        if (!guard.visit(address)) return DataFileError::LockListDamaged;
        m_chain.push_back(address);
        for (size_t word = 0; word < kWordsPerBlock; ++word) {
            m_keys.push_back(platform::loadBig<int32_t>(block, word * kWordSize));
        }
    }
    // Read as unsigned, a negative count is too large and is refused as well. One block has 126
    // words, so there a count of 125 passes and 126 does not.
    if (m_keys.empty() || static_cast<uint32_t>(m_keys.front()) >= m_keys.size()) return DataFileError::LockListDamaged;
    m_keys.resize(m_keys.front() + 1U);
    m_keys.erase(m_keys.begin());
    return DataFileError::None;
}

size_t LockedRecordList::blocksNeeded(size_t extraKeys) const {
    // The extra word is the count: 125 keys fill one block, 126 need a second.
    return (m_keys.size() + extraKeys) / kWordsPerBlock + 1;
}

void LockedRecordList::addBlocks(Operation& operation) {
    while (needsBlocks()) {
        const BlockRef block = m_file.allocateBlock(operation);
        // The chain stays too short after a failure. writeChain() needs an address for each piece,
        // so needsBlocks() must be false before store() is called.
        if (!block) return;
        setBlockType(*block, BlockType::Locks);
        m_chain.push_back(block.address());
    }
}

DataFileError LockedRecordList::storeUnlessOutgrown() {
    return needsBlocks() ? DataFileError::None : store();
}

DataFileError LockedRecordList::store() {
    const DataFileError result = m_loaded ? writeChain() : DataFileError::None;
    release();
    return result;
}

DataFileError LockedRecordList::writeChain() {
    std::vector<int32_t> words{static_cast<int32_t>(m_keys.size())};
    words.insert(words.end(), m_keys.begin(), m_keys.end());
    // Pads the last piece with zeros: 130 keys and the count make 131 words, which grow to 252 for
    // two blocks.
    words.resize(blocksNeeded() * kWordsPerBlock);

    // The block with the count goes last, so that the chain is never shorter than the count says.
    for (size_t piece = blocksNeeded(); piece-- > 0;) {
        Block block{};
        for (size_t word = 0; word < kWordsPerBlock; ++word) {
            platform::storeBig<int32_t>(block, word * kWordSize, words[piece * kWordsPerBlock + word]);
        }
        // The link is kept even behind the last piece in use, so spare blocks stay in the chain
        // when the list shrinks.
        if (piece + 1 < m_chain.size()) packAddress(m_file.layout(), m_chain[piece + 1], block, kNextBlockOffset);
        setBlockType(block, BlockType::Locks);
        const DataFileError result = fileOf(m_chain[piece]).write(block, offsetOf(m_chain[piece]));
        if (result != DataFileError::None) return result;
    }
    return DataFileError::None;
}

void LockedRecordList::release() {
    const BlockAddress first = m_file.header().lockedRecordList;
    // The flag is cleared in the same step, so a second release does nothing.
    if (std::exchange(m_loaded, false)) fileOf(first).unlockByte(first.bytePosition());
}

}  // namespace pardo
