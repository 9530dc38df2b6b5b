/*
 * Brings remembered records back into their buffers, and moves a position through the sorted rows.
 */
#include "runtime/datafiles/sets/SortedSelection.h"

namespace pardo {

DataFileError SelectedRecord::loadInto(Operation& operation, RecordBuffer& buffer, Wait wait) const {
    const DataFileError result = buffer.fileClass()->loadRecord(operation, buffer, address, wait);
    if (result != DataFileError::None || buffer.sequenceNumber() == number) return result;
    buffer.clearRecord();
    return DataFileError::RecordNotFound;
}

bool SortedSelection::move(FindOperation how) {
    switch (how) {
        case FindOperation::First:
        case FindOperation::AtOrAfter: m_position = 1; break;
        case FindOperation::Last:
        case FindOperation::LastEqual: m_position = m_order.size(); break;
        case FindOperation::Next: ++m_position; break;
        // Stays at 0, where an unsigned position would otherwise wrap round.
        case FindOperation::Previous: m_position -= m_position > 0 ? 1 : 0; break;
    }
    // This also covers an empty selection: First sets 1, which is beyond 0 rows, and the move
    // fails.
    if (m_position > m_order.size()) m_position = 0;
    return m_position > 0;
}

}  // namespace pardo
