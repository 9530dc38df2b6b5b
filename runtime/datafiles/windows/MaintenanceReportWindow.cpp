/*
 * Shows the entries of the shared maintenance report and lets the user repair, delete, clear or
 * print them. The report owns the data and the list only mirrors it: line n shows entry n - 1.
 * While the window exists, the report's listener calls showRow() for single changes, and fill()
 * rebuilds the list whenever the two may have drifted apart. A small service class at the end
 * gives other code the same window and printing through an interface.
 */
#include "runtime/datafiles/windows/MaintenanceReportWindow.h"

#include <string>
#include <vector>

#include "runtime/datafiles/context/DataFileLock.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/maintenance/MaintenanceReport.h"
#include "runtime/datafiles/windows/MaintenanceWork.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/output/listings/ClassListings.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo {
namespace {

const BuiltInWindowRow kReportRow{.windowId = MaintenanceReportWindow::kWindowId,
                                  .templateId = MaintenanceReportWindow::kWindowId,
                                  .opener = OpenerRule::OnePerProcess,
                                  .owner = OwnerRule::None};

constexpr int32_t kNothingOpenAlert = 12506;
constexpr int32_t kProblemsLeftAlert = 12507;
constexpr int32_t kAllRepairedAlert = 12508;
constexpr TextId kConfirmText{12520};
/// The working message while the report's open problems are repaired.
constexpr TextId kRepairingText{16851};
constexpr TextId kRepairWhatText{12532};
constexpr TextId kReportTitle{12600};

// Walks the open contexts, starting from null and ending at null. It is called before a repair to
// find the work, and again afterwards to see what is left.
std::vector<DataFileHandle*> filesWithOpenProblems() {
    std::vector<DataFileHandle*> files;
    for (DataFileHandle* file = nextGlobalContext(nullptr); file; file = nextGlobalContext(file))
        if (!dataFileHasNoOpenProblems(*file)) files.push_back(file);
    return files;
}

/// Repairs the data files in turn under the working message: the alert of what ended the work early, or 0.
int32_t repairEach(const std::vector<DataFileHandle*>& files) {
    const Working working(kRepairingText);
    for (DataFileHandle* file : files) {
        // Declared inside the loop, so each file has its own lock, which ends before the next
        // file's turn.
        DataFileLock lock;
        if (lock.lock(file) != DataFileError::None) return kFileInUseAlert;
        const DataFileError repaired = dataFileRepairFromReport(*file);
        // Declined does not stop the run, and the remaining files still get their turn. Any other
        // error, like a failed lock, ends it and leaves the later files unrepaired.
        if (repaired != DataFileError::None && repaired != DataFileError::Declined)
            return static_cast<int32_t>(takeDataFileError(repaired));
    }
    return 0;
}

}  // namespace

MaintenanceReportWindow::MaintenanceReportWindow(const BuiltInWindowRow& row, Library* library)
    : BuiltInWindow(row, library) {}

MaintenanceReportWindow::~MaintenanceReportWindow() {
    // The listener holds a pointer to this window, so it has to be removed before the object is
    // gone; a later report entry would otherwise call into freed memory.
    maintenanceReport().setListener({});
}

MaintenanceReportWindow* MaintenanceReportWindow::openReport() {
    return openWindow<MaintenanceReportWindow>(kReportRow, nullptr);
}

MaintenanceReportWindow* MaintenanceReportWindow::shown() {
    return find<MaintenanceReportWindow>(kWindowId);
}

void MaintenanceReportWindow::build() {
    constexpr int kReportPlacement = 10;
    if (NativeWindow* native = nativeWindow()) native->placeByCode(kReportPlacement);
    if (auto* list = dynamic_cast<ListField*>(&control(kList))) list->setSeveralSelectable(true);
    // The existing entries are listed before the listener is set, so the next new row is exactly
    // one past the last line, as showRow() expects for adding.
    fill();
    maintenanceReport().setListener([this](size_t row) { showRow(row); });
}

void MaintenanceReportWindow::showRow(size_t row) {
    auto* list = dynamic_cast<ListField*>(&control(kList));
    const std::vector<MaintenanceReportEntry>& entries = maintenanceReport().entries();
    // Rows count from 1 and entries from 0. Row 0 or a row past the last entry cannot be shown
    // alone, so the whole list is rebuilt.
    if (!list || row == 0 || row > entries.size()) return fill();
    const auto line = static_cast<int32_t>(row);
    const std::string text(entries[row - 1].text().view());
    if (line <= list->lineCount()) {
        (void)list->setLine(line, text, 0);
    } else if (line == list->lineCount() + 1) {
        (void)list->insertLine(0, text);
    } else {
        return fill();
    }
    list->setCurrentLine(line);
}

