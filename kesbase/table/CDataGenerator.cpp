/*
 * Fills a table with cells whose lengths follow two directions. generate() draws the row and
 * column counts, sizes the table to the maximum and writes only the drawn part, each length being
 * the minimum width plus a share of the spread.
 */
#include "kesbase/table/CDataGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "kesbase/table/CKesMemTable.h"

namespace {

constexpr int kLargestDraw = 32767;

int64_t draw() {
    return std::rand() % (kLargestDraw + 1);
}

size_t atLeastZero(int64_t value) {
    return static_cast<size_t>(std::max<int64_t>(value, 0));
}

size_t drawBetween(int64_t min, int64_t max) {
    // From 10 to 20, a draw of 16384 gives 10 + 163840 / 32767 = 15, and only the largest draw
    // reaches 20. Equal bounds use up no random number.
    return atLeastZero(min == max ? max : min + draw() * (max - min) / kLargestDraw);
}

/// A number from 0 to 1 for a position among `count`.
double factor(eGeneratorDirection direction, size_t position, size_t count) {
    // Of 4 positions, Rising gives 0, 0.25, 0.5, 0.75 and Falling 1, 0.75, 0.5, 0.25.
    const double share = static_cast<double>(position) / static_cast<double>(count);
    switch (direction) {
        case eGeneratorDirection::Rising: return share;
        case eGeneratorDirection::Falling: return 1 - share;
        case eGeneratorDirection::Random: return static_cast<double>(draw()) / kLargestDraw;
        case eGeneratorDirection::Constant: break;
    }
    return 1;
}

}  // namespace

void CDataGenerator::generate(CKesMemTable& table) const {
    const size_t rows = drawBetween(m_rows.min, m_rows.max);
    const size_t columns = drawBetween(m_columns.min, m_columns.max);
    table.resizeTable(atLeastZero(m_columns.max), atLeastZero(m_rows.max));
    for (size_t column = 0; column < columns; ++column) table.resizeColumn(column, atLeastZero(m_width.max), false);

    const double spread = static_cast<double>(m_width.max) - m_width.min;
    KesString letters;
    for (size_t column = 0; column < columns; ++column) {
        for (size_t row = 0; row < rows; ++row) {
            const double across = factor(m_directionX, column, columns);
            const double down = factor(m_directionY, row, rows);
            // With widths from 1 to 100 and both factors 0.5, 99 * 0.25 + 1 = 25.75 is cut to 25
            // letters.
            letters.initString(atLeastZero(static_cast<int64_t>(spread * down * across + m_width.min)), 'x');
            table.setValue(column, row, letters);
        }
    }
}
