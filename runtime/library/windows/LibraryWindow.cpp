/*
 * Shows the classes of a library in a headed list and carries out the buttons and menu commands
 * that work on them. Each list line carries its class number as datum, and the operations turn the
 * selected lines into a vector of those numbers before they start, so refilling the list cannot
 * disturb them. Buttons pass through pressButton(), which first settles the selection; renaming,
 * duplicating and copying then go on in the name prompt, while the other actions finish here. Menu
 * commands act on the whole library. The menu exists while the window is active, and m_companion
 * keeps the copy's target library alive.
 */
#include "runtime/library/windows/LibraryWindow.h"

#include <algorithm>
#include <filesystem>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/views/LibraryViews.h"
#include "runtime/library/windows/KindListings.h"
#include "runtime/library/windows/LibraryPrompts.h"
#include "runtime/library/windows/LibraryWindowsCommon.h"
#include "runtime/methods/scope/ListAccess.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/listings/ClassListings.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/ObjectCallEvent.h"

namespace pardo {
namespace {

using Kind = LibraryClassKind;

constexpr PlaceholderRow kPlaceholders[] = {{.control = LibraryWindow::kList, .kind = ControlFieldKind::List}};
const BuiltInWindowRow kRow{.windowId = LibraryWindow::kWindowId,
                            .templateId = LibraryWindow::kWindowId,
                            .opener = OpenerRule::OnePerProcess,
                            .owner = OwnerRule::None,
                            .placeholders = kPlaceholders};

/// The kinds in the order of the list; the place of each, from 1, names its text among 13041 to 13046.
constexpr Kind kListedKinds[] = {Kind::File, Kind::Menu, Kind::Window, Kind::Report, Kind::RowTable, Kind::SystemTable};
constexpr int32_t kKindPluralBase = 13040;

constexpr TextId kTitle{13000};
constexpr TextId kConfirmDelete{13001};
constexpr TextId kDeleting{13002};
constexpr TextId kConfirmCheck{13003};
constexpr TextId kChecking{13004};
constexpr TextId kConfirmHide{13010};
constexpr int32_t kConfirmLock = 13011;
constexpr TextId kHeadings{13022};
constexpr TextId kCopying{13060};
constexpr int32_t kHiddenLeftOut = 13061;
constexpr int32_t kConfirmFileClasses = 13064;
constexpr int32_t kConfirmRefresh = 13065;
constexpr TextId kRefreshing{13066};
constexpr TextId kCheckedMessage{14005};
constexpr TextId kNotListed{24999};
constexpr int32_t kInUseAlert = 1277;
constexpr uint16_t kFirstSegment = 1;
constexpr int32_t kMenuNumber = 13100;
constexpr TextId kMenuTitle{13100};
/// The window's menu stands at this place of the menu bar.
constexpr int32_t kMenuPosition = 300;
constexpr int16_t kRefused = 1;
constexpr int16_t kNoWindow = 1109;
/// The list's line for a class of kind: its marks and name, kind, dates and size, between tabs.
constexpr char kSeparator = HeadedListField::kColumnSeparator;

using library_windows::kEveryClass;
using library_windows::kFirstShownError;
using library_windows::showError;

// The heading text separates its columns with commas, which become the list's own separator; a
// comma can therefore not be part of a column's title.
std::string headingLine() {
    std::string heading(resourceText(kHeadings));
    std::ranges::replace(heading, ',', kSeparator);
    return heading;
}

// Four separators are written even when a part is empty, so the columns stay in step with the
// heading. A hidden class "Orders" that is also always listed starts with "* + Orders".
std::string listLine(const ListingParts& parts) {
    std::string line;
    if (parts.hidden) line += "* ";
    if (parts.alwaysListed) line += "+ ";
    line += parts.name;
    for (const std::string* part : {&parts.kind, &parts.modified, &parts.created, &parts.size}) {
        line += kSeparator;
        line += *part;
    }
    return line;
}

/// The working message for the length of a piece of work.
class Working {
public:
    explicit Working(TextId text) { showWorkingMessage(resourceText(text), true); }
    // Not copyable, because the destructor of a copy would close the message while the work still
    // goes on.
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;
    ~Working() { workingMessage().close(); }
};

}  // namespace

LibraryWindow::LibraryWindow(const BuiltInWindowRow& row, Library* library) : BuiltInWindow(row, library) {}

LibraryWindow::~LibraryWindow() = default;

// A window that is already open is brought to the front whichever library is passed, even null.
// Otherwise a missing or locked library gives 1, and a window that cannot be made gives 1109.
int16_t LibraryWindow::openLibraryWindow(Library* library) {
    if (LibraryWindow* window = shown()) {
        if (NativeWindow* native = window->nativeWindow()) native->bringToFront(true);
        return 0;
    }
    if (library == nullptr || library->isLibraryLocked()) return kRefused;
    return openWindow<LibraryWindow>(kRow, library) ? 0 : kNoWindow;
}

LibraryWindow* LibraryWindow::shown() {
    return find<LibraryWindow>(kWindowId);
}

std::unique_ptr<ScreenObject> LibraryWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                  const ScreenRect& rect) {
    auto list =
        std::make_unique<HeadedListField>(placeholderRequest(placeholder, rect, PlaceholderFrame::BorderAndScroll));
    list->setHeading(headingLine());
    return list;
}

