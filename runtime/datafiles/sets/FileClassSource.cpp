/*
 * Steps through the records of one file class at its level of a join's nested loops. The first
 * step after a restart picks an index and sets up the walk over it; later steps look that index up
 * again by its stored number and carry on. What the walk delivers is put to passesSearch, and a
 * candidate that it rejects is passed over.
 */
#include "runtime/datafiles/sets/FileClassSource.h"

#include <utility>

#include "runtime/datafiles/search/IndexCandidates.h"

namespace pardo {

DataFileError FileClassSource::step(StepOptions options) {
    const bool first = std::exchange(m_firstStep, false);
    if (!first && m_exhausted) return DataFileError::EndOfRecords;
    DataFileError result{};
    RecordBuffer* buffer = m_context.fileBuffer(m_item, result);
    if (!buffer) return result;
    FileIndex* index = first ? prepare(*buffer) : buffer->indexForNumber(m_indexNumber);
    if (!index) return DataFileError::NoSuchIndex;

    result = findMatch(*index, *buffer, first, options);
    // Stays set when the cleared record is accepted below, so the next step ends the source at
    // once and an empty record comes at most once per restart.
    m_exhausted = result == DataFileError::EndOfRecords;
    if (!m_exhausted || !first || !m_optional) return result;
    buffer->clearRecord();
    return passesSearch() ? DataFileError::None : result;
}

FileIndex* FileClassSource::prepare(const RecordBuffer& buffer) {
    FileIndex* index = nullptr;
    if (m_indexFixed) {
        index = buffer.indexForNumber(m_indexNumber);
    } else {
        // Without a search, or when it offers no index, the walk goes by sequence number.
        const auto chosen =
            m_search ? chooseSourceIndex(m_context, *m_search, m_item, *m_earlier, m_number) : std::nullopt;
        index = chosen ? buffer.indexForNumber(chosen->number) : buffer.findIndex(kSequenceNumberColumn);
    }
    if (!index) return nullptr;
    m_indexNumber = index->number();
    if (m_search) m_walk = IndexWalk(m_context, *m_search, buffer, *index, *m_earlier, m_number);
    return index;
}

DataFileError FileClassSource::findMatch(FileIndex& index, RecordBuffer& buffer, bool first, StepOptions options) {
    const FindOperation start = m_reverse ? FindOperation::Last : FindOperation::First;
    const FindOperation onward = m_reverse ? FindOperation::Previous : FindOperation::Next;
    for (FindOperation how = first ? start : onward;; how = onward) {
        if (userBreaksOff(options)) return DataFileError::UserBreak;
        const DataFileError result = m_walk.move(m_context, index, buffer, how, options.wait);
        if (result != DataFileError::None || passesSearch()) return result;
    }
}

DataFileError FileClassSource::loadFromRow(SelectedRow& row, Wait wait) {
    const SelectedRecord record = row.front();
    // Shortens the caller's row, so that the next file class finds its own record in front.
    row = row.subspan(1);
    DataFileError error{};
    RecordBuffer* buffer = m_context.fileBuffer(m_item, error);
    return buffer ? record.loadInto(m_context, *buffer, wait) : error;
}

}  // namespace pardo
