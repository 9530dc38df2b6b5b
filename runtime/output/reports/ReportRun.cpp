#include "runtime/output/reports/ReportRun.h"

#include <functional>
#include <memory>
#include <vector>

#include "runtime/datafiles/commands/SearchPrompt.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/datafiles/indexes/ListSortOrder.h"
#include "runtime/datafiles/search/SearchSpec.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/output/OutputRuntime.h"

namespace pardo {
namespace {

// The options of a stored sort level, by their bit: 1, 2, 4 and 8 are options 1, 2, 4 and 3.
constexpr size_t kUpperCaseOption = 1;
constexpr size_t kNewPageOption = 2;
constexpr size_t kSubtotalsOption = 3;

constexpr int16_t kUserBreak = 3;

ReportInstance* currentReport(OutputRuntime& output) {
    PrintJob* job = output.jobs().current();
    return job != nullptr && job->kind() == PrintJob::Kind::Report ? dynamic_cast<ReportInstance*>(job) : nullptr;
}

PageDevice* deviceFor(OutputRuntime& output, DestinationCode code) {
    if (code == DestinationCode::Printer) return &output.printerDevice();
    if (code == DestinationCode::Screen || code == DestinationCode::ScreenPreview) return output.screenDevice();
    return nullptr;
}

/// Ends the job's output; a job that the screen's windows keep stays for them. False when the output could not be
/// finished.
bool closeReport(OutputRuntime& output, ReportInstance& job) {
    PageDevice* device = deviceFor(output, job.code());
    return output.jobs().closePrintJob(job, device == nullptr || !device->keepsJob(job));
}

}  // namespace

ReportRunSettings runSettingsOf(const ReportSettings& stored) {
    enum Length : size_t { kLeft, kTop, kBottom, kSpacing, kRepeat };
    ReportRunSettings settings;
    settings.leftMargin = stored.lengths[kLeft];
    settings.topMargin = stored.lengths[kTop];
    settings.bottomMargin = stored.lengths[kBottom];
    settings.recordSpacing = stored.lengths[kSpacing];
    settings.repeatCount = stored.lengths[kRepeat];
    settings.labels = stored.flag6;
    settings.labelsAcross = stored.number7;
    settings.labelWidth = stored.length8;
    settings.exportRows = stored.flag9;
    settings.exportFormat = stored.constant10;
    settings.noSubtotalOrTotalSections = stored.byte11 != 0;
    settings.noRightLimit = stored.flag15;
    settings.pagesAcross = stored.flag16;
    for (const ReportSortField& level : stored.sortFields) {
        if (level.field.isEmpty()) continue;
        settings.sortLevels.push_back({.field = level.field,
                                       .upperCase = level.flags[kUpperCaseOption],
                                       .newPageAfterSubtotals = level.flags[kNewPageOption],
                                       .printSubtotals = level.flags[kSubtotalsOption]});
    }
    return settings;
}

namespace report_run {

int16_t startReport(OutputRuntime& output, const ClassRef& report, DestinationCode code) {
    PrintJobs& jobs = output.jobs();
    jobs.closeCurrentPrintJob(true);
    if (report.library == nullptr || report.number == 0) return kNoReport;
    DataFileError readError = DataFileError::None;
    ItemList items(*report.library, report.number, true, &readError);
    if (readError != DataFileError::None) return static_cast<int16_t>(readError);
    OutputDestinations& destinations = output.destinations();
    auto made = std::make_unique<ReportInstance>(code, destinations, deviceFor(output, code), items,
                                                 runSettingsOf(items.readClassSettings()));
    made->setOwner(report);
    made->setOemText(output.oemText());
    auto& job = static_cast<ReportInstance&>(jobs.add(std::move(made)));
    const OutputError error = job.start(jobs, TextPageSettings::fromWord(destinations.settings().pageSettingsWord));
    if (error == OutputError::None) return 0;
    jobs.closePrintJob(job, true);
    if (hasMessage(error)) destinations.host().showError(error);
    return static_cast<int16_t>(error);
}

bool printReportRecord(OutputRuntime& output) {
    ReportInstance* job = currentReport(output);
    if (job == nullptr) return false;
    job->printRecordUnlessCancelled();
    if (!job->isCancelled()) return true;
    closeReport(output, *job);
    return false;
}

bool endReportJob(OutputRuntime& output) {
    ReportInstance* job = currentReport(output);
    if (job == nullptr) return false;
    const int32_t pages = job->endReport();
    const bool finished = !job->isCancelled();
    output.jobs().setLastReportCounts(pages, job->recordsPrinted());
    // A finished report on the screen holds its method while its window is in front; closing it lets it go on.
    if (PageDevice* device = deviceFor(output, job->code()); finished && pages > 0 && device != nullptr) {
        device->waitForWindows(*job);
        if (output.jobs().current() != job) return finished;
    }
    return closeReport(output, *job) && finished;
}

namespace {

/// Makes the next record of a whole report current, the first with `first`: 22 after the last; 2 for one that went
/// meanwhile, which is passed over.
using NextRecord = std::function<DataFileError(bool first)>;

/// The report's stored settings, and the sort fields that its levels give.
struct StoredRun {
    ReportSettings settings;
    std::vector<SortField> sortFields;
};

/// The report and its destination before a whole run: an error, or 0 with the report's settings.
int16_t prepareWholeRun(OutputRuntime& output, const ClassRef& report, StoredRun& run) {
    if (report.library == nullptr || report.number == 0) return kNoReport;
    (void)endReportJob(output);
    const OutputDestinations& destinations = output.destinations();
    if (const OutputError error = destinations.checkReportDestination(destinations.settings().code, true);
        error != OutputError::None)
        return static_cast<int16_t>(error);
    DataFileError readError = DataFileError::None;
    ItemList items(*report.library, report.number, true, &readError);
    if (readError != DataFileError::None) return static_cast<int16_t>(readError);
    run.settings = items.readClassSettings();
    for (const ReportSortLevel& level : runSettingsOf(run.settings).sortLevels)
        run.sortFields.push_back({.item = level.field, .upperCase = level.upperCase});
    return 0;
}

/// Starts the report at the first record and prints every record until the last, a user break or an error, under
/// the working message.
int16_t printEveryRecord(OutputRuntime& output, const ClassRef& report, const NextRecord& next) {
    const WorkingMessage working(workingMessageText(output.destinations().settings().code));
    DataFileError step = next(true);
    if (step == DataFileError::EndOfRecords) return 0;
    const DestinationCode code = output.destinations().settings().code;
    if (const int16_t started = startReport(output, report, code); started != 0) return started;
    int16_t result = 0;
    for (; step != DataFileError::EndOfRecords; step = next(false)) {
        if (step == DataFileError::RecordNotFound) continue;  // deleted since the records were sorted
        if (step != DataFileError::None) {
            result = static_cast<int16_t>(takeDataFileError(step));
            break;
        }
        // A cancelled report stops: the user broke off, or a write failed and was shown.
        if (!printReportRecord(output)) {
            result = kUserBreak;
            break;
        }
        if (output.destinations().host().checkUserBreak()) {
            if (PrintJob* job = output.jobs().current()) job->cancel();
            result = kUserBreak;
            break;
        }
    }
    // A document that could not be finished was told of, as a write that failed on the way.
    if (!endReportJob(output) && result == 0) result = kUserBreak;
    return result;
}

}  // namespace

int16_t printWholeReport(OutputRuntime& output, const ClassRef& report, const ItemRef& chosen, const ItemRef& fallback,
                         bool askSearch) {
    StoredRun run;
    if (const int16_t error = prepareWholeRun(output, report, run); error != 0) return error;
    const ItemRef& stored = run.settings.mainFile;
    const ItemRef& mainFile = !chosen.isEmpty() ? chosen : !stored.isEmpty() ? stored : fallback;
    if (mainFile.isEmpty()) return kNoMainFile;
    RecordSetOptions options;
    if (askSearch) {
        if (const int16_t asked = askForSearch(options.search); asked != 0) return asked;
    }
    const SpareContextScope spare;
    options.sortFields = run.sortFields;
    std::unique_ptr<RecordCursor> cursor;
    if (const DataFileError opened = openRecordSet(false, mainFile, std::move(options), cursor);
        opened != DataFileError::None)
        return opened == DataFileError::NotADataFileClass ? kNotAFileClass
                                                          : static_cast<int16_t>(takeDataFileError(opened));
    return printEveryRecord(output, report, [&](bool first) {
        return cursor->navigate(first ? FindOperation::First : FindOperation::Next);
    });
}

int16_t printWholeReportFromList(OutputRuntime& output, const ClassRef& report, const ItemRef& chosen, bool askSearch) {
    StoredRun run;
    if (const int16_t error = prepareWholeRun(output, report, run); error != 0) return error;
    ListRef list;
    list.bindToItem(chosen.isEmpty() ? getCurrentListRef() : chosen);
    if (!list.isValid()) return kNotAList;
    std::unique_ptr<SearchSpec> search;
    if (askSearch) {
        if (const int16_t asked = askForSearch(search); asked != 0) return asked;
    }
    std::vector<int32_t> rows;
    if (!run.sortFields.empty()) {
        ListSortOrder order =
            ListSortOrder::fromSortFields(dataClient().server().nationalOrder(), *list.list(), run.sortFields);
        if (const ErrorCode error = list.list()->sortIndex(order, rows, true); error != ErrorCode::None)
            return error == ErrorCode::UserBreak ? kUserBreak : static_cast<int16_t>(error);
        // The sorted numbers start at element 1.
        if (!rows.empty()) rows.erase(rows.begin());
    } else {
        for (int32_t row = 1; row <= list.rowCount(); ++row) rows.push_back(row);
    }
    size_t next = 0;
    return printEveryRecord(output, report, [&](bool first) {
        if (first) next = 0;
        // A line that went meanwhile is passed over.
        if (next >= rows.size()) return DataFileError::EndOfRecords;
        const int32_t row = rows[next++];
        if (row > list.rowCount()) return DataFileError::RecordNotFound;
        (void)list.loadRowToItems(nullptr, row);
        // The search takes the lines whose values it accepts, as it takes records.
        if (search && !search->matchesRecord(currentRecordContext())) return DataFileError::RecordNotFound;
        return DataFileError::None;
    });
}

int16_t printChosenWholeReport(OutputRuntime& output, const ClassRef& report, const ReportChoices& choices,
                               const ItemRef& fallback, bool askSearch) {
    return choices.printFromList ? printWholeReportFromList(output, report, choices.mainList, askSearch)
                                 : printWholeReport(output, report, choices.mainFile, fallback, askSearch);
}

}  // namespace report_run
}  // namespace pardo
