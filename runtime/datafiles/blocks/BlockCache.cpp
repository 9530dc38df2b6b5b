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

CacheSlot& BlockCache::insert(uint64_t owner, BlockAddress address, Use use) {
    CacheSlot* victim = findVictim(use);
    CacheSlot& slot = victim ? *victim : addSlot();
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
    CacheSlot** place = &bucket(slot.owner, slot.address);
    while (*place != &slot) place = &(*place)->nextInBucket;
    *place = slot.nextInBucket;
    setDirty(slot, false);
    slot.owner = 0;
    slot.recentlyUsed = false;
}

void BlockCache::trim() {
    while (m_slots.size() > m_capacity && isReplaceable(m_slots.back())) {
        evict(m_slots.back());
        m_slots.pop_back();
    }
}

void BlockCache::link(CacheSlot& slot) {
    slot.nextInBucket = std::exchange(bucket(slot.owner, slot.address), &slot);
}

CacheSlot* BlockCache::findVictim(Use use) {
    // With few clean blocks left the search would be long, and would push out blocks that are about to be needed.
    const bool mostlyDirty = m_dirtyCount > m_slots.size() - m_slots.size() / 4;
    if (m_slots.size() < m_capacity || mostlyDirty) return nullptr;
    CacheSlot* victim = use == Use::Scan ? sweep(m_scanHand, std::min(kScanSlots, m_slots.size())) : nullptr;
    return victim ? victim : sweep(m_hand, m_slots.size());
}

CacheSlot* BlockCache::sweep(size_t& hand, size_t slots) {
    for (size_t step = 0; step < 2 * slots; ++step) {
        if (++hand >= slots) hand = 0;
        CacheSlot& slot = m_slots[hand];
        if (!std::exchange(slot.recentlyUsed, false) && isReplaceable(slot)) return &slot;
    }
    return nullptr;
}

CacheSlot& BlockCache::addSlot() {
    if (m_slots.size() * kBucketsPerSlot > m_buckets.size()) {
        m_buckets.assign(2 * m_buckets.size(), nullptr);
        for (CacheSlot& slot : m_slots) {
            if (slot.owner != 0) link(slot);
        }
    }
    return m_slots.emplace_back();
}

}  // namespace pardo
