#include "runtime/foundation/lists/RowStore.h"

#include <algorithm>
#include <new>

#include "runtime/foundation/core/Error.h"

namespace pardo {

void RowStore::moveGapTo(size_t index) {
    const auto places = m_places.begin();
    if (m_gapLength != 0 && index < m_gapStart) {
        std::copy_backward(places + index, places + m_gapStart, places + m_gapStart + m_gapLength);
    } else if (m_gapLength != 0) {
        std::copy(places + m_gapStart + m_gapLength, places + index + m_gapLength, places + m_gapStart);
    }
    m_gapStart = index;
}

void RowStore::widenGap(size_t length) {
    if (m_gapLength >= length) return;
    // At the end the vector's own spare capacity serves as the gap.
    const bool atEnd = m_gapStart == size();
    const size_t added = atEnd ? length - m_gapLength : std::max(length, size() / 2);
    m_places.insert(m_places.begin() + m_gapStart, added, Place());
    m_gapLength += added;
}

bool RowStore::insert(size_t index, size_t count, Bytes row) {
    const uint64_t added = uint64_t{count} * row.size();
    if (m_usedBytes + added > kMaxBytes || !m_block.reserve(m_block.size() + added)) return false;
    try {
        moveGapTo(index);
        widenGap(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        m_places[m_gapStart++] = {static_cast<uint32_t>(m_block.size()), static_cast<uint32_t>(row.size())};
        m_block.append(row);
    }
    m_gapLength -= count;
    m_usedBytes += added;
    return true;
}

void RowStore::erase(size_t index, size_t count) {
    moveGapTo(index);
    for (size_t i = 0; i < count; ++i) m_usedBytes -= m_places[m_gapStart + m_gapLength++].length;
    compactIfSparse();
}

MutableBytes RowStore::resize(size_t index, size_t length) {
    Place& place = m_places[slotOf(index)];
    if (m_usedBytes - place.length + length > kMaxBytes) fatalError(ErrorCode::ListStorage);
    if (place.offset + size_t{place.length} == m_block.size()) {
        m_block.setSize(place.offset + length);
    } else if (length > place.length) {
        const size_t end = m_block.size();
        m_block.setSize(end + length);
        place.offset = static_cast<uint32_t>(end);
    }
    m_usedBytes = m_usedBytes - place.length + length;
    place.length = static_cast<uint32_t>(length);
    compactIfSparse();
    return at(index);
}

void RowStore::compactIfSparse() {
    constexpr size_t kToleratedWaste = 4096;
    if (m_block.size() - m_usedBytes <= std::max(m_usedBytes, kToleratedWaste)) return;
    MemHandle compact;
    if (!compact.reserve(m_usedBytes)) return;
    for (size_t index = 0; index < size(); ++index) {
        const auto offset = static_cast<uint32_t>(compact.size());
        compact.append(at(index));
        m_places[slotOf(index)].offset = offset;
    }
    m_block.swap(compact);
}

void RowStore::moveRow(size_t from, size_t to) {
    for (; from < to; ++from) swapRows(from, from + 1);
    for (; from > to; --from) swapRows(from, from - 1);
}

void RowStore::reorder(std::span<const int32_t> order) {
    std::vector<Place> places;
    places.reserve(order.size());
    for (const int32_t index : order) places.push_back(m_places[slotOf(index)]);
    m_places = std::move(places);
    m_gapStart = m_places.size();
    m_gapLength = 0;
}

}  // namespace pardo