// Null when the field is absent or of another type; the callers then treat the list as empty or do
// nothing.
HeadedListField* LibraryWindow::classList() const {
    return dynamic_cast<HeadedListField*>(findChild(kList));
}

void LibraryWindow::build() {
    if (NativeWindow* native = nativeWindow()) {
        const std::filesystem::path file(library()->segmentName(kFirstSegment));
        native->setTitle(std::string(resourceText(kTitle)) + file.filename().string());
    }
    // The kinds that could not be listed in full are gathered during the fill and told in a single
    // alert once the list is complete.
    std::string message;
    fillClassList(&message);
    if (!message.empty()) alertMessage(0, message);
}

// Rebuilds the list kind by kind in the order of kListedKinds. When message is given, it receives
// the kinds that were cut short, or an empty string if there were none.
void LibraryWindow::fillClassList(std::string* message) {
    HeadedListField* list = classList();
    if (list == nullptr) return;
    Library& shownLibrary = *library();
    // clear() loses the current line, so its class number is kept instead; line numbers may differ
    // after the fill.
    const int32_t current = list->currentLine() != 0 ? list->getLineDatum(list->currentLine()) : 0;
    // Updating stays off from before the clearing until the current line is set again, so the
    // half-filled list is not shown.
    list->setUpdateMode(false);
    list->clear();
    std::string cutShort;
    for (size_t place = 0; place < std::size(kListedKinds); ++place) {
        // The search starts after number 0 and goes on after the class just found, until the kind
        // has no more.
        for (auto listed = shownLibrary.findClassOfKind(0, kListedKinds[place], kEveryClass); listed;
             listed = shownLibrary.findClassOfKind(listed->number, kListedKinds[place], kEveryClass)) {
            const ListingParts parts = classListParts(shownLibrary, listed->number);
            // A class without dates ends its kind: lines already inserted stay, the rest of the
            // kind is left out, and the next kind goes on.
            if (!parts.dated) {
                if (!cutShort.empty()) cutShort += ", ";
                // Places count from 0 and the texts from 1: windows, at place 2, take text 13043.
                cutShort += resourceText(TextId{kKindPluralBase + static_cast<int32_t>(place) + 1});
                break;
            }
            (void)list->insertLine(0, listLine(parts), static_cast<int32_t>(listed->number));
        }
    }
    // A class that has gone, for example after a deletion, is not found, and no current line is
    // set.
    if (const int32_t line = list->findLineByDatum(current); line != 0) list->setCurrentLine(line);
    list->setUpdateMode(true);
    // Any full fill answers a pending request, so refillIfAsked() does not repeat the work.
    m_refill = false;
    if (message != nullptr)
        *message = cutShort.empty() ? std::string() : std::string(resourceText(kNotListed)) + cutShort;
}

void LibraryWindow::refillIfAsked() {
    if (m_refill) fillClassList();
}

