#include <functional>
#include <memory>

#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/reports/QuerySqlSource.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportRun.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr TextId kReportClassName{22007};
constexpr TextId kQueryClassName{22006};
constexpr int32_t kReadingRecords = 22041;
constexpr int32_t kReadingRows = 22071;
constexpr int16_t kUserBreak = 3;
constexpr int16_t kEndOfRows = QuerySqlSource::kEndOfRows;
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
    explicit RunMessage(int32_t text) : m_wasOpen(workingMessage().isOpen()) {
        if (m_wasOpen)
            workingMessage().setText(text, {});
        else
            workingMessage().open({.withCounter = true}, text, {});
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

/// The next record or row: 0 when it is in the fields, kEndOfRows at the end, or an error.
using NextRecord = std::function<int16_t()>;

/// Prints the records into the started report, at most `limit` of them.
int16_t printRecords(OutputRuntime& output, const NextRecord& next, int32_t limit, RecordCounter& counter) {
    int32_t printed = 0;
    for (int16_t step = next(); step != kEndOfRows && printed < limit; step = next()) {
        if (step != 0) return step;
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

/// Prints the report over the records that come one by one: the working message tells the destination and counts.
int16_t printReport(OutputRuntime& output, const ClassRef& report, DestinationCode code, const NextRecord& next,
                    int32_t limit) {
    workingMessage().setText(printingMessage(code), {});
    workingMessage().setCount(0, false);
    if (const int16_t started = report_run::startReport(output, report, code); started != 0) return started;
    RecordCounter counter(code != DestinationCode::Screen);
    const int16_t result = printRecords(output, next, limit, counter);
    (void)report_run::endReportJob(output);
    return result;
}

/// The records of a cursor over the data files, first to last; a record deleted since they were sorted is passed.
NextRecord cursorRecords(RecordCursor& cursor) {
    return [&cursor, first = true]() mutable -> int16_t {
        DataFileError step = DataFileError::RecordNotFound;
        while (step == DataFileError::RecordNotFound) {
            step = cursor.navigate(first ? FindOperation::First : FindOperation::Next);
            first = false;
        }
        if (step == DataFileError::EndOfRecords) return kEndOfRows;
        return step == DataFileError::None ? 0 : static_cast<int16_t>(takeDataFileError(step));
    };
}

/// Ends the SQL source's query on every exit.
class SqlQueryScope {
public:
    SqlQueryScope() = default;
    SqlQueryScope(const SqlQueryScope&) = delete;
    SqlQueryScope& operator=(const SqlQueryScope&) = delete;
    ~SqlQueryScope() { querySqlSource().close(); }
};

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

    const ClassRef printed{this, report->number};
    if (isSqlMode()) return runSqlReport(output, printed, code);
    const RunMessage message(kReadingRecords);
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

    return printReport(output, printed, code, cursorRecords(*cursor), query.recordLimit);
}

int16_t TempLibraryFile::runSqlReport(OutputRuntime& output, const ClassRef& report, DestinationCode code) {
    const RunMessage message(kReadingRows);
    const auto query = findClass(resourceText(kQueryClassName), kEveryClass);
    if (!query || query->kind != LibraryClassKind::RowTable) return kQueryUnusable;
    DataFileError error = DataFileError::None;
    RowTableSource table(*this, query->number, &error);
    if (error != DataFileError::None) return static_cast<int16_t>(error);
    int32_t limit = QueryData::kDefaultRecordLimit;
    if (const int16_t opened = querySqlSource().open(sqlSession(), table, limit); opened != 0) return opened;
    const SqlQueryScope ending;
    return printReport(
        output, report, code, [] { return querySqlSource().fetch(); }, limit);
}

}  // namespace pardo
