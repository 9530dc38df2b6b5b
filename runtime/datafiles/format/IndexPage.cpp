/*
 * Edits the sorted entry array of an index page in place. An ordinary page stores its entry count,
 * while a compact page has none and finds it by looking for filler at the end. Every change must
 * therefore leave the unused positions of a compact page filled with 0xFF.
 */
#include "runtime/datafiles/format/IndexPage.h"

#include <algorithm>
#include <vector>

namespace pardo {
namespace {

/// Fills the unused positions of a compact page. The end key is made of it too, but for its last byte.
constexpr uint8_t kUnused = 0xFF;
constexpr uint8_t kEndKeyLastByte = 0xFE;

}  // namespace

void IndexPage::format(uint32_t indexNumber) {
    if (m_header.compact) {
        // With every position filled the page counts as empty. An ordinary page needs no such
        // step, as the zeroed block already holds count 0.
        std::fill(entry(0), entry(m_header.entriesPerPage), kUnused);
        platform::storeBig<uint16_t>(m_block, kBlockTypeOffset, static_cast<uint16_t>(indexNumber));
    } else {
        platform::storeBig<uint32_t>(m_block, 0, indexNumber);
        setBlockType(m_block, BlockType::IndexPage);
    }
}

void IndexPage::appendEndEntry() {
    // For a 4-byte key this is FF FF FF FE: high enough to sort last, yet not all 0xFF, so the
    // entry still counts as used.
    std::vector<uint8_t> endKey(m_header.keyLength - 1U, kUnused);
    endKey.push_back(kEndKeyLastByte);
    insert(count(), endKey.data(), {});
}

void IndexPage::setKey(size_t position, const uint8_t* key) {
    std::copy_n(key, m_header.keyLength, entry(position));
}

void IndexPage::setAddress(size_t position, BlockAddress address) {
    packAddress(m_layout, address, m_block, entryOffset(position) + m_header.keyLength);
}

void IndexPage::insert(size_t position, const uint8_t* key, BlockAddress address) {
    const size_t used = count();
    // Runs from the back because the ranges overlap. Inserting at 1 among 3 entries moves 2 to 3,
    // then 1 to 2. A `key` pointing into the page could change here before it is copied.
    std::copy_backward(entry(position), entry(used), entry(used + 1));
    setKey(position, key);
    setAddress(position, address);
    setCount(used + 1);
}

void IndexPage::erase(size_t position) {
    eraseRange(position, 1);
}

void IndexPage::moveFrontTo(IndexPage& lower, size_t number) {
    std::copy(entry(0), entry(number), lower.entry(0));
    lower.setCount(number);
    eraseRange(0, number);
}

void IndexPage::eraseRange(size_t position, size_t number) {
    const size_t used = count();
    std::copy(entry(position + number), entry(used), entry(position));
    // On a compact page this fill is what lowers the count, since setCount does nothing there.
    std::fill(entry(used - number), entry(used), m_header.compact ? kUnused : 0);
    setCount(used - number);
}

void IndexPage::setCount(size_t count) {
    if (!m_header.compact) {
        platform::storeBig<uint16_t>(m_block, kCountOffset, static_cast<uint16_t>(count));
    }
}

size_t IndexPage::countCompactEntries() const {
    size_t used = m_header.entriesPerPage;
    // Only the key is looked at, not the address, so a key of nothing but 0xFF at the end reads as
    // an unused position.
    while (used > 0 && keyEndsWith(used - 1, kUnused)) {
        --used;
    }
    return used;
}

bool IndexPage::keyEndsWith(size_t position, uint8_t last) const {
    const uint8_t* lastByte = key(position) + m_header.keyLength - 1;
    return *lastByte == last && std::all_of(key(position), lastByte, [](auto byte) { return byte == kUnused; });
}

bool IndexPage::holdsEndKey(size_t position) const {
    return keyEndsWith(position, kEndKeyLastByte);
}

}  // namespace pardo
