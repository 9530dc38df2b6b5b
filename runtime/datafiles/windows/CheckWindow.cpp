/*
 * Lists the slots of one data file that have a matching library class and runs a chosen
 * maintenance action on the selected ones. Each line carries its slot number as datum, so the
 * selection alone leads back to the slots. Accepting the window goes through runAction(), which
 * locks the file, collects the slots, asks the user and passes the work to changeDefinitions(),
 * convertOlderLayout() or check(). Their result travels back to handleAction(), which hands it to
 * showIfFailure(). The first two also refill the list, because the marks depend on what they have
 * just changed.
 */
#include "runtime/datafiles/windows/CheckWindow.h"

#include <array>
#include <string>

#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/commands/SlotDefinitions.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileLock.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/windows/MaintenanceReportWindow.h"
#include "runtime/datafiles/windows/MaintenanceWork.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/AppDialogs.h"

namespace pardo {
namespace {

const BuiltInWindowRow kCheckRow{.windowId = CheckWindow::kWindowId,
                                 .templateId = CheckWindow::kWindowId,
                                 .opener = OpenerRule::OnePerProcess,
                                 .owner = OwnerRule::None};

constexpr std::array<int32_t, 5> kActions = {CheckWindow::kStoreDefinitions, CheckWindow::kReorganise,
                                             CheckWindow::kReorganiseAndMove, CheckWindow::kConvertOlderLayout,
                                             CheckWindow::kCheck};
constexpr std::array<int32_t, 5> kCheckBoxes = {CheckWindow::kConvertPictures, CheckWindow::kStructure,
                                                CheckWindow::kRecords, CheckWindow::kIndexes, CheckWindow::kRepair};
/// The controls that only the check needs.
constexpr std::array<int32_t, 6> kCheckControls = {CheckWindow::kStructure,  CheckWindow::kRecords,
                                                   CheckWindow::kIndexes,    CheckWindow::kRepair,
                                                   CheckWindow::kShowReport, CheckWindow::kQuickCheck};

constexpr TextId kCheckTitle{12500};
constexpr int32_t kNothingSelected = 12502;
constexpr int32_t kDirectoriesSound = 12534;
/// The questions: an outer text that takes an inner one, which takes the number of classes.
constexpr TextId kGoOn{12520};
constexpr TextId kStartTheCheck{12533};
constexpr TextId kWillReorganise{12521};
constexpr TextId kWillMove{12522};
constexpr TextId kWillConvert{12529};
constexpr TextId kWillCheck{12527};
constexpr TextId kWillCheckAndRepair{12528};
constexpr TextId kWillCheckStructure{12530};
constexpr TextId kWillRepairStructure{12531};
/// The working messages.
constexpr TextId kStoringDefinitions{12546};
constexpr TextId kReorganisingText{12541};
constexpr TextId kMoving{12542};
constexpr TextId kConverting{12549};
constexpr TextId kConvertingClass{12020};
constexpr TextId kChecking{12547};
constexpr TextId kCheckingAndRepairing{12548};

/// A line's name starts after the two columns of its marks.
constexpr size_t kMarkColumns = 2;
// The number from takeDataFileError() is also the number of the alert: 99 would pass silently, 100
// would show alert 100.
constexpr int32_t kFirstShownError = 100;

/// The marks of a slot's line, from what its class needs.
std::string marksOf(const ChangeAnalysis& analysis) {
    // "*" and "@" exclude each other, so there are at most two marks and the resize only pads. A
    // class to reorganise that also has the older layout gives "*+", one with only the older
    // layout gives "+ ", and one that needs nothing gives two spaces.
    std::string marks;
    if (analysis.level != ChangeLevel::None)
        marks += '*';
    else if (analysis.needsRewrite)
        marks += '@';
    if (analysis.hasOlderLayout) marks += '+';
    marks.resize(kMarkColumns, ' ');
    return marks;
}

/// The level to which the first three actions change a class's definitions.
ChangeLevel levelOf(int32_t action) {
    switch (action) {
        case CheckWindow::kStoreDefinitions: return ChangeLevel::DefinitionsOnly;
        case CheckWindow::kReorganise: return ChangeLevel::Reorganise;
        // Only kReorganiseAndMove gets here, since runAction() sends the conversion and the check
        // elsewhere. A new action that changes definitions needs its own case, or it would move
        // records.
        default: return ChangeLevel::Move;
    }
}

TextId workingTextOf(int32_t action) {
    switch (action) {
        case CheckWindow::kStoreDefinitions: return kStoringDefinitions;
        case CheckWindow::kReorganise: return kReorganisingText;
        default: return kMoving;
    }
}

// Called with every result of runAction(), success included, so the threshold decides whether the
// user sees anything.
void showIfFailure(DataFileError error) {
    const auto shown = static_cast<int32_t>(takeDataFileError(error));
    if (shown >= kFirstShownError) alertMessage(shown);
}

}  // namespace

// Maintenance begins and ends with the life of the window object, so the two calls stay paired
// however the window is closed.
CheckWindow::CheckWindow(const BuiltInWindowRow& row, Library* library, DataFileHandle* file)
    : BuiltInWindow(row, library), m_file(file) {
    maintenanceBegins();
}

CheckWindow::~CheckWindow() {
    maintenanceEnds();
}

int16_t CheckWindow::openCheckWindow() {
    // The order of the tests matters: a current data file that refuses changes gets its alert even
    // when the window is already open. An open window comes to the front as it is and keeps the
    // file it was constructed with. The result is 0 when the opening was only postponed, and 1109
    // when no window could be made.
    DataFileHandle* file = currentDataFile();
    if (!file) {
        postAfterOpeningDataFile(kWindowId);
        return 0;
    }
    if (dataFileIsReadOnly(*file)) {
        alertMessage(kRefusesChangesAlert);
        return kRefusesChangesAlert;
    }
    if (CheckWindow* window = shown()) {
        if (NativeWindow* native = window->nativeWindow()) native->bringToFront(true);
        return 0;
    }
    constexpr int16_t kNoWindow = 1109;
    return openWindow<CheckWindow>(kCheckRow, nullptr, file) ? 0 : kNoWindow;
}

CheckWindow* CheckWindow::shown() {
    return find<CheckWindow>(kWindowId);
}

ListField* CheckWindow::slotList() const {
    // Null when the control is missing or is not a list; the callers here test for that.
    return dynamic_cast<ListField*>(findChild(kList));
}

void CheckWindow::build() {
    if (NativeWindow* native = nativeWindow())
        native->setTitle(fillText(kCheckTitle, dataFileSegmentName(*m_file, 1, false).view()).view());
    // The button is set before updateControls(), which reads it to choose the visible controls.
    // The three check boxes are set now although they stay hidden until kCheck is chosen.
    checkButton(kActions, kReorganise);
    for (const int32_t box : {kStructure, kRecords, kIndexes}) setChecked(box, true);
    // Must come before fill(), which may select several lines.
    if (ListField* list = slotList()) list->setSeveralSelectable(true);
    updateControls();
    fill();
}

void CheckWindow::fill() {
    ListField* list = slotList();
    if (!list) return;
    list->setUpdateMode(false);
    list->clear();
    // The loop has no step of its own: dataFileNextSlot() moves the slot on and ends the loop.
    for (uint32_t slot = 0; dataFileNextSlot(*m_file, slot);) {
        const CountedString name = dataFileSlotName(*m_file, slot);
        // A slot without a library class gets no line, so none of the actions on selected lines
        // can reach it.
        if (!findLibraryClassForSlot(name.view())) continue;
        ChangeAnalysis analysis;
        // A slot whose analysis fails is still listed, with blank marks and unselected, so the
        // user can pick it, for instance for a check.
        const bool analysed = analyseSlotDefinitions(*m_file, slot, analysis) == DataFileError::None;
        const std::string marks = analysed ? marksOf(analysis) : std::string(kMarkColumns, ' ');
        const int32_t line = list->insertLine(0, marks + std::string(name.view()), static_cast<int32_t>(slot));
        // Only a "*" line starts selected. A class with just "@" or "+" waits for the user to
        // choose it.
        if (analysed && analysis.level != ChangeLevel::None) list->selectLine(line, true);
    }
    list->setUpdateMode(true);
}

void CheckWindow::updateControls() {
    const int32_t action = checkedButton(kActions);
    // With kReorganise chosen, the picture box shows and the six check controls are hidden; with
    // kCheck it is the reverse; with kStoreDefinitions all seven are hidden.
    showControl(kConvertPictures, action == kReorganise || action == kReorganiseAndMove);
    for (const int32_t id : kCheckControls) showControl(id, action == kCheck);
}

void CheckWindow::activationChanged(bool active) {
    if (AppDialogs* dialogs = appDialogs(); dialogs && active) dialogs->setModeFlag(true, false);
}

void CheckWindow::notify(int32_t code, int32_t a, int32_t b) {
    // The base class still receives the code after closeWindow(), so this relies on the object
    // outliving that call.
    if (endsMaintenanceWindow(code, a)) closeWindow();
    BuiltInWindow::notify(code, a, b);
}

bool CheckWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.accepts()) {
        showIfFailure(runAction());
        return true;
    }
    if (action.isClickOn(kShowReport)) {
        (void)MaintenanceReportWindow::openReport();
        return true;
    }
    if (action.isClickOn(kQuickCheck)) {
        quickCheck();
        return true;
    }
    // The action buttons form one group in which one is chosen, so they are handled together; the
    // check boxes below are independent and are matched one by one.
    if (takeButtonClick(action, kActions)) return true;
    for (const int32_t box : kCheckBoxes) {
        if (!action.isClickOn(box)) continue;
        checkBoxClicked(box);
        return true;
    }
    return false;
}

