#include <memory>

#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportRun.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr TextId kReportClassName{22007};
constexpr int32_t kReadingRecords = 22041;
constexpr int16_t kUserBreak = 3;
/// The SQL session cannot be had.
constexpr int16_t kNoSession = 24500;
/// The working message counts the records printed in steps of this many.
constexpr int32_t kCountStep = 10;

/// What the working message says while the records go to the destination.
int32_t printingMessage(DestinationCode code) {
    switch (code) {
        case DestinationCode::Printer: return 22013;
        case DestinationCode::Screen: return 22014;
        case DestinationCode::Clipboard: return 22034;
        case DestinationCode::FeatureTarget: return 24013;
        default: return 22035;
    }
}

/// Shows the working message for the run, retitling one that is open already, and leaves it as it found it.
class RunMessage {
public:
    RunMessage() : m_wasOpen(workingMessage().isOpen()) {
        if (m_wasOpen)
            workingMessage().setText(kReadingRecords, {});
        else
            workingMessage().open({.withCounter = true}, kReadingRecords, {});
    }
    RunMessage(const RunMessage&) = delete;
    RunMessage& operator=(const RunMessage&) = delete;
    ~RunMessage() {
        if (!m_wasOpen) workingMessage().close();
    }

private:
    bool m_wasOpen;
};

/// Counts the records as they print: the working message moves on every tenth and takes the rest at the end. The
/// screen shows its own progress and is not counted.
class RecordCounter {
public:
    explicit RecordCounter(bool counting) : m_counting(counting) {}
    void add() {
        if (m_counting && ++m_pending == kCountStep) flush();
    }
    void flush() {
        if (m_pending > 0) workingMessage().setCount(m_pending, true);
        m_pending = 0;
    }

private:
    bool m_counting;
    int32_t m_pending = 0;
};

/// Prints the records of the cursor into the started report, at most `limit` of them.
int16_t printRecords(OutputRuntime& output, RecordCursor& cursor, int32_t limit, RecordCounter& counter) {
    int32_t printed = 0;
    for (DataFileError step = cursor.navigate(FindOperation::First);
         step != DataFileError::EndOfRecords && printed < limit; step = cursor.navigate(FindOperation::Next)) {
        if (step == DataFileError::RecordNotFound) continue;  // deleted since the records were sorted
        if (step != DataFileError::None) return static_cast<int16_t>(takeDataFileError(step));
        if (!report_run::printReportRecord(output)) return kUserBreak;
        ++printed;
        counter.add();
        if (output.destinations().host().checkUserBreak()) {
            if (PrintJob* job = output.jobs().current()) job->cancel();
            return kUserBreak;
        }
    }
    counter.flush();
    return 0;
}

}  // namespace

int16_t TempLibraryFile::runReport(OutputRuntime& output, const QueryReportRequest& request) {
    output.endRunningReport();
    const auto report = findClass(resourceText(kReportClassName), kEveryClass);
    if (!report || report->kind != LibraryClassKind::Report) return kNotAReport;
    const DestinationCode code =
        request.destination == DestinationCode::NoOutput ? DestinationCode::Printer : request.destination;
    if (request.ask && code == DestinationCode::Printer && output.printers().showPrintSetup() != 0) return kUserBreak;
    if (const OutputError error = output.destinations().checkReportDestination(code, true); error != OutputError::None)
        return static_cast<int16_t>(error);

    // The records of a library bound to an SQL session come through the session, which this runner has no way to.
    if (isSqlMode()) return kNoSession;
    const RunMessage message;
    QueryData query;
    if (const int16_t error = buildQuery(query); error != 0) return error;
    if (query.fileClasses.empty()) return kQueryUnusable;

    const SpareContextScope spare;
    RecordSetOptions options;
    options.search = std::move(query.search);
    options.sortFields = query.sortFields;
    std::unique_ptr<RecordCursor> cursor;
    if (const DataFileError opened = openRecordSet(false, query.fileClasses.front(), std::move(options), cursor);
        opened != DataFileError::None)
        return static_cast<int16_t>(takeDataFileError(opened));

    workingMessage().setText(printingMessage(code), {});
    workingMessage().setCount(0, false);
    if (const int16_t started = report_run::startReport(output, {this, report->number}, code); started != 0)
        return started;
    RecordCounter counter(code != DestinationCode::Screen);
    const int16_t result = printRecords(output, *cursor, query.recordLimit, counter);
    (void)report_run::endReportJob(output);
    return result;
}

}  // namespace pardo
