// A report document's report run into its frame's output view over 100,000 records of a real data file, against the
// same report run to a screen job by the working copy alone.

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/windows/BenchLibrary.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/EditorParts.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/windows/ReportWindow.h"
#include "runtime/shell/events/EventQueue.h"

namespace {

using namespace pardo;

constexpr int kRecords = 100'000;
constexpr int kTurns = 4;
constexpr int kDeskWidth = 1280;
constexpr int kDeskHeight = 1024;
// Printed for comparison only; the exit code does not depend on it.
constexpr double kAllowedRatio = 1.1;
// The numbers follow the order of the fields in kLibraryText, name first and age second, so both
// have to change together.
enum PersonField : int16_t { kName = 1, kAge };

constexpr std::string_view kLibraryText =
    "class 1 People\n"
    "    field name (Character 10)\n"
    "    field age (Number 0 dp)\n"
    "class 3 #REPORT\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 1 0 -1 1000 data People.name\n"
    "    item 0 1 1000 -1 1000 data People.age\n";

/// The application's current data file.
class CurrentDataFile : public ApplicationLayer {
public:
    DataFileHandle* currentDataFile() override { return handle; }
    // Null until main opens the data file, which writes the handle straight into this member. From
    // then on currentDataFile gives it to whoever asks the registered layer.
    DataFileHandle* handle = nullptr;
};

/// Nothing reaches a destination but the screen, which keeps its pages in a spool; the user never breaks.
class QuietHost final : public DestinationHost {
public:
    OutputError printJobLine(std::string_view /*text*/) override { return OutputError::None; }
    void queueClipboardText(std::string /*text*/) override {}
    OutputError handToFeatureTarget(std::string_view /*text*/) override { return OutputError::None; }
    bool isDdeConnected() override { return false; }
    bool receiveDdeData(std::string& /*data*/) override { return false; }
    bool sendDdeTransaction(std::string_view /*item*/, std::string_view /*data*/) override { return false; }
    bool checkUserBreak() override { return false; }
    void showError(OutputError /*error*/) override {}
};

template <class Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes p000000 with age 0 up to p099999 with age 99999; the seven characters fit the name field
// of 10. All inserts belong to one operation that is ended after the last, and the first failed
// insert stops the work.
bool writePeople(ItemRef people) {
    RecordContext& context = currentRecordContext();
    Value value;
    for (int n = 0; n < kRecords; ++n) {
        // Empties the record before its two fields are set, so each insert starts from a blank
        // one.
        context.clearRecord(people);
        value.setText(fmt::format("p{:06}", n));
        context.setItemValue({people.scope(), people.groupCode(), kName}, value);
        value.setNumber(n, 0);
        context.setItemValue({people.scope(), people.groupCode(), kAge}, value);
        if (context.writeRecord(Write::Insert, people, Wait::Yes) != DataFileError::None) return false;
    }
    return context.endOperation(true) == DataFileError::None;
}

// Adds a "#QUERY" class to the working copy, with one line for each of the two fields. This has to
// happen while main still owns the copy, before the frame takes it over.
void addQuery(TempLibraryFile& copy, ItemRef people) {
    ClassNumber number = 0;
    (void)copy.createClass("#QUERY", LibraryClassKind::RowTable, number);
    RowTableSource table(copy, number);
    for (const int16_t field : {kName, kAge}) {
        table.setCurrentRow(RowTableSource::kNoLine);
        // The line is inserted first and named afterwards, because setName has no line argument
        // and works on the one just inserted. Clearing the current row beforehand keeps the
        // insertion from depending on the line of the previous pass.
        table.insertRow(row_line::kField);
        table.setName({people.scope(), people.groupCode(), field});
    }
    table.addListedName(people.groupCode());
    table.writeSettings({.number = static_cast<double>(kRecords)});
    table.notifyOwner(true);
}

// Only the command is timed. The reports and screen jobs it leaves are cleared afterwards, so
// pages of earlier runs do not pile up and burden later ones.
[[gnu::noinline]] double runInFrame(ClassEditorFrame& frame, OutputRuntime& output) {
    const double seconds = secondsOf([&] { frame.doCommand(editor_view::kRunAgainToOutput, 0, 0); });
    frame.outputPart()->closeOtherReports();
    output.jobs().deleteJobsOn(DestinationCode::Screen);
    return seconds;
}

// Runs the document that the frame itself holds, so both sides use the same report, query and
// records. The screen job is deleted outside the timing here as well.
[[gnu::noinline]] double runAlone(TempLibraryFile& document, OutputRuntime& output) {
    const double seconds =
        secondsOf([&] { (void)document.runReport(output, {.destination = DestinationCode::Screen}); });
    output.jobs().deleteJobsOn(DestinationCode::Screen);
    return seconds;
}

}  // namespace

