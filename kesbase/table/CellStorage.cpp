#include "kesbase/table/CellStorage.h"

#include <algorithm>
#include <array>
#include <functional>

#include "kesbase/foundation/core/KesException.h"
#include "platform/Pages.h"

namespace kes {
namespace {

/// Cells are prepared up to the end of their block, but wide ones only this far ahead, and never more than the
/// rows already there (or this many), so that a table of a few rows zeroes only a few cells.
constexpr size_t kMaxSpareBytes = 64 * 1024;
constexpr size_t kFewestSpareRows = 16;

/// Makes `bytes` at least `count` times `size` plus `extra` long, and answers where its new, unfilled bytes start.
char* lengthen(GrowingBytes& bytes, size_t count, size_t size, size_t extra, const char* failureText) {
    constexpr size_t kLargestObject = std::numeric_limits<ptrdiff_t>::max();
    const size_t oldSize = bytes.size();
    if (count > (kLargestObject - extra) / size || !bytes.growTo(count * size + extra)) {
        KES_THROW_SYSTEM(kMemoryCode, failureText);
    }
    return bytes.data() + oldSize;
}

}  // namespace

void CellStorage::resize(size_t rows) {
    if (rows < m_rowCount) {
        wipe(rows);
        m_rowCount = rows;
    } else {
        growTo(rows);
    }
}

void CellStorage::setWidth(size_t width, bool move) {
    if (width == m_width) return;
    reserve(m_rowCount, width);
    if (!move) {
        zeroCells(cell(0), cell(m_rowCount), m_width);
    } else if (width > m_width) {
        spreadCells(width);
    } else {
        packCells(width);
    }
    m_width = width;
}

void CellStorage::append(const CellStorage& other, size_t rows) {
    const size_t first = m_rowCount;
    growTo(first + rows);
    std::copy_n(other.m_nulls.data(), rows, m_nulls.data() + first);
    if (other.m_width == m_width && m_width < kSparseWidth) {
        std::copy_n(other.cell(0), rows * m_width, cell(first));
        return;
    }
    if (m_width == 0) return;
    for (size_t row = 0; row < rows; ++row) fillCell(cell(first + row), m_width, other.content(row).substr(0, m_width));
}

size_t CellStorage::nullLength() const {
    return std::min(m_nulls.size(), wholeBlocks(m_rowCount));
}

bool CellStorage::contains(const char* address) const {
    return std::less_equal<>()(m_cells.data(), address) && std::less<>()(address, m_cells.data() + m_cells.size());
}

std::string_view CellStorage::sparseContent(size_t row) const {
    static constexpr std::array<char, 1024> kZeros{};
    std::string_view bytes(cell(row), m_width);
    while (bytes.ends_with({kZeros.data(), kZeros.size()})) bytes.remove_suffix(kZeros.size());
    // On some systems even reading a page makes it take memory.
    platform::releaseZeros({cell(row) + bytes.size(), cell(row + 1)});
    return bytes;
}

void CellStorage::fillSparseCell(char* cell, size_t width, std::string_view value) {
    if (!value.empty()) std::memmove(cell, value.data(), value.size());
    platform::zeroByReleasing({cell + value.size(), cell + width});
}

void CellStorage::zeroCells(char* begin, char* end, size_t width) {
    if (width >= kSparseWidth) return platform::zeroByReleasing({begin, end});
    std::fill(begin, end, '\0');
}

/// Makes room for `rows` cells of `width` bytes, and sets the capacity for that width.
void CellStorage::reserve(size_t rows, size_t width) {
    const size_t blockEnd = std::max(rows, wholeBlocks(rows));
    char* newNulls = lengthen(m_nulls, blockEnd, 1, 0, "Could not get memory for column list");
    std::fill(newNulls, m_nulls.data() + m_nulls.size(), kNull);
    if (width == 0) {
        m_capacity = m_nulls.size();
        return;
    }
    const size_t spare = std::min({blockEnd - rows, kMaxSpareBytes / width, std::max(rows, kFewestSpareRows)});
    char* newCells = lengthen(m_cells, rows + spare, width, kPadding, "Could not get memory ");
    zeroCells(newCells, m_cells.data() + m_cells.size(), width);
    m_capacity = std::min(m_nulls.size(), (m_cells.size() - kPadding) / width);
}

void CellStorage::spreadCells(size_t width) {
    if (m_width == 0) return;
    for (size_t row = m_rowCount; row-- > 0;) fillCell(m_cells.data() + row * width, width, content(row));
}

void CellStorage::packCells(size_t width) {
    for (size_t row = 1; row < m_rowCount; ++row)
        fillCell(m_cells.data() + row * width, width, content(row).substr(0, width));
    zeroCells(m_cells.data() + m_rowCount * width, cell(m_rowCount), m_width);
}

void CellStorage::wipe(size_t firstRow) {
    zeroCells(cell(firstRow), cell(m_rowCount), m_width);
    std::fill(m_nulls.data() + firstRow, m_nulls.data() + m_rowCount, kNull);
}

size_t CellStorage::wholeBlocks(size_t rows) const {
    return (rows / m_blockSize + (rows % m_blockSize != 0 ? 1 : 0)) * m_blockSize;
}

}  // namespace kes
