#pragma once

#include "runtime/datafiles/client/DataClient.h"

/// The runtime's data client and the record context that commands work in. That is the main context unless a library,
/// window or report has switched to its own, or a side job to the spare one. The data-file code may meanwhile work in
/// any other, which is RecordContext::current(); every switch here sets both.
namespace pardo {

/// Connects the client and makes the main context. Starting again changes nothing.
void startRecordContexts();

/// Closes every data file and ends every context; owners that still exist are then without one.
void stopRecordContexts();

/// These three are for the time between starting and stopping; at any other they throw std::logic_error.
DataClient& dataClient();
RecordContext& mainRecordContext();
RecordContext& currentRecordContext();

/// After an error: back to the main context, with no operation, prepare, binding or exclusive use left over.
void resetRecordContexts();

/// The spare context sees the main one's records until it moves them. It lasts until the return to the main context,
/// which takes over its pending error.
void useSpareRecordContext();
void useMainRecordContext();

/// Works in the spare context until it goes, on every way out.
class SpareContextScope {
public:
    SpareContextScope() { useSpareRecordContext(); }
    SpareContextScope(const SpareContextScope&) = delete;
    SpareContextScope& operator=(const SpareContextScope&) = delete;
    ~SpareContextScope() { useMainRecordContext(); }
};

/// Settles a result for a command and clears the current context's error. None for success, for outcomes such as
/// EndOfRecords, and for the errors that a method can handle, which are raised as runtime errors. Otherwise UserBreak
/// or an error that has a message.
DataFileError takeDataFileError(DataFileError result);

/// Gives a library, window or report current records of its own, which fall back on the main context's.
class RecordContextOwner {
public:
    RecordContextOwner();
    RecordContextOwner(const RecordContextOwner&) = delete;
    RecordContextOwner& operator=(const RecordContextOwner&) = delete;
    ~RecordContextOwner();

    /// Null once the contexts have been stopped.
    RecordContext* context() const { return m_context.get(); }

private:
    Handle<RecordContext> m_context;
};

/// Makes an owner's context the current one for the length of a scope. An error that is still pending in the context
/// that it leaves is shown as an alert. Either context may be gone by then.
class RecordContextSwitch {
public:
    explicit RecordContextSwitch(const RecordContextOwner& owner);
    RecordContextSwitch(const RecordContextSwitch&) = delete;
    RecordContextSwitch& operator=(const RecordContextSwitch&) = delete;
    ~RecordContextSwitch();

private:
    Handle<RecordContext> m_current;
    Handle<RecordContext> m_working;
};

}  // namespace pardo
