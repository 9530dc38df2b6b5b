#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/table/GrowingBytes.h"

namespace kes {

/// The bytes of one column: cells of one width, end to end, and a null byte per row. It knows nothing of text.
///
/// Rows between the row count and the capacity are always null and zeroed, so adding one only counts it, and nothing
/// that was dropped can come back. Memory is kept when rows are dropped, since blocks are refilled over and over.
/// One huge value makes every cell of its column that wide; such cells take memory only for the pages that hold data.
/// Running out of memory throws KesSystemException.
class KES_API CellStorage {
public:
    static constexpr char kNull = 1;
    static constexpr char kNotNull = 0;
    static constexpr size_t kDefaultBlockSize = 1000;

    size_t rowCount() const { return m_rowCount; }
    size_t width() const { return m_width; }
    /// The number of rows by which the storage is prepared ahead; at least 1.
    void setBlockSize(size_t rows) { m_blockSize = rows; }

    /// New rows are null.
    void resize(size_t rows);
    /// Like resize(), but never drops a row.
    void growTo(size_t rows) {
        if (rows > m_capacity) reserve(rows, m_width);
        m_rowCount = std::max(m_rowCount, rows);
    }
    /// With `move` every cell keeps as many of its bytes as fit; without it the cells are zeroed. The null flags stay.
    void setWidth(size_t width, bool move);
    /// Zeroes every cell and makes it null.
    void clear() { wipe(0); }
    /// Appends the first `rows` rows of `other`, which may be this storage. Wider cells are cut.
    void append(const CellStorage& other, size_t rows);

    bool isNull(size_t row) const { return row >= m_rowCount || m_nulls.data()[row] == kNull; }
    /// The row must exist.
    void setNull(size_t row, bool null) { m_nulls.data()[row] = null ? kNull : kNotNull; }
    char* nulls() { return m_nulls.data(); }
    /// The row count taken up to whole blocks.
    size_t nullLength() const;

    /// The start of a cell, for a row up to the row count.
    char* cell(size_t row) { return m_cells.data() + row * m_width; }
    const char* cell(size_t row) const { return m_cells.data() + row * m_width; }
    /// What it takes to copy an existing cell: all its bytes, except perhaps zeros at the end.
    std::string_view content(size_t row) const {
        return m_width < kSparseWidth ? std::string_view(cell(row), m_width) : sparseContent(row);
    }
    /// Whether `address` lies in the cells, and so moves when they grow.
    bool contains(const char* address) const;

    /// Whether write() can take `size` bytes for this row as the storage stands.
    bool hasRoom(size_t row, size_t size) const { return row < m_capacity && size <= m_width; }
    /// Stores `value` followed by zeros and marks the row as not null. Requires hasRoom() and a width above 0.
    void write(size_t row, std::string_view value) {
        if (row < m_rowCount || m_width >= kSparseWidth) {
            fillCell(cell(row), m_width, value);
        } else {
            copyShort(cell(row), value);  // the zeros behind it are there already
        }
        m_nulls.data()[row] = kNotNull;
        m_rowCount = std::max(m_rowCount, row + 1);
    }

    /// The whole units of an existing cell up to the first that is zero. Unit is an unsigned type of 1, 2 or 4 bytes.
    template <typename Unit>
    std::string_view terminated(size_t row) const;
    /// Sets `text` to the bytes of an existing cell up to the first zero, and answers whether all of them are ASCII.
    bool terminatedAscii(size_t row, std::string_view& text) const;

private:
    /// Readable bytes behind the last cell, so that cells can be searched a word at a time.
    static constexpr size_t kPadding = sizeof(uint64_t);
    /// From this width on, the zeros behind a value are not written but left to the system's untouched pages.
    static constexpr size_t kSparseWidth = 32 * 1024;

