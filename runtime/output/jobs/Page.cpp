/*
 * Sorts each added item into one of two lists and copies its data to the end of the arena that
 * both lists share.
 */
#include "runtime/output/jobs/Page.h"

#include <algorithm>
#include <tuple>

namespace pardo {

void Page::add(PageItem item, std::string_view data) {
    // An offset stays right when the arena grows and moves, which a pointer would not; it has to
    // be taken before the append.
    item.dataOffset = static_cast<uint32_t>(m_arena.size());
    item.dataLength = static_cast<uint32_t>(data.size());
    m_arena.append(data);
    if (item.isPlacedByPosition()) {
        const auto before = [](const PageItem& a, const PageItem& b) {
            return std::tie(a.top, a.left) < std::tie(b.top, b.left);
        };
        // Items come mostly in reading order, so the end is tried first.
        if (m_placed.empty() || !before(item, m_placed.back())) {
            m_placed.push_back(item);
            return;
        }
        // The upper bound puts the item behind those with equal top and left, as the shortcut
        // above does.
        m_placed.insert(std::upper_bound(m_placed.begin(), m_placed.end(), item, before), item);
    } else {
        const auto place = std::upper_bound(m_objects.begin(), m_objects.end(), item,
                                            [](const auto& a, const auto& b) { return a.itemNumber < b.itemNumber; });
        m_objects.insert(place, item);
    }
}

}  // namespace pardo
