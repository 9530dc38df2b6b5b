#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

/// One block in the cache.
struct CacheSlot {
    uint64_t owner = 0;  ///< 0 while the slot is unused
    BlockAddress address;
    CacheSlot* nextInBucket = nullptr;
    uint32_t pins = 0;
    bool dirty = false;
    bool recentlyUsed = false;
    Block data;
};

/// Keeps a block in the cache for as long as it is looked at. Empty when the block could not be had.
/// It must not outlive the operation that obtained it.
class BlockRef {
public:
    BlockRef() = default;
    explicit BlockRef(CacheSlot& slot) : m_slot(&slot) { ++slot.pins; }
    BlockRef(BlockRef&& other) noexcept : m_slot(std::exchange(other.m_slot, nullptr)) {}
    BlockRef& operator=(BlockRef&& other) noexcept {
        std::swap(m_slot, other.m_slot);
        return *this;
    }
    ~BlockRef() {
        if (m_slot) --m_slot->pins;
    }

    explicit operator bool() const { return m_slot != nullptr; }
    Block& operator*() const { return m_slot->data; }
    Block* operator->() const { return &m_slot->data; }
    BlockAddress address() const { return m_slot->address; }
    CacheSlot& slot() const { return *m_slot; }

private:
    CacheSlot* m_slot = nullptr;
};

/// The blocks of all open data files, found by hashing and replaced by a clock that spares those used lately.
/// It does no input or output. Pinned and changed blocks are never replaced: rather than write the blocks of an
/// unfinished operation the cache grows beyond its capacity, and trim() takes it back afterwards.
class BlockCache {
public:
    static constexpr size_t kDefaultBytes = size_t{16} << 20;

    /// In a full cache the blocks of a scan take turns in a few slots, so that it does not push out everything else.
    enum class Use { Repeated, Scan };

    explicit BlockCache(size_t bytes = kDefaultBytes) { setCapacity(bytes); }

    void setCapacity(size_t bytes);
    size_t blockCount() const { return m_slots.size(); }

    /// A name under which a file keeps its blocks. Taking a new one forgets at once all that it had cached.
    uint64_t newOwner() { return ++m_lastOwner; }

    /// The address has slot 0.
    CacheSlot* find(uint64_t owner, BlockAddress address) {
        for (CacheSlot* slot = bucket(owner, address); slot; slot = slot->nextInBucket) {
            if (slot->address == address && slot->owner == owner) {
                slot->recentlyUsed = true;
                return slot;
            }
        }
        return nullptr;
    }

    /// A slot for a block that is not cached. Its data are the caller's to fill.
    CacheSlot& insert(uint64_t owner, BlockAddress address, Use use = Use::Repeated);

    void setDirty(CacheSlot& slot, bool dirty);
    void evict(CacheSlot& slot);
    void trim();

private:
    CacheSlot*& bucket(uint64_t owner, BlockAddress address) {
        constexpr uint64_t kSpread = 0x9E3779B1;
        return m_buckets[(address.block + (owner * kMaxSegments + address.segment) * kSpread) & (m_buckets.size() - 1)];
    }
    void link(CacheSlot& slot);
    CacheSlot* findVictim(Use use);
    CacheSlot* sweep(size_t& hand, size_t slots);
    CacheSlot& addSlot();

    std::deque<CacheSlot> m_slots;
    std::vector<CacheSlot*> m_buckets = std::vector<CacheSlot*>(1);  ///< a power of two of them
    size_t m_capacity = 0;
    size_t m_dirtyCount = 0;
    size_t m_hand = 0;
    size_t m_scanHand = 0;
    uint64_t m_lastOwner = 0;
};

}  // namespace pardo