    /// Copies bytes that may overlap the target. Short runs, as most cells hold, take no call.
    static void copyShort(char* target, std::string_view value) {
        constexpr size_t kWord = sizeof(uint64_t);
        constexpr size_t kHalf = sizeof(uint32_t);
        const size_t size = value.size();
        const char* source = value.data();
        if (size > 2 * kWord) {
            std::memmove(target, source, size);
        } else if (size >= kWord) {
            copyEnds<uint64_t>(target, source, size);
        } else if (size >= kHalf) {
            copyEnds<uint32_t>(target, source, size);
        } else {
            for (size_t i = 0; i < size; ++i) target[i] = source[i];
        }
    }
    /// Copies `size` bytes, at least one and at most two Words, as a Word from each end; both are read first.
    template <typename Word>
    static void copyEnds(char* target, const char* source, size_t size) {
        Word head;
        Word tail;
        std::memcpy(&head, source, sizeof head);
        std::memcpy(&tail, source + size - sizeof tail, sizeof tail);
        std::memcpy(target, &head, sizeof head);
        std::memcpy(target + size - sizeof tail, &tail, sizeof tail);
    }
    /// Stores `value`, which may overlap the cell, followed by zeros.
    static void fillCell(char* cell, size_t width, std::string_view value) {
        if (width >= kSparseWidth) return fillSparseCell(cell, width, value);
        if (!value.empty()) std::memmove(cell, value.data(), value.size());
        std::memset(cell + value.size(), 0, width - value.size());
    }
    static void fillSparseCell(char* cell, size_t width, std::string_view value);
    static void zeroCells(char* begin, char* end, size_t width);
    std::string_view sparseContent(size_t row) const;

    void reserve(size_t rows, size_t width);
    void spreadCells(size_t width);
    void packCells(size_t width);
    void wipe(size_t firstRow);
    size_t wholeBlocks(size_t rows) const;

    GrowingBytes m_cells;
    GrowingBytes m_nulls;
    size_t m_width = 0;
    size_t m_rowCount = 0;
    size_t m_capacity = 0;
    size_t m_blockSize = kDefaultBlockSize;
};

template <typename Unit>
std::string_view CellStorage::terminated(size_t row) const {
    static_assert(std::endian::native == std::endian::little, "the first unit must be the low end of a word");
    constexpr uint64_t kLowBits = std::numeric_limits<uint64_t>::max() / std::numeric_limits<Unit>::max();
    constexpr uint64_t kHighBits = kLowBits << (std::numeric_limits<Unit>::digits - 1);

    const char* start = cell(row);
    const size_t limit = m_width - m_width % sizeof(Unit);
    for (size_t offset = 0; offset < limit; offset += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, start + offset, sizeof word);
        // The lowest bit set here is the top bit of the first unit that is zero.
        if (const uint64_t zeros = (word - kLowBits) & ~word & kHighBits; zeros != 0) {
            const size_t units = static_cast<size_t>(std::countr_zero(zeros)) / std::numeric_limits<Unit>::digits;
            return {start, std::min(limit, offset + units * sizeof(Unit))};
        }
    }
    return {start, limit};
}

inline bool CellStorage::terminatedAscii(size_t row, std::string_view& text) const {
    constexpr uint64_t kLowBits = 0x0101010101010101;
    constexpr uint64_t kHighBits = kLowBits << (CHAR_BIT - 1);

    const char* start = cell(row);
    uint64_t seen = 0;  // every bit of the bytes before the terminator, and perhaps of a few bytes after the cell
    for (size_t offset = 0; offset < m_width; offset += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, start + offset, sizeof word);
        if (const uint64_t zeros = (word - kLowBits) & ~word & kHighBits; zeros != 0) {
            const auto bits = static_cast<unsigned>(std::countr_zero(zeros)) + 1 - CHAR_BIT;
            seen |= bits == 0 ? 0 : word & (~uint64_t{0} >> (std::numeric_limits<uint64_t>::digits - bits));
            text = {start, std::min(m_width, offset + bits / CHAR_BIT)};
            return (seen & kHighBits) == 0;
        }
        seen |= word;
    }
    text = {start, m_width};
    return (seen & kHighBits) == 0;
}

}  // namespace kes
