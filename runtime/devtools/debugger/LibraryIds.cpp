/*
 * Gives each library a lasting number through two maps that mirror each other, one for each
 * direction, with the last answer cached in front.
 */
#include "runtime/devtools/debugger/LibraryIds.h"

namespace pardo {

uint32_t LibraryIds::idOf(Library& library) {
    if (&library == m_lastLibrary) return m_lastId;
    const auto [entry, added] = m_ids.try_emplace(&library, m_next);
    if (added) m_libraries.emplace(m_next++, &library);
    m_lastLibrary = &library;
    m_lastId = entry->second;
    return m_lastId;
}

Library* LibraryIds::find(uint32_t id) const {
    const auto found = m_libraries.find(id);
    return found == m_libraries.end() ? nullptr : found->second;
}

void LibraryIds::forget(const Library& library) {
    const auto found = m_ids.find(&library);
    if (found == m_ids.end()) return;
    m_libraries.erase(found->second);
    m_ids.erase(found);
    // The cache must go too, or a new library at the same address would get the old number.
    if (m_lastLibrary == &library) m_lastLibrary = nullptr;
}

LibraryIds& libraryIds() {
    static LibraryIds ids;
    return ids;
}

}  // namespace pardo
