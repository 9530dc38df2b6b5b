/*
 * Maps a field number to a range of characters and cuts that range out of the buffered text, or
 * pads a field to the width of its range when writing. Ranges count from the start of the source,
 * while m_text may have lost its beginning, so cut() subtracts m_droppedUnits and reads on until
 * the range is covered. Sequential reading moves m_fieldIndex; a field that cannot be had because
 * its range is missing or beyond the data sets it back to 0.
 */
#include "kesbase/parse/split/CKesFixed.h"

#include <algorithm>

namespace {

/// How much text that was already delivered as lines is kept.
constexpr size_t kMaxUnitsBehind = 128 * 1024;

}  // namespace

CKesFixed::CKesFixed() {
    m_options.assignIntVar("linelength", "0", &m_lineLength);
}

bool CKesFixed::addColumn(size_t first, size_t last) {
    // Columns 5 to 9 give start 5 and width 5; a `last` before `first` gives width 0.
    m_columns.push_back({first, last < first ? 0 : last - first + 1});
    return true;
}

bool CKesFixed::clear() {
    m_columns.clear();
    m_fieldIndex = 0;
    return true;
}

std::optional<kes::TextRange> CKesFixed::rangeOf(size_t index) const {
    if (m_lineLength > 0) {
        const auto length = static_cast<size_t>(m_lineLength);
        // With a line length of 80, field 2 starts at 160. There is no last index, and added
        // columns are ignored.
        return kes::TextRange{index * length, length};
    }
    if (index < m_columns.size()) return m_columns[index];
    return std::nullopt;
}

/// Always false, for the caller to pass on.
bool CKesFixed::startOver() {
    m_fieldIndex = 0;
    m_droppedUnits = 0;
    m_text.clear();
    return false;
}

bool CKesFixed::cut(size_t index, std::u16string_view& field) {
    const auto range = rangeOf(index);
    if (!range) return startOver();
    // The text is gone but the source is not at its end, so the position of getNext() is kept.
    if (range->start < m_droppedUnits) return false;

    const size_t start = range->start - m_droppedUnits;
    // The start is compared first, because the subtraction would wrap for a start beyond the text.
    const auto isWhole = [&] { return start < m_text.size() && range->width <= m_text.size() - start; };
    while (!isWhole() && read()) {
    }
    // With 25 characters and width 10, field 2 is the last 5. After a failure such a short field
    // is refused, since it may be broken off.
    if (start >= m_text.size() || (hasFailed() && !isWhole())) return startOver();
    field = std::u16string_view(m_text).substr(start, range->width);
    return true;
}

void CKesFixed::dropLinesBefore(size_t index) {
    const size_t behind = std::min(rangeOf(index)->start - m_droppedUnits, m_text.size());
    // Waiting until at least half of the text is behind means that an erase never moves more than
    // it removes.
    if (behind <= kMaxUnitsBehind || behind < m_text.size() / 2) return;
    m_text.erase(0, behind);
    m_droppedUnits += behind;
}

bool CKesFixed::getNext(std::u16string_view& field) {
    if (m_lineLength > 0) dropLinesBefore(m_fieldIndex);
    // The index is raised before cut() runs, so the 0 that startOver() sets is what remains.
    return cut(m_fieldIndex++, field);
}

bool CKesFixed::getAt(size_t index, KesString& field) {
    std::u16string_view text;
    if (!cut(index, text)) return false;
    field.assignUtf16(text);
    return true;
}

bool CKesFixed::writeNext(std::u16string_view field) {
    const auto range = rangeOf(m_fieldIndex);
    if (!range) return false;
    // With a line length every piece has the same width, so the index need not move.
    if (m_lineLength <= 0) ++m_fieldIndex;
    m_piece.clear();
    kes::appendAtWidth(field, range->width, m_piece);
    return write(m_piece);
}