void CheckWindow::quickCheck() {
    const DataFileError found = dataFileCheckDirectories(*m_file);
    // Declined is not treated as a failure here: it opens the report instead of raising an alert.
    if (found == DataFileError::Declined) {
        (void)MaintenanceReportWindow::openReport();
    } else if (found == DataFileError::None) {
        alertMessage(kDirectoriesSound);
    } else {
        showIfFailure(found);
    }
}

std::vector<uint32_t> CheckWindow::takeSelectedSlots(int32_t action) {
    std::vector<uint32_t> slots;
    ListField* list = slotList();
    // Lines count from 1. Without a list the loop does not start and the result is empty, which
    // runAction() handles as nothing selected.
    for (int32_t line = 1; list && line <= list->lineCount(); ++line) {
        if (!list->isLineSelected(line)) continue;
        const auto slot = static_cast<uint32_t>(list->getLineDatum(line));
        // Done before the analysis, so a slot that is then dropped from a conversion has been
        // detached as well.
        detachSlot(*m_file, slot);
        if (action == kConvertOlderLayout) {
            ChangeAnalysis analysis;
            // If slots 3, 7 and 9 are selected and only 7 has the older layout, the result is {7}
            // and the other two lines lose their selection. A failed analysis drops a slot in the
            // same way.
            if (analyseSlotDefinitions(*m_file, slot, analysis) != DataFileError::None || !analysis.hasOlderLayout) {
                list->selectLine(line, false);
                continue;
            }
        }
        slots.push_back(slot);
    }
    return slots;
}

