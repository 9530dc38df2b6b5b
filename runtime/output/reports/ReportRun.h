#pragma once

#include <cstdint>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/output/reports/ReportInstance.h"

namespace pardo {

class OutputRuntime;
struct ReportChoices;
struct ReportSettings;

/// What a run takes from a report class's stored settings: margins, record spacing and repetition, labels and the
/// sort levels with their options.
ReportRunSettings runSettingsOf(const ReportSettings& stored);

/// The steps of a report run on the run's output: start, a record at a time, end; and a whole run over the records
/// of a file class. A started report is the current print job until it ends.
namespace report_run {

constexpr int16_t kNoReport = 8154;
constexpr int16_t kNoMainFile = 8156;
constexpr int16_t kNotAFileClass = 8157;
constexpr int16_t kNotAList = 8184;

/// Closes the current job, then opens a report of the class on `code` as the current job. The error of a report
/// that cannot start (and 8154 for no class); one that has a message has been shown.
int16_t startReport(OutputRuntime& output, const ClassRef& report, DestinationCode code);
/// Prints the record that the report's fields now show; false without a current report, or once it is cancelled
/// (the job is then closed).
bool printReportRecord(OutputRuntime& output);
/// Prints the totals and ends the current report; false when none runs, it had been cancelled or its output could
/// not be finished.
bool endReportJob(OutputRuntime& output);
/// The report over every record of its main file, sorted by its sort levels, on the current destination: 0, a
/// user break (3) or an error. The main file is `chosen`, else the report's own, else `fallback`. With `askSearch`
/// the search prompt chooses the records first: all of them or those of the current search; any other answer ends
/// the run with it.
int16_t printWholeReport(OutputRuntime& output, const ClassRef& report, const ItemRef& chosen, const ItemRef& fallback,
                         bool askSearch = false);
/// The same over the lines of a list, `chosen` or else the default list, each loaded into the list's variables in
/// the order of the sort levels; 8184 when the item is no list. A search chooses records of files, not lines: the
/// prompt that `askSearch` runs can only end the run.
int16_t printWholeReportFromList(OutputRuntime& output, const ClassRef& report, const ItemRef& chosen,
                                 bool askSearch = false);
/// The whole report over what the report commands chose: the main list's lines while reports print from a list,
/// else the records of the chosen main file, the report's own or `fallback`.
int16_t printChosenWholeReport(OutputRuntime& output, const ClassRef& report, const ReportChoices& choices,
                               const ItemRef& fallback, bool askSearch = false);

}  // namespace report_run

}  // namespace pardo
