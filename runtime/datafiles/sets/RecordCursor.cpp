/*
 * Checks before a step that the context still exists and that a data file named at construction is
 * still open, then runs the cursor's own move() and hands its result to resolve().
 */
#include "runtime/datafiles/sets/RecordCursor.h"

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/core/Ticks.h"

namespace pardo {

bool userBreaksOff(StepOptions options) {
    constexpr int kPollTicks = 20;
    return pollUserBreak(options.eagerBreak, kPollTicks);
}

DataFileError RecordCursor::navigate(FindOperation how, StepOptions options) {
    if (!m_context || (m_dataFile && !context().client().isOpenDataFile(m_dataFile)))
        return DataFileError::NoRecordBuffer;
    context().makeCurrent();
    return context().resolve(move(how, options));
}

}  // namespace pardo
