#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "platform/ByteOrder.h"
#include "runtime/datafiles/format/BlockAddress.h"
#include "runtime/datafiles/format/IndexHeader.h"

namespace pardo {

/// A view of a block as a page of one index, in the ordinary or the compact form. A page is a sorted array of entries,
/// each a key and the address of a record or of a page one level down. The header's geometry must be sound, and only
/// format() and belongsTo() may be called on a block that belongsTo() has not accepted.
class IndexPage {
public:
    /// The slot of an address that names a lower page.
    static constexpr uint16_t kChildSlot = 511;

    IndexPage(Block& block, const IndexHeader& header, AddressLayout layout)
        : m_block(block), m_header(header), m_layout(layout) {}

    /// The room for entries in a page.
    static constexpr size_t entryBytes(bool compact) { return kBlockTypeOffset - (compact ? 0 : kEntriesOffset); }

    /// The index that a block of type IndexPage belongs to, and the one that a compact page belongs to.
    static uint32_t ownerOf(const Block& block) { return platform::loadBig<uint32_t>(block); }
    static uint32_t compactOwnerOf(const Block& block) { return platform::loadBig<uint16_t>(block, kBlockTypeOffset); }

    /// Makes a zeroed block an empty page.
    void format(uint32_t indexNumber);

    bool belongsTo(uint32_t indexNumber) const {
        if (m_header.compact) {
            // Older files are sure to agree with the index number only in its high byte.
            return m_block[kBlockTypeOffset] == static_cast<uint8_t>(indexNumber >> CHAR_BIT);
        }
        return blockType(m_block) == BlockType::IndexPage && ownerOf(m_block) == indexNumber &&
               count() <= m_header.entriesPerPage;
    }

    size_t count() const {
        return m_header.compact ? countCompactEntries() : platform::loadBig<uint16_t>(m_block, kCountOffset);
    }
    bool isFull() const { return count() == m_header.entriesPerPage; }

    const uint8_t* key(size_t position) const { return entry(position); }
    const uint8_t* highestKey() const { return key(count() - 1); }
    BlockAddress address(size_t position) const {
        return unpackAddress(m_layout, m_block, entryOffset(position) + m_header.keyLength);
    }

    /// The rightmost compact page of each level ends with an entry whose key stands above every other.
    bool isEndEntry(size_t position) const { return m_header.compact && holdsEndKey(position); }
    void appendEndEntry();

    void setKey(size_t position, const uint8_t* key);
    void setAddress(size_t position, BlockAddress address);

    /// The page is not full, and `key` does not lie in it.
    void insert(size_t position, const uint8_t* key, BlockAddress address);
    void erase(size_t position);

    /// Moves the first `number` entries into the empty page `lower`.
    void moveFrontTo(IndexPage& lower, size_t number);

private:
    static constexpr size_t kCountOffset = 4;
    static constexpr size_t kEntriesOffset = 6;

    size_t entryOffset(size_t position) const {
        return (m_header.compact ? 0 : kEntriesOffset) + position * m_header.entryLength;
    }
    uint8_t* entry(size_t position) const { return m_block.data() + entryOffset(position); }
    size_t countCompactEntries() const;
    bool keyEndsWith(size_t position, uint8_t last) const;
    bool holdsEndKey(size_t position) const;
    void setCount(size_t count);
    void eraseRange(size_t position, size_t number);

    Block& m_block;
    const IndexHeader& m_header;
    AddressLayout m_layout;
};

}  // namespace pardo
