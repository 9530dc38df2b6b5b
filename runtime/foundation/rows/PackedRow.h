#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/rows/CellCursor.h"

namespace pardo {

/// The bytes of one row: a header, the cells of its columns and an end tag; see docs/formats/packed-rows.md. It finds,
/// reads and resizes cells in place and knows nothing of their values.
///
/// The bytes are its own or borrowed; it copies borrowed ones before it first changes them. They may be damaged in
/// any way: from a cell that does not lie within them on, every column reads as absent, and reading changes nothing.
/// Columns count from 1. Views last until the next change.
class PackedRow {
public:
    PackedRow() = default;
    /// The copy has bytes of its own.
    PackedRow(const PackedRow& other);
    PackedRow(PackedRow&&) noexcept = default;
    PackedRow& operator=(PackedRow&&) noexcept = default;

    Bytes bytes() const { return m_borrowed.data() ? m_borrowed : m_block.bytes(); }
    bool isBorrowed() const { return m_borrowed.data() != nullptr; }

    void borrow(Bytes bytes) {
        m_borrowed = bytes;
        m_block.setSize(0);
        forgetOffsets();
        if (!hasFixedLayout()) m_cursor = CellCursor(bytes);
    }
    void assign(Bytes bytes);
    void append(Bytes bytes);
    /// Exchanges the bytes with those of the block.
    void exchange(MemHandle& block);
    void makeOwned();
    void writeEmptyRow(uint8_t headerSize = 0);

    uint8_t headerSize() const { return isWellFormed() ? bytes().front() : 0; }
    /// New header bytes are zero.
    void setHeaderSize(uint8_t size);
    /// Attribute k (1 to kMaxAttribute) is the k-th 32-bit word of the header; 0 when the header is too short.
    static constexpr int kMaxAttribute = UINT8_MAX / sizeof(int32_t);
    int32_t attribute(int k) const;
    void setAttribute(int k, int32_t value);
    /// Everything behind the header, up to and including the end tag.
    Bytes cellBytes();

    PackedCell cell(int column) const;
    /// For reading borrowed bytes in column order. It is lost in a fixed layout and once the bytes are the row's own.
    CellCursor& cursor() { return m_cursor; }
    /// The columns whose cells are of class Apart.
    std::vector<int> columnsStoredApart() const;

    /// Gives the column a cell with this tag and `size` bytes behind it, which the caller fills in. In a fixed layout
    /// nothing is answered, and nothing changed, when they do not fit the slot.
    std::optional<MutableBytes> resizeCell(int column, uint8_t tag, size_t size);
    /// The same for a cell of variable length; answers the place for the data behind the prefix.
    std::optional<MutableBytes> writeVariableCell(int column, StorageCode code, size_t length);
    /// Drops the cells behind a column.
    void trim(int columnCount);

    /// Gives every column a fixed place: the offsets of their tags from the end of the header, and last that of the end
    /// tag. None for the ordinary layout.
    void setFixedLayout(std::vector<uint32_t> offsets);
    bool hasFixedLayout() const { return !m_slots.empty(); }

private:
    bool isWellFormed() const { return bytes().size() >= 2 && bytes().front() + size_t{2} <= bytes().size(); }
    void forgetOffsets() {
        m_cursor = {};
        m_offsets.clear();
        m_walkedTo = 0;
        m_walkedAll = false;
    }
    /// The bytes in which a cell may lie: all but the last, which is left for the end tag.
    Bytes cellArea() const { return isWellFormed() ? bytes().first(bytes().size() - 1) : Bytes(); }
    PackedCell locateColumns(size_t count) const;
    PackedCell fixedCell(size_t column) const;
    void prepareChange();
    void endAt(size_t offset);
    MutableBytes replaceCell(size_t column, size_t size);
    void resumeWalk(size_t column, size_t offset, size_t size);
    MutableBytes appendCell(size_t column, size_t size);
    MutableBytes splitRun(size_t column, size_t size);
    std::optional<MutableBytes> fixedSlot(size_t column, size_t size);

    MemHandle m_block;
    Bytes m_borrowed;
    std::vector<uint32_t> m_slots;
    CellCursor m_cursor;

    // What walking over the cells has found so far.
    mutable std::vector<uint32_t> m_offsets;  ///< For each column, that of its cell or of the run that covers it.
    mutable size_t m_walkedTo = 0;            ///< The offset behind those; 0 before the walk starts.
    mutable bool m_walkedAll = false;
};

}  // namespace pardo
