/*
 * Writes converter output into a caller's block behind a base offset, keeping the block's size
 * equal to base plus bytes written in text mode. In kind-map mode the size stays fixed and only
 * the position moves.
 */
#include "runtime/methods/calculation/TokenBuffer.h"

#include <algorithm>
#include <cstring>

#include "runtime/foundation/core/Error.h"

namespace pardo {

TokenBuffer::TokenBuffer(MemHandle& block, size_t base, Mode mode) : m_block(block), m_base(base), m_mode(mode) {
    if (mode == Mode::Text) m_block.setSize(base);
}

void TokenBuffer::append(std::string_view bytes) {
    if (m_mode != Mode::Text || bytes.empty()) return;
    if (m_base + m_used + bytes.size() > m_block.capacity()) grow(bytes.size());
    m_block.setSize(m_base + m_used + bytes.size());
    std::memcpy(m_block.data() + m_base + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
}

void TokenBuffer::grow(size_t count) {
    // The slack spares runs of single-byte appends from reserving each time.
    if (!m_block.reserve(m_base + m_used + count + kGrowthSlack)) outOfMemory();
}

void TokenBuffer::markKind(size_t storedCount, ByteKind kind) {
    if (kind == ByteKind::Reset) {
        m_lastKind = ByteKind::Reset;
        return;
    }
    const size_t position = m_base + m_used;
    // Marking 3 and then 2 bytes as Item writes one code but advances by 5. Past the block's end
    // nothing is written, though the position still moves.
    if (kind != m_lastKind && storedCount != 0 && position < m_block.size()) {
        m_block.data()[position] = static_cast<uint8_t>(kind);
        m_lastKind = kind;
    }
    m_used += storedCount;
}

void TokenBuffer::truncate(size_t size) {
    if (m_mode != Mode::Text || size > m_used) return;
    m_used = size;
    m_block.setSize(m_base + size);
}

void TokenBuffer::shift(size_t offset, std::ptrdiff_t count) {
    if (m_mode != Mode::Text || offset > m_used) return;
    // Removal stops at the written end: with 6 bytes used, shift(4, -10) removes 2.
    const size_t removed = count < 0 ? std::min(static_cast<size_t>(-count), m_used - offset) : 0;
    const size_t added = count > 0 ? static_cast<size_t>(count) : 0;
    m_block.splice(m_base + offset, removed, added);
    m_used = m_used - removed + added;
}

}  // namespace pardo