// The count is put into the inner text first, and the result into the outer one. Checking 3 slots
// without repair fills kWillCheck with "3" and wraps it in kStartTheCheck; with repair it is
// kWillCheckAndRepair inside kGoOn. Storing definitions goes ahead without a question.
bool CheckWindow::confirmed(int32_t action, size_t slots) const {
    if (action == kStoreDefinitions) return true;
    const bool repair = isChecked(kRepair);
    TextId inner = kWillReorganise;
    switch (action) {
        case kReorganiseAndMove: inner = kWillMove; break;
        case kConvertOlderLayout: inner = kWillConvert; break;
        case kCheck:
            // A check has no slots when only the structure is covered, either because nothing was
            // selected or because runAction() emptied the list.
            if (slots == 0)
                inner = repair ? kWillRepairStructure : kWillCheckStructure;
            else
                inner = repair ? kWillCheckAndRepair : kWillCheck;
            break;
        default: break;
    }
    const TextId outer = action == kCheck && !repair ? kStartTheCheck : kGoOn;
    const std::string question = filledWith(inner, {std::to_string(slots)});
    return askYesNo(0, fillText(outer, question).view());
}

// None also stands for a refusal by the user and for cases already answered by a beep or an alert,
// so handleAction() does not report them twice. Other errors are returned for it to show.
DataFileError CheckWindow::runAction() {
    const int32_t action = checkedButton(kActions);
    if (action == 0) {
        beep();
        return DataFileError::None;
    }
    // The lock object lives until the method returns, so it spans collecting the slots, the
    // question and the work itself.
    DataFileLock lock;
    if (lock.lock(m_file) != DataFileError::None) {
        alertMessage(kFileInUseAlert);
        return DataFileError::None;
    }
    std::vector<uint32_t> slots = takeSelectedSlots(action);
    // Only a check of the structure can run without a selected class.
    if (slots.empty() && !(action == kCheck && isChecked(kStructure))) {
        alertMessage(kNothingSelected);
        return DataFileError::None;
    }
    if (action == kCheck && !isChecked(kRecords) && !isChecked(kIndexes)) {
        if (!isChecked(kStructure)) {
            beep();
            return DataFileError::None;
        }
        // Without records and indexes the selection has no use. With 4 lines selected and only
        // kStructure checked, the count drops from 4 to 0, so the question and the check both deal
        // with the structure alone.
        slots.clear();
    }
    if (!confirmed(action, slots.size())) return DataFileError::None;
    // Created after the question, so the wait cursor does not cover the time the user takes to
    // answer.
    const WaitCursor waiting;
    switch (action) {
        case kConvertOlderLayout: return convertOlderLayout(slots);
        case kCheck: return check(slots);
        default: return changeDefinitions(action, slots);
    }
}

