#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

/// What a chain of pieces holds.
enum class PieceTag : uint8_t {
    Record = 0,
    LargeValue = 1,
    Abandoned = 2,  ///< a record that a repair gave up
};

/// A view of the bytes of one slot of a record block: a head byte, the address of the next piece unless this is the
/// last of its chain, and data. Nothing but size() and isWellFormed() may be asked of an empty slot.
class Piece {
public:
    static constexpr size_t kLastHeaderSize = 1;
    static constexpr size_t kLinkedHeaderSize = kLastHeaderSize + kPackedAddressSize;

    /// Data is padded to this, so that a last piece can always become a linked one where it lies.
    static constexpr size_t kMinData = kPackedAddressSize;
    static constexpr size_t kMaxLastData = 493;
    static constexpr size_t kLinkedData = 487;

    Piece() = default;
    explicit Piece(MutableBytes bytes) : m_bytes(bytes) {}

    size_t size() const { return m_bytes.size(); }
    bool isWellFormed() const { return !m_bytes.empty() && size() >= headerSize(); }

    bool isFirst() const { return (m_bytes[0] & kFirstBit) != 0; }
    bool isLast() const { return (m_bytes[0] & kLastBit) != 0; }
    PieceTag tag() const { return static_cast<PieceTag>(m_bytes[0] & kTagMask); }
    bool startsRecord() const { return isFirst() && tag() == PieceTag::Record; }
    size_t headerSize() const { return isLast() ? kLastHeaderSize : kLinkedHeaderSize; }

    /// These need a well-formed piece.
    MutableBytes data() const { return m_bytes.subspan(headerSize()); }
    BlockAddress next(AddressLayout layout) const {
        return isLast() ? BlockAddress{} : unpackAddress(layout, m_bytes, kLastHeaderSize);
    }
    void setNext(AddressLayout layout, BlockAddress next) const { packAddress(layout, next, m_bytes, kLastHeaderSize); }

    void setHead(PieceTag tag, bool first, bool last) const {
        m_bytes[0] = static_cast<uint8_t>(static_cast<unsigned>(tag) | (first ? kFirstBit : 0) | (last ? kLastBit : 0));
    }

private:
    static constexpr unsigned kLastBit = 0x80;
    static constexpr unsigned kFirstBit = 0x40;
    static constexpr unsigned kTagMask = 0x3F;

    MutableBytes m_bytes;
};

}  // namespace pardo
