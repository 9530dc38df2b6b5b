#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/LargePageObject.h"
#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

/// What the cache knows of one block. The data lie apart, so that searching and replacing touch little memory.
struct CacheSlot {
    /// How many rounds of the clock a block survives after a use: an ordinary one, and one that is to be retained.
    static constexpr uint8_t kRoundsAfterUse = 1;
    static constexpr uint8_t kRoundsWhenRetained = 16;

    uint64_t owner = 0;  ///< 0 while the slot is unused
    BlockAddress address;
    CacheSlot* nextInBucket = nullptr;
    Block* data = nullptr;
    uint32_t pins = 0;
    bool dirty = false;
    uint8_t roundsLeft = 0;

    /// Has the processor fetch all of the data at once, rather than line after line as they are looked at.
    void prefetch() const {
        constexpr size_t kLineSize = 64;
#pragma GCC unroll 8
        for (size_t offset = 0; offset < kBlockSize; offset += kLineSize) __builtin_prefetch(data->data() + offset);
    }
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
    Block& operator*() const { return *m_slot->data; }
    Block* operator->() const { return m_slot->data; }
    BlockAddress address() const { return m_slot->address; }
    CacheSlot& slot() const { return *m_slot; }

    /// Lets the block stay in the cache much longer than others, because it leads to many of them.
    void retain() const { m_slot->roundsLeft = CacheSlot::kRoundsWhenRetained; }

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
    size_t blockCount() const { return m_slotCount; }

    /// A name under which a file keeps its blocks. Taking a new one forgets at once all that it had cached.
    uint64_t newOwner() { return ++m_lastOwner; }

    /// The address has slot 0.
    CacheSlot* find(uint64_t owner, BlockAddress address) {
        for (CacheSlot* slot = bucket(owner, address); slot; slot = slot->nextInBucket) {
            if (slot->address == address && slot->owner == owner) {
                slot->roundsLeft = std::max(slot->roundsLeft, CacheSlot::kRoundsAfterUse);
                slot->prefetch();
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
    /// The cache takes its memory in these.
    struct Chunk : platform::LargePageObject {
        static constexpr size_t kSlots = kPageSize / (sizeof(Block) + sizeof(CacheSlot));

        std::array<Block, kSlots> blocks;
        std::array<CacheSlot, kSlots> slots;
    };

    CacheSlot*& bucket(uint64_t owner, BlockAddress address) {
        constexpr uint64_t kSpread = 0x9E3779B1;
        return m_buckets[(address.block + (owner * kMaxSegments + address.segment) * kSpread) & (m_buckets.size() - 1)];
    }
    CacheSlot& slotAt(size_t place) { return m_chunks[place / Chunk::kSlots]->slots[place % Chunk::kSlots]; }
    void link(CacheSlot& slot);
    CacheSlot* findVictim(Use use);
    CacheSlot* sweep(size_t& hand, size_t slots);
    CacheSlot& addSlot();
    void doubleBuckets();

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::vector<CacheSlot*> m_buckets = std::vector<CacheSlot*>(1);  ///< a power of two of them
    size_t m_slotCount = 0;
    size_t m_capacity = 0;
    size_t m_dirtyCount = 0;
    size_t m_hand = 0;
    size_t m_scanHand = 0;
    uint64_t m_lastOwner = 0;
};

}  // namespace pardo
