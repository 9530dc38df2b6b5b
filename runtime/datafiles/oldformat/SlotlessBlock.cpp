/*
 * Finds, resizes and erases pieces that lie packed one behind the other in a block. No offsets are
 * stored, so a piece is found by adding up the lengths before it, and a change of size moves
 * everything behind it. The used length and the piece count in the first two bytes bound these
 * walks.
 */
#include "runtime/datafiles/oldformat/SlotlessBlock.h"

#include <algorithm>
#include <cstring>

namespace pardo {

bool SlotlessBlock::isValid() const {
    return blockType(m_block) == BlockType::SlotlessPieces && usedLength() >= kFirstPieceOffset &&
           usedLength() + pieceCount() <= kBlockSize && pieceCount() <= kMaxPieces;
}

size_t SlotlessBlock::freeBytes() const {
    return (kBlockSize - pieceCount() - usedLength()) / kUnit * kUnit;
}

/// At or beyond the used length when the pieces before it do not lead there.
size_t SlotlessBlock::offsetOf(size_t number) const {
    // With lengths of 3 and 5 units in front, piece 2 starts at 2 + 6 + 10 = 18.
    size_t offset = kFirstPieceOffset;
    for (; number > 0 && offset < usedLength(); --number) {
        if (m_block[offset] == 0) return usedLength();
        offset += m_block[offset] * kUnit;
    }
    return offset;
}

SlotlessPiece SlotlessBlock::piece(size_t number) const {
    const size_t offset = offsetOf(number);
    if (number >= pieceCount() || offset >= usedLength()) return {};
    const size_t size = m_block[offset] * kUnit;
    return offset + size <= usedLength() ? SlotlessPiece({&m_block[offset], size}) : SlotlessPiece();
}

SlotlessPiece SlotlessBlock::resizePiece(size_t number, size_t size) {
    const size_t offset = offsetOf(number);
    // Must be worked out before the length byte changes. Shrinking a piece at offset 2 from 10
    // bytes to 2, with 20 used, moves 8 bytes to offset 4 and clears bytes 12 to 19.
    const size_t oldEnd = offset + piece(number).size();
    const size_t behind = usedLength() - oldEnd;
    std::memmove(m_block.data() + offset + size, m_block.data() + oldEnd, behind);
    m_block[offset] = static_cast<uint8_t>(size / kUnit);
    setUsedLength(offset + size + behind);
    return piece(number);
}

void SlotlessBlock::erasePiece(size_t number) {
    resizePiece(number, SlotlessPiece::kLastHeaderSize).setHead(0, true, true);
    // A live piece without data is as short as a stub and is dropped here too.
    while (pieceCount() > 0 && piece(pieceCount() - 1).size() == SlotlessPiece::kLastHeaderSize) {
        setUsedLength(offsetOf(pieceCount() - 1));
        --m_block[kCountOffset];
    }
}

void SlotlessBlock::setUsedLength(size_t length) {
    if (length < usedLength()) std::fill(m_block.data() + length, m_block.data() + usedLength(), 0);
    m_block[kUsedOffset] = static_cast<uint8_t>(length / kUnit);
}

}  // namespace pardo
