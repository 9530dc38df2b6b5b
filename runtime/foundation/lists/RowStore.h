#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/foundation/memory/MemHandle.h"

namespace pardo {

/// A sequence of byte strings, the rows of a list, indexed from 0.
///
/// The bytes lie in one block in no particular order. A row that outgrows its place moves to the end, and the block
/// is compacted once most of it is unused, so no change moves the other rows. Their places are kept in a gap buffer,
/// which makes a series of insertions or deletions near one another cheap; those at the end leave the gap alone.
/// Any change may move the bytes. A lack of memory that is not reported is the fatal error OutOfMemory.
class RowStore {
public:
    /// The most bytes that the rows of a list may take together.
    static constexpr uint64_t kMaxBytes = 0x7F000000;

    size_t size() const { return m_places.size() - m_gapLength; }
    /// The total length of the rows.
    size_t usedBytes() const { return m_usedBytes; }

    Bytes at(size_t index) const {
        const Place& place = m_places[slotOf(index)];
        return {m_block.data() + place.offset, place.length};
    }
    MutableBytes at(size_t index) {
        const Place& place = m_places[slotOf(index)];
        return {m_block.data() + place.offset, place.length};
    }

    /// Inserts copies of a row, which is not one of the store's own. False, and nothing changed, without the room.
    [[nodiscard]] bool insert(size_t index, size_t count, Bytes row);
    void erase(size_t index, size_t count);
    /// Gives a row another length; its contents are then undefined. Raises ListStorage beyond kMaxBytes.
    MutableBytes resize(size_t index, size_t length);
    void clear() { *this = RowStore(); }

    void swapRows(size_t a, size_t b) { std::swap(m_places[slotOf(a)], m_places[slotOf(b)]); }
    void moveRow(size_t from, size_t to);
    /// Puts row order[i] at index i; the order names every row once.
    void reorder(std::span<const int32_t> order);

private:
    struct Place {
        uint32_t offset = 0;
        uint32_t length = 0;
    };

    size_t slotOf(size_t index) const { return index < m_gapStart ? index : index + m_gapLength; }
    void moveGapTo(size_t index);
    void openPlaces(size_t index, size_t count);
    void closePlaces(size_t index, size_t count);
    void compactIfSparse();
    void compact();

    MemHandle m_block;
    size_t m_usedBytes = 0;
    std::vector<Place> m_places;
    size_t m_gapStart = 0;
    size_t m_gapLength = 0;
};

}  // namespace pardo
