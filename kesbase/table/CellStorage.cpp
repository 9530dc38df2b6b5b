#include "kesbase/table/CellStorage.h"

#include <functional>

#include "kesbase/foundation/core/KesException.h"

namespace kes {
namespace {

/// Cells are prepared up to the end of their block, but wide ones only this far ahead.
constexpr size_t kMaxSpareBytes = 64 * 1024;

/// Makes `bytes` at least `count` times `size` plus `extra` long. False when there is not that much memory.
bool lengthen(GrowingBytes& bytes, size_t count, size_t size, size_t extra, char fill) {
    constexpr size_t kLargestObject = std::numeric_limits<ptrdiff_t>::max();
    return count <= (kLargestObject - extra) / size && bytes.growTo(count * size + extra, fill);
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
        std::fill_n(m_cells.data(), m_rowCount * m_width, '\0');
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
    if (other.m_width == m_width) {
        std::copy_n(other.cell(0), rows * m_width, cell(first));
        return;
    }
    const size_t size = std::min(m_width, other.m_width);
    for (size_t row = 0; row < rows; ++row) std::copy_n(other.cell(row), size, cell(first + row));
}

size_t CellStorage::nullLength() const {
    return std::min(m_nulls.size(), wholeBlocks(m_rowCount));
}

bool CellStorage::contains(const char* address) const {
    return std::less_equal<>()(m_cells.data(), address) && std::less<>()(address, m_cells.data() + m_cells.size());
}

/// Makes room for `rows` cells of `width` bytes, and sets the capacity for that width.
void CellStorage::reserve(size_t rows, size_t width) {
    const size_t blockEnd = std::max(rows, wholeBlocks(rows));
    if (!lengthen(m_nulls, blockEnd, 1, 0, kNull)) {
        KES_THROW_SYSTEM(kMemoryCode, "Could not get memory for column list");
    }
    if (width == 0) {
        m_capacity = m_nulls.size();
        return;
    }
    const size_t spare = std::min(blockEnd - rows, kMaxSpareBytes / width);
    if (!lengthen(m_cells, rows + spare, width, kPadding, '\0')) KES_THROW_SYSTEM(kMemoryCode, "Could not get memory ");
    m_capacity = std::min(m_nulls.size(), (m_cells.size() - kPadding) / width);
}

void CellStorage::spreadCells(size_t width) {
    if (m_width == 0) return;
    for (size_t row = m_rowCount; row-- > 0;) {
        char* target = m_cells.data() + row * width;
        std::memmove(target, cell(row), m_width);
        std::memset(target + m_width, 0, width - m_width);
    }
}

void CellStorage::packCells(size_t width) {
    for (size_t row = 1; row < m_rowCount; ++row) std::memmove(m_cells.data() + row * width, cell(row), width);
    std::fill(m_cells.data() + m_rowCount * width, cell(m_rowCount), '\0');
}

void CellStorage::wipe(size_t firstRow) {
    std::fill(cell(firstRow), cell(m_rowCount), '\0');
    std::fill(m_nulls.data() + firstRow, m_nulls.data() + m_rowCount, kNull);
}

size_t CellStorage::wholeBlocks(size_t rows) const {
    return (rows / m_blockSize + (rows % m_blockSize != 0 ? 1 : 0)) * m_blockSize;
}

}  // namespace kes
