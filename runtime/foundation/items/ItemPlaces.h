#pragma once

#include <cstdint>

namespace pardo {

/// One count of the changes that can move an item to another place: classes made, removed or switched to another
/// data file, record buffers made, reshaped or dropped, record contexts made or ended. Whoever keeps where an item was
/// found keeps the count with it, and looks again once the count has moved. Whoever makes such a change calls
/// noteChange(). For the runtime's one thread.
namespace item_places {

namespace detail {
inline uint64_t s_changeCount = 1;
}  // namespace detail

/// Never 0, so that 0 can mark a place that was never found.
inline uint64_t changeCount() {
    return detail::s_changeCount;
}

inline void noteChange() {
    ++detail::s_changeCount;
}

}  // namespace item_places
}  // namespace pardo
