#include "runtime/foundation/memory/BlockPool.h"

#include <algorithm>

namespace pardo {
namespace {

constexpr size_t kSmallestChunk = 1048;

}  // namespace

BlockPool::BlockPool(size_t elementSize, size_t elementsPerChunk) : m_elementSize(std::max<size_t>(elementSize, 1)) {
    const size_t fewest = kSmallestChunk / m_elementSize;
    m_elementsPerChunk = elementsPerChunk < std::max<size_t>(fewest, 1) ? fewest + 1 : elementsPerChunk;
}

int32_t BlockPool::add(Bytes element) {
    if (m_freeIndexes.empty()) {
        const size_t index = m_inUse.size();
        while (index >= m_chunks.size() * m_elementsPerChunk) {
            HeapBlock chunk = memAlloc(m_elementsPerChunk * m_elementSize);
            if (!chunk || index > INT32_MAX) return kNoIndex;
            m_chunks.push_back(std::move(chunk));
        }
        m_inUse.push_back(false);
        m_freeIndexes.push_back(static_cast<int32_t>(index));
    }
    const int32_t index = m_freeIndexes.back();
    m_freeIndexes.pop_back();
    m_inUse[index] = true;
    copyBytes(element, elementAddress(index));
    return index;
}

void BlockPool::free(int32_t index) {
    const MutableBytes element = elementAddress(index);
    if (element.empty()) return;
    zeroBytes(element);
    m_inUse[index] = false;
    m_freeIndexes.push_back(index);
}

MutableBytes BlockPool::elementAddress(int32_t index) {
    if (index < 0 || index >= std::ssize(m_inUse) || !m_inUse[index]) return {};
    return {m_chunks[index / m_elementsPerChunk].get() + index % m_elementsPerChunk * m_elementSize, m_elementSize};
}

}  // namespace pardo
