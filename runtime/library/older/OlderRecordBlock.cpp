/*
 * Reads numbers, counted texts and areas out of one record held in memory, in the record's own
 * byte order. Reads are checked by reaches(), which leaves a lasting damage mark, so a caller can
 * make a run of reads and test damaged() once at the end. Area positions are computed from the
 * lengths in the header on each call, so a change to the header moves what later calls find. The
 * changing methods skip bytes outside the record without marking damage.
 */
#include "runtime/library/older/OlderRecordBlock.h"

#include <algorithm>

#include "runtime/foundation/text/CharMap.h"

namespace pardo::older {

bool OlderRecordBlock::reaches(size_t offset, size_t length) const {
    // Subtracting only after the first test keeps the sum from wrapping. With 10 bytes, offset 8
    // and length 3, 3 <= 2 fails and the record is marked.
    const bool inside = offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    if (!inside) m_damaged = true;
    return inside;
}

uint8_t OlderRecordBlock::byte(size_t offset) const {
    return reaches(offset, 1) ? m_bytes[offset] : 0;
}

uint16_t OlderRecordBlock::u16(size_t offset) const {
    if (!reaches(offset, 2)) return 0;
    return m_bigEndian ? loadBig<uint16_t>(m_bytes, offset) : loadLittle<uint16_t>(m_bytes, offset);
}

uint32_t OlderRecordBlock::u32(size_t offset) const {
    if (!reaches(offset, 4)) return 0;
    return m_bigEndian ? loadBig<uint32_t>(m_bytes, offset) : loadLittle<uint32_t>(m_bytes, offset);
}

uint64_t OlderRecordBlock::statedLength() const {
    // A negative header length counts as 0, and the 64-bit sum cannot wrap even with four u32
    // lengths near their maximum.
    uint64_t length = static_cast<uint64_t>(std::max(headerLength(), 0));
    for (int area = 1; area <= 4; ++area) length += areaLength(area);
    return length;
}

size_t OlderRecordBlock::areaStart(int area) const {
    constexpr int kOrder[] = {1, 3, 4, 2};
    uint64_t start = static_cast<uint64_t>(std::max(headerLength(), 0));
    for (const int stored : kOrder) {
        if (stored == area) break;
        start += areaLength(stored);
    }
    // Clamped to the record's end, so an overlong length gives a position where a read of one or
    // more bytes is refused.
    return start > m_bytes.size() ? m_bytes.size() : static_cast<size_t>(start);
}

std::string OlderRecordBlock::countedText(size_t offset, size_t capacity) const {
    const size_t length = std::min<size_t>(byte(offset), capacity);
    // A text that runs past the record comes back empty, not cut short; only the capacity shortens
    // a text.
    if (!reaches(offset + 1, length)) return {};
    std::string text(reinterpret_cast<const char*>(m_bytes.data() + offset + 1), length);
    if (m_textMap) (void)m_textMap->convertBuffer(MutableBytes(reinterpret_cast<uint8_t*>(text.data()), text.size()));
    return text;
}

std::vector<uint8_t> OlderRecordBlock::mappedText(std::vector<uint8_t> text) const {
    if (m_textMap) (void)m_textMap->convertBuffer(MutableBytes(text.data(), text.size()));
    return text;
}

OlderRecordBlock::NameItem OlderRecordBlock::nameItem(uint32_t offsetInFourthArea) const {
    const size_t area = areaStart(4);
    const uint32_t areaSize = areaLength(4);
    if (offsetInFourthArea >= areaSize) {
        m_damaged = true;
        return {};
    }
    const size_t at = area + offsetInFourthArea;
    NameItem item;
    item.name = countedText(at);
    const size_t description = at + 1 + item.name.size();
    if (description - area < areaSize) item.description = countedText(description);
    // Both count bytes must lie within the area, not just within the record. In an area of 10
    // bytes, a 9-character name at offset 0 leaves no room for the second count: the name is
    // returned, but the record is marked damaged.
    if (description + 1 + item.description.size() > area + areaSize) m_damaged = true;
    return item;
}

void OlderRecordBlock::setByte(size_t offset, uint8_t value) {
    if (offset < m_bytes.size()) m_bytes[offset] = value;
}

void OlderRecordBlock::setU16(size_t offset, uint16_t value) {
    if (offset > m_bytes.size() || m_bytes.size() - offset < 2) return;
    if (m_bigEndian)
        storeBig<uint16_t>(m_bytes, offset, value);
    else
        storeLittle<uint16_t>(m_bytes, offset, value);
}

void OlderRecordBlock::clear(size_t offset, size_t length) {
    for (size_t at = offset; at < offset + length && at < m_bytes.size(); ++at) m_bytes[at] = 0;
}

void OlderRecordBlock::moveSecondAreaLast() {
    const uint64_t first = static_cast<uint64_t>(std::max(headerLength(), 0)) + areaLength(1);
    const uint64_t second = areaLength(2);
    const uint64_t rest = uint64_t{areaLength(3)} + areaLength(4);
    // The positions are checked before any iterator is formed; a record whose areas do not fit is
    // left as it is.
    if (second == 0 || first + second + rest > m_bytes.size()) return;
    const auto begin = m_bytes.begin() + static_cast<ptrdiff_t>(first);
    // Turns the order 1, 2, 3, 4 into 1, 3, 4, 2, which areaStart() assumes, so area 2, 3 or 4 is
    // found correctly only after this has run. The header lengths stay valid because only
    // positions change.
    std::rotate(begin, begin + static_cast<ptrdiff_t>(second), begin + static_cast<ptrdiff_t>(second + rest));
}

}  // namespace pardo::older
