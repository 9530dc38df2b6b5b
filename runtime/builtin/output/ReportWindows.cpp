/*
 * Chooses which of seven destinations reports go to and edits the page settings of those that have
 * them. OK in window 90 and the direct commands both go through setUpDestination, which runs the
 * destination's dialog first and closes the file or the port only once that is confirmed. Window
 * 90 keeps its choice in m_destination until finish passes it to reportOutput(), sets the method's
 * flag and closes. Window 94 works on its own: it unpacks one destination's settings word into its
 * controls and packs them again on OK.
 */
#include "runtime/builtin/output/ReportWindows.h"

#include <algorithm>
#include <array>
#include <string>

#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/MethodEngineLink.h"
#include "runtime/windows/ReportOutput.h"

namespace pardo {
namespace {

// Zero is success for the openers and for the set-up dialogs alike, so setUpDestination can
// compare a dialog's result with kDone directly.
constexpr int16_t kDone = 0;
constexpr int16_t kNotDone = 1;

/// The destination of each radio button 1 to 7, in button order.
constexpr std::array<int, 7> kButtonDestinations = {0, 1, 2, 3, 4, 7, 5};
// Paired by index with kButtonDestinations, so both arrays must keep the same order and length.
// The numbers must also stay consecutive, because destinationOf subtracts the first one and
// isDestinationButton tests only the two ends.
constexpr std::array<int32_t, 7> kDestinationButtons = {1, 2, 3, 4, 5, 6, 7};
constexpr TextId kSettingsButtonText{714};

// Destination 7 is found at index 5 and gives button 6; a destination without a button gives
// button 1.
int32_t buttonOf(int destination) {
    const auto found = std::ranges::find(kButtonDestinations, destination);
    return found == kButtonDestinations.end()
               ? kDestinationButtons.front()
               : kDestinationButtons[static_cast<size_t>(found - kButtonDestinations.begin())];
}

// The index is not checked here, so the caller must have passed the control through
// isDestinationButton. Button 7 gives index 6 and so destination 5.
int destinationOf(int32_t button) {
    return kButtonDestinations[static_cast<size_t>(button - kDestinationButtons.front())];
}

bool isDestinationButton(int32_t control) {
    return control >= kDestinationButtons.front() && control <= kDestinationButtons.back();
}

/// The file-name dialog of destination 2: 0 once the chosen file has opened.
int chooseOutputFile() {
    std::string name = reportOutput().outputFileName();
    const std::optional<int> result =
        runFileDialogUse(fileDialogSetup(FileDialogUse::OutputFile), name,
                         [](const std::string& path) { return reportOutput().openOutputFile(path); });
    // Only the presence of a result counts; the number inside it is not looked at.
    return result ? kDone : kNotDone;
}

/// The dialog that a destination needs before it is chosen; 0 when confirmed or when there is none.
int runSetUpDialog(int destination, WindowObject* window) {
    // A destination without a dialog counts as confirmed, so setUpDestination goes on to its
    // closing step.
    switch (destination) {
        case ReportOutput::kPrinter: return reportOutput().printerSetupDialog(window);
        case ReportOutput::kFile: return chooseOutputFile();
        case ReportOutput::kPort: return reportOutput().portSetupDialog(window);
        default: return kDone;
    }
}

/// Sets `destination` up and, once that is confirmed, closes the file and the port unless it is one of them, which
/// its set-up has just opened. A cancelled set-up leaves the current destination open and working.
bool setUpDestination(int destination, WindowObject* window) {
    if (runSetUpDialog(destination, window) != kDone) return false;
    // Choosing the file closes only the port, choosing the port closes only the file, and any
    // other destination closes both.
    for (const int text : {ReportOutput::kFile, ReportOutput::kPort})
        if (text != destination) reportOutput().closeReportDestination(text);
    return true;
}

const BuiltInWindowRow kDestinationRow{
    .windowId = ReportDestinationWindow::kWindowId, .templateId = 90, .opener = OpenerRule::OnePerProcess};
const BuiltInWindowRow kPageSettingsRow{
    .windowId = PageSettingsWindow::kWindowId, .templateId = 94, .opener = OpenerRule::OnePerProcess};

}  // namespace

// ---- Window 90 ----

ReportDestinationWindow::ReportDestinationWindow(const BuiltInWindowRow& row, Library* library)
    : BuiltInWindow(row, library) {}

void ReportDestinationWindow::build() {
    setControlText(kSettingsButton, resourceText(kSettingsButtonText));
    // Going through choose makes the radio group, m_destination and the settings button agree from
    // the start.
    choose(reportOutput().reportDestination());
}

// Changes only the window's own state. An unknown destination is replaced by the printer before it
// is kept, so finish cannot store a number that has no button.
void ReportDestinationWindow::choose(int destination) {
    const bool known = std::ranges::find(kButtonDestinations, destination) != kButtonDestinations.end();
    m_destination = known ? destination : ReportOutput::kPrinter;
    checkButton(kDestinationButtons, buttonOf(m_destination));
    showControl(kSettingsButton, ReportOutput::hasPageSettings(m_destination));
}

bool ReportDestinationWindow::setUp() {
    return setUpDestination(m_destination, this);
}

void ReportDestinationWindow::finish(bool accepted) {
    // Closing can take the activation away and lead back here through activationChanged. The first
    // call decides, and a later one must not change the flag or the destination.
    if (m_finished) return;
    m_finished = true;
    if (accepted) reportOutput().setReportDestination(m_destination);
    methodEngineLink().setCommandFlag(accepted);
    closeWindow();
}

bool ReportDestinationWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        finish(false);
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        // A cancelled set-up closes the window too: finish gets false, so the flag is cleared and
        // the current destination stays.
        finish(setUp());
        return true;
    }
    // Opens the settings of the destination selected here, which need not be the current one yet.
    if (action.isClickOn(kSettingsButton)) {
        (void)openPageSettings(m_destination);
        return true;
    }
    if (action.is(WindowAction::Kind::Click) && isDestinationButton(action.control)) {
        choose(destinationOf(action.control));
        return true;
    }
    return false;
}

