#pragma once

#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

/// A view of one piece of a SlotlessBlock: its length, a head byte, the address of the next piece unless this is the
/// last of its chain, and data. Nothing but size() and isWellFormed() may be asked of a piece that is not there.
class SlotlessPiece {
public:
    static constexpr size_t kLastHeaderSize = 2;
    static constexpr size_t kLinkedHeaderSize = kLastHeaderSize + kPackedAddressSize;

    SlotlessPiece() = default;
    explicit SlotlessPiece(MutableBytes bytes) : m_bytes(bytes) {}

    size_t size() const { return m_bytes.size(); }
    bool isWellFormed() const { return !m_bytes.empty() && size() >= headerSize(); }
    bool isFirst() const { return (m_bytes[kHeadOffset] & kFirstBit) != 0; }
    bool isLast() const { return (m_bytes[kHeadOffset] & kLastBit) != 0; }
    /// 0 for the stub of a deleted piece.
    uint32_t classNumber() const { return m_bytes[kHeadOffset] & kClassMask; }

    /// These need a well-formed piece.
    MutableBytes data() const { return m_bytes.subspan(headerSize()); }
    BlockAddress next(AddressLayout layout) const {
        return isLast() ? BlockAddress{} : unpackAddress(layout, m_bytes, kLastHeaderSize);
    }
    void setNext(AddressLayout layout, BlockAddress next) const { packAddress(layout, next, m_bytes, kLastHeaderSize); }

    void setHead(uint32_t classNumber, bool first, bool last) const {
        m_bytes[kHeadOffset] = static_cast<uint8_t>(classNumber | (first ? kFirstBit : 0) | (last ? kLastBit : 0));
    }

private:
    static constexpr size_t kHeadOffset = 1;
    static constexpr unsigned kLastBit = 0x80;
    static constexpr unsigned kFirstBit = 0x40;
    static constexpr unsigned kClassMask = 0x3F;

    size_t headerSize() const { return isLast() ? kLastHeaderSize : kLinkedHeaderSize; }

    MutableBytes m_bytes;
};

/// A view of a block of the older layout in which the pieces of several classes follow one another without a slot
/// table. Pieces are numbered from 0. Everything but isValid() needs a valid block.
class SlotlessBlock {
public:
    /// Lengths are stored in units of this many bytes.
    static constexpr size_t kUnit = 2;

    explicit SlotlessBlock(Block& block) : m_block(block) {}

    bool isValid() const;
    size_t pieceCount() const { return m_block[kCountOffset]; }
    /// By how much a piece can grow.
    size_t freeBytes() const;

    /// Empty when there is no such piece, or it does not lie within the used bytes.
    SlotlessPiece piece(size_t number) const;
    /// Gives a piece that is there a new, even size; the block has the room. Its head stays, its data is undefined.
    SlotlessPiece resizePiece(size_t number, size_t size);
    /// Leaves a stub, so that later pieces keep their numbers. Stubs at the end of the block are dropped.
    void erasePiece(size_t number);

private:
    static constexpr size_t kUsedOffset = 0;
    static constexpr size_t kCountOffset = 1;
    static constexpr size_t kFirstPieceOffset = 2;
    static constexpr size_t kMaxPieces = 24;

    size_t usedLength() const { return m_block[kUsedOffset] * kUnit; }
    size_t offsetOf(size_t number) const;
    void setUsedLength(size_t length);

    Block& m_block;
};

}  // namespace pardo