// The first error ends the loop; the slots before it have been handled already and nothing here
// undoes them.
DataFileError CheckWindow::changeDefinitions(int32_t action, const std::vector<uint32_t>& slots) {
    DataFileError result = DataFileError::None;
    {
        const Working working(workingTextOf(action));
        // Read for all three actions, including kStoreDefinitions, for which updateControls()
        // hides the box.
        const bool pictures = isChecked(kConvertPictures);
        for (const uint32_t slot : slots) {
            result = changeSlotDefinitions(*m_file, slot, levelOf(action), pictures);
            if (result != DataFileError::None) break;
        }
    }
    // Runs after the block has ended the working message, and after a failure too, since earlier
    // slots may need other marks by now. Refilling also replaces the user's selection with the
    // default one.
    fill();
    return result;
}

// Follows the pattern of changeDefinitions(): stop at the first error, end the working message,
// then refill. The slots come from takeSelectedSlots(), which has kept only those in the older
// layout.
DataFileError CheckWindow::convertOlderLayout(const std::vector<uint32_t>& slots) {
    DataFileError result = DataFileError::None;
    {
        const Working working(kConverting);
        for (const uint32_t slot : slots) {
            setProgressText(kConverting, kConvertingClass, dataFileSlotName(*m_file, slot).view());
            result = takeDataFileError(dataFileConvertOlderLayout(*m_file, slot));
            if (result != DataFileError::None) break;
        }
    }
    fill();
    return result;
}

// The report window opens before the work starts, so its listener is in place when the check adds
// entries. An empty slot list leaves only the structure to check. The class list is not refilled
// afterwards, so the selection stays.
DataFileError CheckWindow::check(const std::vector<uint32_t>& slots) {
    (void)MaintenanceReportWindow::openReport();
    const bool repair = isChecked(kRepair);
    const Working working(repair ? kCheckingAndRepairing : kChecking);
    const CheckRequest request{.slots = slots,
                               .structure = isChecked(kStructure),
                               .records = isChecked(kRecords),
                               .indexes = isChecked(kIndexes),
                               .repair = repair};
    const DataFileError checked = dataFileCheck(*m_file, request);
    // Declined is turned into None so that no alert follows; the report window is already open at
    // this point.
    return checked == DataFileError::Declined ? DataFileError::None : checked;
}

}  // namespace pardo