int main() {
    if (!openBenchDesk("report-run-bench", kDeskWidth, kDeskHeight)) return 1;
    ControlFieldFactory fields;
    Service<FieldFactory>::Scope fieldsScope(fields);
    BenchLibrary made("report-run-bench.lbs", kLibraryText);
    if (!made.ready()) return 1;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "report-run-bench.df1";
    // A file left by an interrupted run would get in the way of createDataFile. Removing a file
    // that does not exist is not an error.
    std::filesystem::remove(data);
    CurrentDataFile application;
    // Registered while the handle is still null; the layer reads the member on each call, so the
    // handle opened below is seen without registering again.
    Service<ApplicationLayer>::Scope applicationScope(application);
    if (createDataFile(data.native()) != DataFileError::None ||
        openDataFile(application.handle, data.native()) != DataFileError::None) {
        fmt::print("the data file cannot be made\n");
        return 1;
    }
    (void)made.library().close();
    auto copy = std::make_unique<TempLibraryFile>(dataClient());
    // Opens the file that BenchLibrary made under the same name in the temporary folder. The
    // library was closed just before, so the copy is not taken from a file still in use.
    if (copy->openCopy(std::filesystem::temp_directory_path() / "report-run-bench.lbs") != DataFileError::None) {
        fmt::print("the working copy cannot be made\n");
        return 1;
    }
    registerFileClasses(*copy);
    const auto people = copy->findClass("People", {});
    // The class is registered first, because its record number in the data file is needed to refer
    // to its records. The reference holds a plain pointer to the copy and is used only before the
    // copy is handed to the frame.
    const ItemRef records{{copy.get(), 0, 0}, static_cast<int32_t>(copy->fileClassRecord(people->number)), 0};
    if (!writePeople(records)) {
        fmt::print("the records cannot be written\n");
        return 1;
    }
    addQuery(*copy, records);

    QuietHost host;
    // The host is declared before the output runtime that is built on it, and the screen device
    // after it, so destruction runs from the device back to the host.
    OutputRuntime output(host, nullptr, false);
    OutputRuntime::Scope outputScope(output);
    ScreenDevice screen(output);
    output.setScreenDevice(&screen);
    ClassEditorFrame* frame = nullptr;
    // Ownership of the copy passes to the frame and the local pointer is empty afterwards, so the
    // document is reached through frame->document() from here on. Any result but 0 means that no
    // frame was opened.
    if (ClassEditorFrame::openOn(std::move(copy), false, &frame) != 0) {
        fmt::print("the frame cannot be opened\n");
        return 1;
    }
    // Drops events left over from opening the frame, so that none of them waits in the queue when
    // the timed runs begin.
    mainEventQueue().clear();
    double ours = 0, theirs = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        // Each goes first in every other turn, so that neither finds the records warmer than the other.
        const bool frameFirst = turn % 2 == 0;
        const double first = frameFirst ? runInFrame(*frame, output) : runAlone(frame->document(), output);
        const double second = frameFirst ? runAlone(frame->document(), output) : runInFrame(*frame, output);
        // Sorts the two times back to their sides: in turn 0 the first belongs to the frame, in
        // turn 1 the second does. Times are summed over the four turns instead of taking the best
        // one, so going first weighs equally on both sides.
        ours += frameFirst ? first : second;
        theirs += frameFirst ? second : first;
    }
    frame->nativeWindow()->closeWindow(true);
    (void)closeDataFile(*application.handle);
    // The frame is closed first, then the data file its report reads, and only then is the file
    // removed.
    std::filesystem::remove(data);
    fmt::print("{:<58}{:>12}{:>12}{:>8}\n", "", "frame (ms)", "alone (ms)", "ratio");
    // Sums of seconds become the mean milliseconds of one run: 6 seconds over 4 turns print as
    // 1500.0. The ratio needs no division by the turns, since both sums cover the same number.
    fmt::print("{:<58}{:>12.1f}{:>12.1f}{:>8.2f}  (at most {:.1f})\n",
               "report document of 100,000 records run to the output view", ours * 1000 / kTurns,
               theirs * 1000 / kTurns, ours / theirs, kAllowedRatio);
    return 0;
}
