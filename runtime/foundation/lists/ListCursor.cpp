/*
 * Moves a position through the row numbers, or through an index that buildOrder sorts beforehand.
 * step passes over rows until test accepts one. test binds the row only while the filter runs, so
 * that the filter sees its cells through the bound variables.
 */
#include "runtime/foundation/lists/ListCursor.h"

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/lists/ListBinding.h"

namespace pardo {

ErrorCode ListCursor::buildOrder(ListValue& list, RowOrder& order, bool breakable) {
    constexpr TextId kSortingText{9101};
    m_order.clear();
    m_position = 0;
    if (list.storageKind() == ListKind::Text || order.keyLength() == 0) return ErrorCode::Refused;
    const WorkingMessage message(kSortingText);
    return list.sortIndex(order, m_order, breakable);
}

ErrorCode ListCursor::test(ListValue& list, int32_t row) {
    if (!m_filter) return ErrorCode::None;
    const ListBinding binding(list, row);
    return m_filter->testSearch(currentItems());
}

ErrorCode ListCursor::step(ListValue& list, Direction direction, int32_t& row) {
    // Element 0 of the index is not used: five elements order four rows.
    const int32_t count = m_order.empty() ? list.rowCount() : static_cast<int32_t>(m_order.size() - 1);
    const bool forwards = direction == Direction::First || direction == Direction::Next;
    const bool known = forwards || direction == Direction::Last || direction == Direction::Previous;
    const int32_t stride = forwards ? 1 : -1;
    if (direction == Direction::First) m_position = 0;
    // One past the end, so that the first stride back lands on the last row.
    if (direction == Direction::Last) m_position = count + 1;

    for (m_position += stride; known && m_position >= 1 && m_position <= count; m_position += stride) {
        const int32_t candidate = m_order.empty() ? m_position : m_order[m_position];
        const ErrorCode outcome = test(list, candidate);
        // Only an error with a message ends the walk; any other refusal skips the row.
        if (hasMessage(outcome)) return outcome;
        if (outcome != ErrorCode::None) continue;
        // The row may have been removed since the index was built.
        if (!list.hasRow(candidate)) break;
        row = candidate;
        return ErrorCode::None;
    }
    m_position = 0;
    return ErrorCode::EndOfRecords;
}

}  // namespace pardo
