/*
 * Keeps the data client and two handles, to the context that commands work in and to the spare
 * one, in a single static record. Switching replaces the command context and the working context
 * together, while the owner and switch classes note the working one apart, because the two can
 * differ. A command's result ends in takeDataFileError, which decides between silence, a runtime
 * error and a message.
 */
#include "runtime/datafiles/context/RecordContexts.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/io/FileErrorMessage.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

// For an error without a message of its own; its number is filled in.
constexpr TextId kUnexpectedResultText{1214};

// The client pointer also tells whether the contexts have been started.
struct Contexts {
    DataClient* client = nullptr;
    Handle<RecordContext> current;  ///< the main one when this is gone
    Handle<RecordContext> spare;
};

Contexts contexts;

void switchTo(RecordContext& context) {
    contexts.current = Handle(context);
    context.makeCurrent();
}

// An empty handle when the data-file code has no context.
Handle<RecordContext> workingContext() {
    return RecordContext::current() ? Handle(*RecordContext::current()) : Handle<RecordContext>();
}

/// Gives the error that was pending in it.
DataFileError destroySpare() {
    // The error has to be read before the context is destroyed.
    RecordContext* spare = contexts.spare.get();
    if (!spare) return DataFileError::None;
    const DataFileError pending = spare->error();
    dataClient().destroyContext(*spare);
    return pending;
}

// An error other than PreparedMessage is itself the number of its text.
void alertError(DataFileError error) {
    const bool prepared = error == DataFileError::PreparedMessage;
    dataFileHost().alert(prepared ? preparedMessage().text.view() : resourceText(TextId{static_cast<int32_t>(error)}));
}

}  // namespace

void startRecordContexts() {
    if (contexts.client) return;
    contexts.client = &startDataFileServer();
    switchTo(contexts.client->createContext());
}

// Clearing the record lets a later start connect again, and a RecordContextSwitch that ends after
// the stop do nothing.
void stopRecordContexts() {
    if (contexts.client) stopDataFileServer(*contexts.client);
    contexts = {};
}

DataClient& dataClient() {
    if (!contexts.client) throw std::logic_error("The record contexts have not been started.");
    return *contexts.client;
}

RecordContext& mainRecordContext() {
    return *dataClient().mainContext();
}

RecordContext& currentRecordContext() {
    RecordContext* current = contexts.current.get();
    return current ? *current : mainRecordContext();
}

// The spare context may be the current one, so the switch comes before its end. Its pending error
// is dropped here, whereas useMainRecordContext hands it on.
void resetRecordContexts() {
    switchTo(mainRecordContext());
    destroySpare();
    dataClient().endAllOperations();
    dataClient().unlockDataFiles(nullptr, true);
}

void useSpareRecordContext() {
    if (!contexts.spare) contexts.spare = Handle(dataClient().createContext(&mainRecordContext()));
    switchTo(*contexts.spare.get());
}

void useMainRecordContext() {
    switchTo(mainRecordContext());
    const DataFileError pending = destroySpare();
    if (pending != DataFileError::None) mainRecordContext().setError(pending, true);
}

DataFileError takeDataFileError(DataFileError result) {
    using enum DataFileError;
    // An error that the context still holds stays there in this case; to settle that one, pass
    // Pending, as ~RecordContextSwitch does.
    if (result == None) return None;
    RecordContext& context = currentRecordContext();
    // Pending only says that the context holds the error, so the real one is looked up before it
    // is cleared.
    result = context.resolve(result);
    // What a failed operation has changed must not be committed once its error is forgotten.
    context.failed() && context.isActive() ? context.endOperation(false, Prepare::Keep) : context.takeError();
    switch (result) {
        case None:
        case Declined:
        case KeyFound:
        case EndOfRecords:
        case RecordNotFound: return None;
        case Locked:
        case LockedByOtherBuffer:
        case DuplicateKey:
        case MandatoryFieldEmpty: dataFileHost().raiseRuntimeError(result); return None;
        default: break;
    }
    if (result == UserBreak || hasMessage(static_cast<ErrorCode>(result))) return result;
    preparedMessage() = {result, fillText(kUnexpectedResultText, std::to_string(static_cast<int>(result)))};
    return PreparedMessage;
}

// Making a context must not move the data-file code into it, so the working context is noted
// before and put back after.
RecordContextOwner::RecordContextOwner() {
    const Handle<RecordContext> working = workingContext();
    m_context = Handle(dataClient().createContext(&mainRecordContext()));
    if (working) working.get()->makeCurrent();
}

RecordContextOwner::~RecordContextOwner() {
    if (!m_context) return;
    if (contexts.current.get() == context()) switchTo(mainRecordContext());
    dataClient().destroyContext(*context());
}

RecordContextSwitch::RecordContextSwitch(const RecordContextOwner& owner)
    : m_current(contexts.current), m_working(workingContext()) {
    if (owner.context()) switchTo(*owner.context());
}

RecordContextSwitch::~RecordContextSwitch() {
    if (!contexts.client) return;
    // This has to come before the switch back, since takeDataFileError settles the error of the
    // current context.
    if (currentRecordContext().failed()) {
        const DataFileError settled = takeDataFileError(DataFileError::Pending);
        if (hasMessage(static_cast<ErrorCode>(settled))) alertError(settled);
    }
    // The switch also changes the working context, so that one is restored last.
    switchTo(m_current ? *m_current.get() : mainRecordContext());
    if (m_working) m_working.get()->makeCurrent();
}

}  // namespace pardo
