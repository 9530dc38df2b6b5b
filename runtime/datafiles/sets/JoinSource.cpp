/*
 * Puts each candidate of a source to the join's search, and gives a calculated column its single
 * value per restart, set before the search is asked.
 */
#include "runtime/datafiles/sets/JoinSource.h"

#include <utility>

namespace pardo {

bool JoinSource::passesSearch() {
    if (!m_search) return true;
    // A fresh copy keeps decisions about the previous candidate out.
    m_results = *m_earlier;
    m_search->evaluateForSource(m_context, m_number);
    // An undecided search passes too, since a source further in may still settle it.
    return m_search->evaluate(m_context, m_results, m_number) != Truth::False;
}

DataFileError ColumnSource::step(StepOptions /*options*/) {
    if (!std::exchange(m_firstStep, false)) return DataFileError::EndOfRecords;
    assign();
    return passesSearch() ? DataFileError::None : DataFileError::EndOfRecords;
}

DataFileError ColumnSource::loadFromRow(SelectedRow& /*row*/, Wait /*wait*/) {
    assign();
    return DataFileError::None;
}

void ColumnSource::assign() {
    Value result;
    evaluator().evaluateParameter(m_context, m_item.scope(), calculation(), result);
    result.makeOwned();
    m_context.setItemValue(m_item, result);
}

}  // namespace pardo