void MaintenanceReportWindow::deleteSelectedRows() {
    auto* list = dynamic_cast<ListField*>(&control(kList));
    if (!list) return;
    // Each deletion shows the report again: the rows are taken first, and go from the last one up.
    std::vector<size_t> rows;
    for (int32_t line = list->lineCount(); line >= 1; --line)
        if (list->isLineSelected(line)) rows.push_back(static_cast<size_t>(line));
    // With rows 2 and 5 selected out of 6, deleting 5 first leaves 2 where it was. Deleting 2
    // first would make 5 mean the former row 6.
    for (const size_t row : rows) maintenanceReport().deleteRow(row);
}

void MaintenanceReportWindow::offerEditCommands() {
    constexpr int32_t kCut = 2;
    constexpr int32_t kDelete = 5;
    constexpr int32_t kSelectAll = 6;
    EditMenuState& state = editMenuState();
    // All commands are switched off first, so nothing enabled for an earlier focus remains in the
    // menu.
    state.setAll(false);
    for (const int32_t command : {kCut, kDelete, kSelectAll}) state.setEnabled(command, true);
    updateEditMenu(state);
}

// True means that the event was used up. Cut and Clear do the same thing: the rows leave the
// report, and nothing here copies their text. Other codes, and events that are not UiEvents, go on
// to the rest of handleAction().
bool MaintenanceReportWindow::takeEditEvent(const Event& event) {
    const auto* ui = dynamic_cast<const UiEvent*>(&event);
    if (!ui) return false;
    switch (ui->code()) {
        case kUiCut:
        case kUiClear: deleteSelectedRows(); return true;
        case kUiMenuOpening: offerEditCommands(); return true;
        default: return false;
    }
}

// Touches only the list, never the report, so it can be called at any time to bring the two in
// step.
void MaintenanceReportWindow::fill() {
    auto* list = dynamic_cast<ListField*>(&control(kList));
    if (!list) return;
    list->clear();
    int32_t line = 0;
    for (const MaintenanceReportEntry& entry : maintenanceReport().entries())
        (void)list->insertLine(++line, entry.text().view());
}

// The files are collected before the question, so the user is asked only when there is something
// to repair.
void MaintenanceReportWindow::repairOpenProblems() {
    const std::vector<DataFileHandle*> files = filesWithOpenProblems();
    if (files.empty()) return alertMessage(kNothingOpenAlert);
    if (!askYesNo(0, fillText(kConfirmText, resourceText(kRepairWhatText)).view())) return;
    // An early stop has its own alert, and the summary below still follows. If the second of three
    // files cannot be locked, kFileInUseAlert comes first and then kProblemsLeftAlert, as that
    // file still has open problems.
    if (const int32_t stopped = repairEach(files)) alertMessage(stopped);
    fill();
    // Counts again instead of relying on the result of repairEach(), which is also 0 when a file
    // was declined.
    alertMessage(filesWithOpenProblems().empty() ? kAllRepairedAlert : kProblemsLeftAlert);
}

bool MaintenanceReportWindow::handleAction(const WindowAction& action, Event& event, EventSlot& /*slot*/) {
    // Tested first because edit commands are recognised by the event and not by the action.
    if (takeEditEvent(event)) return true;
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.isClickOn(kRepair)) {
        repairOpenProblems();
        return true;
    }
    if (action.isClickOn(kClear)) {
        maintenanceReport().clearReport();
        fill();
        return true;
    }
    if (action.isClickOn(kPrint)) {
        // Goes through the installed service, the same way in as for the maintenance commands.
        maintenanceWindows().printReport();
        return true;
    }
    return false;
}

void MaintenanceReportWindows::openReportWindow() {
    (void)MaintenanceReportWindow::openReport();
}

void MaintenanceReportWindows::closeReportWindow() {
    // Does nothing when no report window is open.
    if (MaintenanceReportWindow* window = MaintenanceReportWindow::shown()) window->closeWindow();
}

// Prints from the report's entries and not from the list, so it works without an open window. When
// no output runtime is installed it only beeps.
void MaintenanceReportWindows::printReport() {
    OutputRuntime* output = OutputRuntime::installed();
    if (!output) return beep();
    std::vector<std::string> lines;
    for (const MaintenanceReportEntry& entry : maintenanceReport().entries()) lines.emplace_back(entry.text().view());
    const WaitCursor waiting;
    (void)listListLines(*output, output->destinations().settings().code, kReportTitle, {}, lines);
}

}  // namespace pardo
