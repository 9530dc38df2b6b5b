#pragma once

#include <memory>

#include "runtime/datafiles/client/RecordContext.h"

namespace pardo {

struct StepOptions {
    Wait wait = Wait::Yes;    ///< for the lock of each record that is read during a prepare
    bool eagerBreak = false;  ///< ask for a user break at every record rather than three times a second
};

/// True when the user asks to stop a walk or a sort.
bool userBreaksOff(StepOptions options);

/// Steps through records, making each the current one of its class in one record context. It holds no record itself
/// and belongs to whoever opened it. It may outlive its context, its classes and their data file; navigating then gives
/// NoRecordBuffer.
class RecordCursor {
public:
    RecordCursor(const RecordCursor&) = delete;
    RecordCursor& operator=(const RecordCursor&) = delete;
    virtual ~RecordCursor() = default;

    /// None when a record was reached, EndOfRecords, UserBreak, or a failure. In a sorted selection a record that has
    /// been deleted since gives RecordNotFound, and the next step goes on behind it.
    DataFileError navigate(FindOperation how, StepOptions options = {});

protected:
    /// `dataFile` is null unless the items name one.
    RecordCursor(RecordContext& context, DataFileHandle* dataFile) : m_context(context), m_dataFile(dataFile) {}

    /// Only while opening or navigating.
    RecordContext& context() const { return *m_context.get(); }

private:
    virtual DataFileError move(FindOperation how, StepOptions options) = 0;

    Handle<RecordContext> m_context;
    DataFileHandle* m_dataFile;
};

}  // namespace pardo