// Counts the selected lines. With skipHidden it also deselects the hidden classes, which is how a
// later selectedNumbers() comes to leave them out; one alert covers them all, however many there
// were.
int LibraryWindow::selectedClasses(bool skipHidden) {
    HeadedListField* list = classList();
    if (list == nullptr) return 0;
    int count = 0;
    bool leftOut = false;
    for (int32_t line = 1; line <= list->lineCount(); ++line) {
        if (!list->isLineSelected(line)) continue;
        const auto number = static_cast<ClassNumber>(list->getLineDatum(line));
        if (skipHidden && (library()->classFlags(number) & class_flag::kHidden)) {
            list->selectLine(line, false);
            leftOut = true;
            continue;
        }
        ++count;
    }
    if (leftOut) alertMessage(kHiddenLeftOut);
    return count;
}

// The numbers are in the order of the lines and are a copy, which stays usable after the list has
// been refilled or classes deleted.
std::vector<ClassNumber> LibraryWindow::selectedNumbers() const {
    std::vector<ClassNumber> numbers;
    if (HeadedListField* list = classList())
        for (int32_t line = 1; line <= list->lineCount(); ++line)
            if (list->isLineSelected(line)) numbers.push_back(static_cast<ClassNumber>(list->getLineDatum(line)));
    return numbers;
}

bool LibraryWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    // The test takes the button numbers as one unbroken range from kRename to kListAsUsual.
    // pressButton() prints for a number in it that has no case of its own, so a new control in
    // this range needs a case there.
    if (action.is(WindowAction::Kind::Click) && action.control >= kRename && action.control <= kListAsUsual) {
        pressButton(action.control);
        return true;
    }
    return false;
}

void LibraryWindow::activationChanged(bool active) {
    // The menu follows the activation in both directions, while the prompt is looked at only when
    // the window loses it.
    installMenu(active);
    if (active) return;
    // The prompt serves this window while it is in front of it; another window closes it.
    ClassNamePrompt* prompt = ClassNamePrompt::shown();
    if (prompt && activeWindowObject() != prompt) prompt->closeWindow();
}

// Switching on builds the menu anew each time, with the tick for the library's present lock state;
// switching off takes it from the menu bar before releasing it.
void LibraryWindow::installMenu(bool on) {
    if (!on) {
        m_menu.install(0);
        m_menu.release();
        return;
    }
    m_menu.create(kMenuNumber, resourceText(kMenuTitle));
    m_menu.clearItems();
    // The item texts start right after the title's: the title is 13100, the first item 13101.
    m_menu.buildFromTexts(static_cast<int32_t>(kMenuTitle) + 1, false);
    // nextCommand() moves command on through its reference, starting from 0, so the loop needs no
    // step of its own. The items get their events after they have been built.
    for (int32_t command = 0; m_menu.nextCommand(command);)
        m_menu.setItemEvent(command, std::make_unique<ObjectCallEvent>(*this, command));
    m_menu.checkItem(kLock, library()->isLibraryLocked());
    m_menu.install(kMenuPosition);
}

void LibraryWindow::doCommand(int32_t command, int32_t /*first*/, int32_t /*second*/) {
    (void)runMenuCommand(command);
    // Locking may have changed the tick. A command can also open another window, which deactivates
    // this one and releases the menu, hence the test for an empty menu.
    if (!m_menu.empty()) m_menu.checkItem(kLock, library()->isLibraryLocked());
}

void LibraryWindow::pressButton(int32_t button) {
    // Renaming, deleting and hiding accept hidden classes; the remaining buttons leave them out.
    const bool skipHidden =
        button == kDuplicate || button == kCopy || button == kPrint || button == kAlwaysList || button == kListAsUsual;
    // This call may change the selection, so it has to come before the actions, which read the
    // selection again. If only hidden classes were selected and they were left out, the count is 0
    // and the button just beeps.
    if (selectedClasses(skipHidden) == 0) return beep();
    switch (button) {
        case kRename: (void)ClassNamePrompt::ask(*this, ClassNamePrompt::kRename, *library()); return;
        case kDelete: return deleteSelected();
        case kDuplicate: (void)ClassNamePrompt::ask(*this, ClassNamePrompt::kDuplicate, *library()); return;
        case kCopy: return chooseCopyTarget();
        case kHide: return hideSelected();
        case kAlwaysList: return setAlwaysListed(true);
        case kListAsUsual: return setAlwaysListed(false);
        default: printSelectedClasses(); return;
    }
}

