#pragma once

#include <cstdint>
#include <unordered_map>

#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;

/// The numbers by which the development tools' positions name a library. A number is never given twice, so a
/// position kept from a library that has closed names nothing, even when another library takes its memory.
class LibraryIds {
public:
    /// Gives the library its number on first use.
    uint32_t idOf(Library& library);
    /// The library of a number, or null once it has closed.
    Library* find(uint32_t id) const;
    /// The library closes: its number names nothing from now on.
    void forget(const Library& library);

private:
    uint32_t m_next = 1;
    /// The library asked for last: the debugger asks for the same one before every line.
    const Library* m_lastLibrary = nullptr;
    uint32_t m_lastId = 0;
    std::unordered_map<const Library*, uint32_t> m_ids;
    std::unordered_map<uint32_t, Library*> m_libraries;
};

LibraryIds& libraryIds();

}  // namespace pardo
