#pragma once

#include <cstdint>
#include <vector>

#include "runtime/foundation/memory/Memory.h"

namespace pardo {

/// A store of elements of one size that are known by a positive index, as externals know the items that they hold.
/// An element never moves. An index that was freed, or never given out, finds nothing until it is given out again.
class BlockPool {
public:
    static constexpr int32_t kNoIndex = -1;

    /// A chunk gets more elements than asked for if it would be smaller than about a kilobyte.
    BlockPool(size_t elementSize, size_t elementsPerChunk);

    size_t elementsPerChunk() const { return m_elementsPerChunk; }

    /// Copies the element in, cut or filled with zeros to the pool's size. The index that was freed last is used
    /// first. kNoIndex when there is no memory.
    int32_t add(Bytes element);
    void free(int32_t index);
    /// Empty for an index that is not in use.
    MutableBytes elementAddress(int32_t index);

private:
    size_t m_elementSize;
    size_t m_elementsPerChunk;
    std::vector<HeapBlock> m_chunks;
    std::vector<bool> m_inUse{false};  ///< By index; 0 is never given out.
    std::vector<int32_t> m_freeIndexes;
};

}  // namespace pardo