// Window 94 takes the activation when the settings button opens it, so losing the activation does
// not finish this window while window 94 exists.
void ReportDestinationWindow::activationChanged(bool active) {
    if (active) {
        showSinglePopup(nativeWindow(), this);
        return;
    }
    // The window's own set-up dialogs take the activation while it waits for them.
    if (!m_finished && findWindowById(PageSettingsWindow::kWindowId) == nullptr) finish(m_accepted);
}

// ---- Window 94 ----

namespace {

enum PageControl : int32_t {
    kHasLines = 10,
    kLineOption = 11,
    kLines = 12,
    kHasWidth = 20,
    kWidth = 22,
    kLinesLabel = 912,
    kWidthLabel = 922,
};

// Layout of the settings word: lines in the low ten bits, the option in bit 10, the width from bit
// 16 up. 66 lines with the option and 80 characters make 0x500442. Zero lines or zero width means
// that the setting is off.
constexpr uint32_t kLinesMask = 0x3FF;
constexpr uint32_t kOptionBit = 0x400;
constexpr int kWidthShift = 16;
constexpr int32_t kDefaultLines = 66;
constexpr int32_t kDefaultWidth = 80;
/// The entries take three digits.
constexpr int32_t kLargestNumber = 999;

}  // namespace

PageSettingsWindow::PageSettingsWindow(const BuiltInWindowRow& row, Library* library, int destination)
    : BuiltInWindow(row, library), m_destination(destination) {}

