#include "runtime/foundation/core/Handle.h"

#include <limits>
#include <vector>

namespace pardo {
namespace {

struct Slot {
    uint32_t generation = 0;
    uint32_t nextFree = 0;
};

/// Never destroyed, because objects with static lifetime retire their slots while the process ends.
union SlotTable {
    constexpr SlotTable() : slots() {}
    ~SlotTable() {}
    std::vector<Slot> slots;
};

constinit SlotTable g_table;
constinit uint32_t g_firstFree = 0;

uint32_t takeSlot() {
    std::vector<Slot>& slots = g_table.slots;
    if (const uint32_t slot = g_firstFree; slot != 0) {
        g_firstFree = slots[slot].nextFree;
        return slot;
    }
    if (slots.empty()) slots.emplace_back();
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
}

}  // namespace

Tracked::Ticket Tracked::ticket() const {
    if (m_slot == 0) m_slot = takeSlot();
    return {m_slot, g_table.slots[m_slot].generation};
}

bool Tracked::isCurrent(Ticket ticket) {
    return ticket.slot != 0 && g_table.slots[ticket.slot].generation == ticket.generation;
}

void Tracked::retire() const {
    Slot& slot = g_table.slots[m_slot];
    // A slot that has used up its generations stays out of use, so that no old handle comes to life again.
    if (++slot.generation == std::numeric_limits<uint32_t>::max()) return;
    slot.nextFree = g_firstFree;
    g_firstFree = m_slot;
}

}  // namespace pardo
