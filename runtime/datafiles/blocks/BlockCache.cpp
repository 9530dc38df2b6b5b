/*
 * Finds a slot for a block and keeps hash chains, dirty count and clock hands in step. insert()
 * reuses a clean, unpinned slot of a full cache or else adds one, even beyond the capacity. Slots
 * fill the chunks without gaps, so trim() can take memory back only from the end.
 */
#include "runtime/datafiles/blocks/BlockCache.h"

#include <algorithm>

namespace pardo {
namespace {

constexpr size_t kBucketsPerSlot = 2;
constexpr size_t kScanSlots = 128;

bool isReplaceable(const CacheSlot& slot) {
    return slot.pins == 0 && !slot.dirty;
}

}  // namespace

void BlockCache::setCapacity(size_t bytes) {
    m_capacity = std::max<size_t>(1, bytes / kBlockSize);
    trim();
}

// The block must not be cached already, or two slots would answer to one address. It starts with
// no rounds left, so it is soon replaced unless find() meets it again.
CacheSlot& BlockCache::insert(uint64_t owner, BlockAddress address, Use use) {
    CacheSlot* victim = findVictim(use);
    CacheSlot& slot = victim ? *victim : addSlot();
    slot.prefetch();
    evict(slot);
    slot.owner = owner;
    slot.address = address;
    link(slot);
    return slot;
}

void BlockCache::setDirty(CacheSlot& slot, bool dirty) {
    if (slot.dirty == dirty) return;
    slot.dirty = dirty;
    m_dirtyCount = dirty ? m_dirtyCount + 1 : m_dirtyCount - 1;
}

void BlockCache::evict(CacheSlot& slot) {
    if (slot.owner == 0) return;
    // A slot with an owner is linked in its bucket, so the walk ends without a test for null.
    // Owner and address must still be the old ones here, because they choose the bucket.
    CacheSlot** place = &bucket(slot.owner, slot.address);
    while (*place != &slot) place = &(*place)->nextInBucket;
    *place = slot.nextInBucket;
    setDirty(slot, false);
    slot.owner = 0;
    slot.roundsLeft = 0;
}

void BlockCache::trim() {
    while (m_slotCount > m_capacity && isReplaceable(slotAt(m_slotCount - 1))) evict(slotAt(--m_slotCount));
    // addSlot() takes its data from the last chunk, so no spare chunk may remain.
    m_chunks.resize((m_slotCount + Chunk::kSlots - 1) / Chunk::kSlots);
}

void BlockCache::link(CacheSlot& slot) {
    slot.nextInBucket = std::exchange(bucket(slot.owner, slot.address), &slot);
}

CacheSlot* BlockCache::findVictim(Use use) {
    // With few clean blocks left the search would be long, and would push out blocks that are about to be needed.
    const bool mostlyDirty = m_dirtyCount > m_slotCount - m_slotCount / 4;
    if (m_slotCount < m_capacity || mostlyDirty) return nullptr;
    CacheSlot* victim = use == Use::Scan ? sweep(m_scanHand, std::min(kScanSlots, m_slotCount)) : nullptr;
    return victim ? victim : sweep(m_hand, m_slotCount);
}

CacheSlot* BlockCache::sweep(size_t& hand, size_t slots) {
    // A retained slot starts with 16 rounds, which 16 passes use up; the 17th can take it. Null
    // therefore means that all these slots are pinned or dirty.
    for (size_t steps = (CacheSlot::kRoundsWhenRetained + 1) * slots; steps > 0; --steps) {
        if (++hand >= slots) hand = 0;
        CacheSlot& slot = slotAt(hand);
        if (slot.roundsLeft > 0) {
            --slot.roundsLeft;
        } else if (isReplaceable(slot)) {
            return &slot;
        }
    }
    return nullptr;
}

CacheSlot& BlockCache::addSlot() {
    // The chains are rebuilt before the new slot is counted, while it has no owner yet.
    if (m_slotCount * kBucketsPerSlot > m_buckets.size()) doubleBuckets();
    if (m_slotCount == m_chunks.size() * Chunk::kSlots) m_chunks.push_back(std::make_unique_for_overwrite<Chunk>());
    CacheSlot& slot = slotAt(m_slotCount);
    slot.data = &m_chunks.back()->blocks[m_slotCount++ % Chunk::kSlots];
    return slot;
}

void BlockCache::doubleBuckets() {
    m_buckets.assign(2 * m_buckets.size(), nullptr);
    for (size_t place = 0; place < m_slotCount; ++place) {
        if (CacheSlot& slot = slotAt(place); slot.owner != 0) link(slot);
    }
}

}  // namespace pardo