void PageSettingsWindow::build() {
    placeAfterLabel(kLines);
    placeAfterLabel(kWidth);
    const uint32_t word = reportOutput().pageSettingsWord(m_destination);
    const uint32_t lines = word & kLinesMask;
    const uint32_t width = word >> kWidthShift;
    setChecked(kHasLines, lines != 0);
    setChecked(kLineOption, (word & kOptionBit) != 0);
    // The default is only a proposal for a setting that is off; it is stored only if its box is
    // ticked before OK.
    setControlText(kLines, std::to_string(lines != 0 ? lines : kDefaultLines));
    setChecked(kHasWidth, width != 0);
    setControlText(kWidth, std::to_string(width != 0 ? width : kDefaultWidth));
    // Comes last because it reads the boxes set above to decide which entries show.
    updateControls();
}

void PageSettingsWindow::updateControls() {
    const bool lines = isChecked(kHasLines);
    for (const int32_t id : {kLineOption, kLines, kLinesLabel}) showControl(id, lines);
    const bool width = isChecked(kHasWidth);
    for (const int32_t id : {kWidth, kWidthLabel}) showControl(id, width);
}

uint32_t PageSettingsWindow::typedWord() const {
    auto number = [&](int32_t id) {
        // A typed 1500 becomes 999 and a negative number 0. As 999 is below 1024, the line count
        // cannot run into the option bit.
        return static_cast<uint32_t>(std::clamp(controlNumber(id, 0), 0, kLargestNumber));
    };
    uint32_t word = isChecked(kHasLines) ? number(kLines) : 0;
    // The option is stored by its own box, whatever the lines box says, just as build reads it.
    if (isChecked(kLineOption)) word |= kOptionBit;
    if (isChecked(kHasWidth)) word |= number(kWidth) << kWidthShift;
    return word;
}

bool PageSettingsWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        reportOutput().setPageSettingsWord(m_destination, typedWord());
        closeWindow();
        return true;
    }
    if (action.isClickOn(kHasLines) || action.isClickOn(kHasWidth) || action.isClickOn(kLineOption)) {
        checkBoxClicked(action.control);
        return true;
    }
    return false;
}

// Losing the activation works like cancel: the typed numbers are dropped, since only OK stores
// them.
void PageSettingsWindow::activationChanged(bool active) {
    if (active)
        showSinglePopup(nativeWindow(), this);
    else
        closeWindow();
}

// ---- Openers ----

int16_t openReportDestinationWindow(Library* library) {
    return BuiltInWindow::openWindow<ReportDestinationWindow>(kDestinationRow, library) ? kDone : kNotDone;
}

int16_t openPageSettings(int destination) {
    if (!ReportOutput::hasPageSettings(destination)) return kNotDone;
    // A window 94 keeps the destination it was made for, so one that shows another destination
    // must close before the new one opens. Its unsaved entries are lost.
    if (auto* shown = BuiltInWindow::find<PageSettingsWindow>(PageSettingsWindow::kWindowId);
        shown && shown->destination() != destination)
        shown->closeWindow();
    return BuiltInWindow::openWindow<PageSettingsWindow>(kPageSettingsRow, nullptr, destination) ? kDone : kNotDone;
}

int16_t selectReportDestination(int32_t command) {
    constexpr int32_t kPageSettingsCommand = 28009;
    struct Choice {
        int32_t command;
        int destination;
    };
    // The commands do not follow the order of the radio buttons: the third command means
    // destination 7, the third button destination 2.
    constexpr Choice kChoices[] = {{28001, 0}, {28002, 1}, {28003, 7}, {28004, 2}, {28005, 3}, {28006, 4}, {28007, 5}};
    if (command == kPageSettingsCommand) {
        (void)openPageSettings(reportOutput().reportDestination());
        return kDone;
    }
    const auto choice = std::ranges::find(kChoices, command, &Choice::command);
    // A number that is not in the table, such as 28008, is reported as not done.
    if (choice == std::end(kChoices)) return kNotDone;
    // A cancelled set-up keeps the current destination, yet the command still returns kDone
    // because it was recognised.
    if (setUpDestination(choice->destination, nullptr)) reportOutput().setReportDestination(choice->destination);
    return kDone;
}

}  // namespace pardo
