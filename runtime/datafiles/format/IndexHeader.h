#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

/// The state and page geometry of one index, as kept in its record of the index directory.
struct IndexHeader {
    static constexpr size_t kStoredSize = 23;
    using Stored = std::array<uint8_t, kStoredSize>;

    int16_t firstColumn = 0;
    bool unique = false;
    bool needsRebuilding = false;  ///< record operations leave the index alone
    bool insertionFailed = false;
    bool pageFault = false;
    BlockAddress root;
    int32_t pageCount = 0;  ///< negative: the pages are not counted
    uint8_t keyLength = 0;
    uint8_t entryLength = 0;
    uint16_t entriesPerPage = 0;
    uint16_t splitCount = 0;  ///< 0 splits a page in halves, n leaves n - 1 entries in the lower page
    bool compact = false;     ///< the page form of indexes taken over from older files

    /// A short value reads as if padded with zeros.
    static IndexHeader decode(Bytes bytes, AddressLayout layout);
    Stored encode(AddressLayout layout) const;

    /// The header of an ordinary index without pages.
    static IndexHeader ofEmptyIndex(int16_t firstColumn, bool unique, size_t keyLength);

    /// Whether the lengths agree and a page of that many entries fits a block and can be split.
    bool hasSoundGeometry() const;
};

}  // namespace pardo
