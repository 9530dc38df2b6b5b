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

/// Makes places for new rows, which have no bytes yet.
void RowStore::openPlaces(size_t index, size_t count) {
    if (index == size()) return m_places.resize(m_places.size() + count);
    moveGapTo(index);
    if (m_gapLength < count) {
        const size_t added = std::max(count, size() / 2);
        m_places.insert(m_places.begin() + m_gapStart, added, Place());
        m_gapLength += added;
    }
    m_gapStart += count;
    m_gapLength -= count;
}

void RowStore::closePlaces(size_t index, size_t count) {
    if (index >= m_gapStart && index + count == size()) {
        m_places.resize(m_places.size() - count);
    } else {
        moveGapTo(index);
        m_gapLength += count;
    }
    if (m_gapLength <= size()) return;
    moveGapTo(size());
    m_places.resize(size());
    m_gapLength = 0;
}

bool RowStore::insert(size_t index, size_t count, Bytes row) {
    const uint64_t added = uint64_t{count} * row.size();
    if (m_usedBytes + added > kMaxBytes || !m_block.reserve(m_block.size() + added)) return false;
    try {
        openPlaces(index, count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t i = index; i < index + count; ++i) {
        m_places[slotOf(i)] = {static_cast<uint32_t>(m_block.size()), static_cast<uint32_t>(row.size())};
        m_block.append(row);
    }
    m_usedBytes += added;
    return true;
}

void RowStore::erase(size_t index, size_t count) {
    for (size_t i = index; i < index + count; ++i) m_usedBytes -= m_places[slotOf(i)].length;
    closePlaces(index, count);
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
    if (m_block.size() - m_usedBytes > std::max(m_usedBytes, kToleratedWaste)) compact();
}

/// Lays the rows out in their order and without waste, if there is the memory for it.
void RowStore::compact() {
    MemHandle block;
    if (!block.reserve(m_usedBytes)) return;
    for (size_t index = 0; index < size(); ++index) {
        const auto offset = static_cast<uint32_t>(block.size());
        block.append(at(index));
        m_places[slotOf(index)].offset = offset;
    }
    m_block.swap(block);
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
    // Sorted rows are about to be read in order, which is several times faster when they also lie so.
    compact();
}

}  // namespace pardo
