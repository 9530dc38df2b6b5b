#include "runtime/datafiles/format/SortOrder.h"

#include <numeric>

namespace pardo {

SortOrder::SortOrder() {
    std::iota(m_collation.begin(), m_collation.end(), 0);
    m_ranks = m_collation;
}

SortOrder::SortOrder(const Table& collation) : m_collation(collation) {
    constexpr uint8_t kLastRank = kCharacters - 1;
    m_ranks.fill(kLastRank);
    // Backwards, so that the first position of a repeated character counts.
    for (uint8_t rank = kLastRank; rank-- > 0;) {
        m_ranks[collation[rank]] = rank;
    }
}

}  // namespace pardo