void LibraryWindow::deleteSelected() {
    const std::vector<ClassNumber> numbers = selectedNumbers();
    if (!askYesNo(0, fillText(kConfirmDelete, intToText(static_cast<int64_t>(numbers.size())).view()).view())) return;
    {
        const Working working(kDeleting);
        for (const ClassNumber number : numbers) {
            // The break is tested between classes, so a class is deleted completely or not at all
            // by it. Those already deleted stay deleted, and the list is refilled in either case.
            if (host().checkUserBreak(true)) break;
            ClassRef ref{library(), number};
            if (const int16_t error = doClassOperation(ref, class_operation::kDeleteClosingWindows); error != 0) {
                showError(error);
                break;
            }
        }
    }
    fillClassList();
}

void LibraryWindow::hideSelected() {
    const std::vector<ClassNumber> numbers = selectedNumbers();
    if (!askYesNo(0, fillText(kConfirmHide, intToText(static_cast<int64_t>(numbers.size())).view()).view())) return;
    // The flag is added to the ones that the class has, since setClassFlags() is given the whole
    // set.
    for (const ClassNumber number : numbers)
        (void)library()->setClassFlags(number, library()->classFlags(number) | class_flag::kHidden);
    fillClassList();
}

void LibraryWindow::setAlwaysListed(bool on) {
    for (const ClassNumber number : selectedNumbers()) {
        const int32_t flags = library()->classFlags(number);
        (void)library()->setClassFlags(number,
                                       on ? flags | class_flag::kAlwaysListed : flags & ~class_flag::kAlwaysListed);
    }
    fillClassList();
}

// The work on the chosen file is passed in as a function, whose result is a data file error or the
// code of copyClassesToLibrary(), with 0 for success.
void LibraryWindow::chooseCopyTarget() {
    std::string name;
    (void)runFileDialogUse(fileDialogSetup(FileDialogUse::CopyClassesTarget), name, [&](const std::string& chosen) {
        // The shown library is already open, so choosing its own file uses it as the target
        // instead of opening the file a second time.
        if (library()->isSameFile(chosen, {})) return static_cast<int>(copyClassesToLibrary(*library(), false));
        auto target = std::make_unique<LibraryFile>(library()->client());
        if (const DataFileError error = target->open(chosen); error != DataFileError::None)
            return static_cast<int>(error);
        // The prompt keeps a reference to the target after this function has returned, so the
        // window takes ownership before the prompt is made. A file that fails to open leaves the
        // earlier companion in place.
        m_companion = std::move(target);
        return static_cast<int>(copyClassesToLibrary(*m_companion, false));
    });
}

// Without silent the copying itself is left to the prompt, and 0 means only that the prompt was
// opened. With silent the classes are copied here under their own names, and the result is the
// first error.
int16_t LibraryWindow::copyClassesToLibrary(Library& target, bool silent) {
    const std::vector<ClassNumber> numbers = selectedNumbers();
    if (!silent) {
        const bool fileClasses = std::ranges::any_of(
            numbers, [&](ClassNumber number) { return library()->classKind(number) == Kind::File; });
        // One file class in the selection is enough to ask; a no ends the whole copy with 1,
        // before a prompt appears.
        if (fileClasses && !askYesNo(kConfirmFileClasses)) return kRefused;
        return ClassNamePrompt::ask(*this, ClassNamePrompt::kCopy, target) ? 0 : kNoWindow;
    }
    int16_t result = 0;
    {
        const Working working(kCopying);
        for (const ClassNumber number : numbers) {
            // A break by the user ends the loop without an error, so the result stays 0 although
            // classes may be left uncopied.
            if (host().checkUserBreak(true)) break;
            const std::string name(library()->className(number).view());
            if (const int16_t error = copyClassToLibrary({library(), number}, name, target); error != 0) {
                showError(error);
                result = error;
                break;
            }
        }
    }
    // Copies into another library do not show in this list.
    if (&target == library()) fillClassList();
    return result;
}

bool LibraryWindow::runMenuCommand(int32_t command) {
    switch (command) {
        case kCheckAndRepair: checkAndRepair(); return true;
        case kSetSize: (void)LibrarySizeWindow::openFor(*library()); return true;
        case kPrintListing: printLibraryListing(); return true;
        case kLock: lockLibrary(); return true;
        case kRefreshAll:
        case kRefreshPlain:
        case kRefreshBoth: refreshEveryClass(); return true;
        default: return false;
    }
}

void LibraryWindow::printLibraryListing() {
    OutputRuntime* output = OutputRuntime::installed();
    if (!output) return beep();
    (void)listLibrary(*output, output->destinations().settings().code, *library());
}

void LibraryWindow::printSelectedClasses() {
    for (const ClassNumber number : selectedNumbers()) {
        // Any result but 0 ends the run, so cancelling one listing, which gives 101, also drops
        // the classes after it.
        if (const int16_t error = printClassListing({library(), number}); error != 0) return showError(error);
    }
}

void LibraryWindow::checkAndRepair() {
    Library& shownLibrary = *library();
    // The file is locked before the question is asked, so it stays locked while the answer is
    // awaited. If the lock is refused, nothing has to be undone and the function can return at
    // once.
    if (shownLibrary.lockFile() != DataFileError::None) return alertMessage(kInUseAlert);
    if (askYesNo(0, resourceText(kConfirmCheck))) {
        uint32_t freeBlocks = 0;
        DataFileError error = DataFileError::None;
        {
            const Working working(kChecking);
            error = shownLibrary.checkAndRepair(freeBlocks);
            // After a successful repair each class's data is opened once and the view dropped
            // again, still under the working message; after an error this pass is left out.
            if (error == DataFileError::None)
                for (auto listed = shownLibrary.nextClass(0, kEveryClass); listed;
                     listed = shownLibrary.nextClass(listed->number, kEveryClass))
                    (void)classDataView(shownLibrary, listed->number);
        }
        // The list is filled again whether or not the repair succeeded, and before its outcome is
        // told.
        fillClassList();
        // Codes from kFirstShownError up are shown as errors; anything lower, including success,
        // gets the message with the number of free blocks.
        if (static_cast<int16_t>(error) >= kFirstShownError)
            showError(static_cast<int16_t>(error));
        else
            alertMessage(0, fillText(kCheckedMessage, intToText(freeBlocks).view()).view());
    }
    // Reached after a yes as well as a no, and so pairs with the lock taken at the start.
    shownLibrary.unlockFile(false);
}

void LibraryWindow::lockLibrary() {
    if (!askYesNo(kConfirmLock)) return;
    showError(static_cast<int16_t>(library()->lockLibrary()));
}

// Saves the changed classes first, then passes the items of each suitable class through the map
// and writes its data back at once. A break therefore keeps the classes written so far and leaves
// the others as they were.
void LibraryWindow::refreshEveryClass() {
    if (!askYesNo(kConfirmRefresh)) return;
    const Working working(kRefreshing);
    Library& shownLibrary = *library();
    (void)shownLibrary.saveChangedClasses();
    // A single map in collecting mode serves the whole pass, so it is made outside the loop.
    ItemNumberMap map(ItemNumberMap::Mode::Collect);
    for (auto listed = shownLibrary.nextClass(0, kEveryClass); listed;
         listed = shownLibrary.nextClass(listed->number, kEveryClass)) {
        if (host().checkUserBreak(true)) break;
        // Relies on the order of the kinds in LibraryClassKind: whatever lies outside the stretch
        // from Window to Menu is passed over, so a change to that order changes what is refreshed.
        if (listed->kind < Kind::Window || listed->kind > Kind::Menu) continue;
        std::unique_ptr<ListAccess> view = classDataView(shownLibrary, listed->number);
        // A class whose data gives no view is skipped, and the pass goes on with the next.
        if (!view) continue;
        (void)view->remapItems(map);
        (void)shownLibrary.writeClassData(listed->number, std::nullopt);
    }
}

}  // namespace pardo
