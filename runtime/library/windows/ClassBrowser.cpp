/*
 * Runs the windows that list a library's classes, the open libraries or the data files, and the
 * dialog that names a class. setFilter() chooses what is listed and refill() rebuilds m_lines and
 * the list field, whose lines carry their index into m_lines. Clicks and double clicks reach
 * runControl(), which picks a handler by filter; class operations go through doClassOperation(),
 * and most handlers end in a refill. Creating, renaming and duplicating pass through
 * ClassNameDialog, which refreshes the browser if that is still open. The last filter, the editor
 * setting and the rename check box are shared by the whole process.
 */
#include "runtime/library/windows/ClassBrowser.h"

#include <algorithm>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/system/Keyboard.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/windows/ClassToolsPalette.h"
#include "runtime/library/windows/LibraryWindowsCommon.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/OpenByDialog.h"

namespace pardo {
namespace {

using Kind = LibraryClassKind;
using library_windows::kEveryClass;
using library_windows::showError;
namespace op = class_operation;
using C = ClassBrowser::Control;

constexpr PlaceholderRow kBrowserPlaceholders[] = {{.control = ClassBrowser::kList, .kind = ControlFieldKind::List}};
// Window and template share one number, and OnePerProcess lets find() identify a browser by that
// number alone.
constexpr BuiltInWindowRow browserRow(int32_t windowId) {
    return {.windowId = windowId,
            .templateId = windowId,
            .opener = OpenerRule::OnePerProcess,
            .owner = OwnerRule::None,
            .placeholders = kBrowserPlaceholders};
}
constexpr BuiltInWindowRow kBrowserRow = browserRow(ClassBrowser::kWindowId);
constexpr BuiltInWindowRow kReportsRow = browserRow(ClassBrowser::kReportsWindowId);
constexpr BuiltInWindowRow kSearchClassesRow = browserRow(ClassBrowser::kSearchClassesWindowId);
const BuiltInWindowRow kDialogRow{.windowId = ClassNameDialog::kWindowId,
                                  .templateId = ClassNameDialog::kWindowId,
                                  .opener = OpenerRule::OnePerProcess};

/// The status line of each filter: its own text, then the one that it shares with others, joined by three blanks.
struct StatusTexts {
    int32_t filter;
    int32_t own;
    int32_t shared;
};
// Filter 2, for example, shows text 15061, three blanks and text 15069. A shared text of 0 means
// that the own text stands alone.
constexpr StatusTexts kStatusTexts[] = {
    {1, 15069, 0},
    {2, 15061, 15069},
    {3, 15062, 15069},
    {4, 15063, 15069},
    {5, 15060, 15069},
    {browser_filter::kLibraries, 15070, 15071},
    {browser_filter::kDataFiles, 15072, 0},
};
constexpr const char* kStatusGap = "   ";

/// The operation that a control runs for each class kind, 0 where it does nothing.
struct KindOperations {
    int32_t control;
    int operations[5];  ///< for kinds 1 to 5
};
// The column is the filter less 1: kSecondAction under filter 3 takes operations[2], kFirstOutput.
// Controls without a row, such as kCreate or kDelete, give operation 0 and are handled by name in
// runClassControl().
constexpr KindOperations kKindOperations[] = {
    {C::kKindAction, {op::kOpenDataWindow, op::kOpenInstance, op::kPrint, op::kMakeSearchClass, op::kInstallMenu}},
    {C::kDesign, {op::kDesignAlone, op::kDesignAlone, op::kDesignAlone, op::kDesignAlone, op::kDesignAlone}},
    {C::kSecondAction, {0, op::kCloseInstances, op::kFirstOutput, op::kClearSearchClass, op::kRemoveMenu}},
    {C::kThirdAction, {0, op::kCloseAllInstances, op::kSecondOutput, 0, op::kRemoveLastMenu}},
    {C::kFourthAction, {0, 0, op::kMakeCurrentForItems, 0, op::kRemoveAllMenus}},
    {C::kCloseDesign, {op::kCloseDesign, op::kCloseDesign, op::kCloseDesign, op::kCloseDesign, op::kCloseDesign}},
    {C::kCloseAllDesign,
     {op::kCloseAllDesign, op::kCloseAllDesign, op::kCloseAllDesign, op::kCloseAllDesign, op::kCloseAllDesign}},
    {C::kMethodDesign, {0, op::kMethodDesignAlone, 0, 0, 0}},
};
/// Operations that act on no particular class.
constexpr int kOperationsWithoutClass[] = {op::kCloseAllInstances, op::kClearSearchClass, op::kRemoveLastMenu,
                                           op::kRemoveAllMenus, op::kCloseAllDesign};

constexpr TextId kConfirmClassDelete{1542};
constexpr TextId kHiddenDuplicate{1558};
constexpr TextId kKindNameBase{1510};
constexpr TextId kCreateClassTitle{1544};
constexpr TextId kRenameClassTitle{1543};
constexpr TextId kDuplicateClassTitle{1553};
constexpr TextId kCopyDescription{1557};
constexpr int32_t kSameNameAlert = 1554;
constexpr int32_t kNameTakenAlert = 1547;
constexpr int32_t kLockedAlert = 1028;

// The filter with which the next main browser opens. Browsers of a single kind leave it alone.
int32_t s_lastFilter = static_cast<int32_t>(Kind::Window);
bool s_keepsEditors = false;
/// The name dialog's check box keeps its state from one rename to the next.
bool s_renamesReferences = false;

TextId kindName(Kind kind) {
    // The names lie in a row after the base text, so kind 5 has text 1515.
    return kKindNameBase + static_cast<int>(kind);
}

bool isClassKind(int32_t filter) {
    // Relies on the class kinds being numbered without a gap from File to Menu.
    return filter >= static_cast<int32_t>(Kind::File) && filter <= static_cast<int32_t>(Kind::Menu);
}

ListField* listOf(const BuiltInWindow& window, int32_t id) {
    // Null both for a missing control and for one that is not a list, which callers have to allow
    // for.
    return dynamic_cast<ListField*>(window.findChild(id));
}

bool isHidden(Library& library, ClassNumber number) {
    return (library.classFlags(number) & class_flag::kHidden) != 0;
}

bool actsWithoutClass(int operation) {
    return std::ranges::find(kOperationsWithoutClass, operation) != std::end(kOperationsWithoutClass);
}

}  // namespace

// The browser.

ClassBrowser::ClassBrowser(const BuiltInWindowRow& row, Library* library, int32_t filter)
    : BuiltInWindow(row, library), m_filter(filter), m_library(library) {}

ClassBrowser::~ClassBrowser() {
    // The palette may be bound to this browser through activationChanged(), so it is told before
    // the browser is gone.
    ClassToolsPalette::browserClosing(*this);
}

ClassBrowser* ClassBrowser::openClassBrowser(Library* library) {
    // A browser that is already open comes to the front and keeps its own library; the library
    // passed in counts only for a new window.
    if (ClassBrowser* browser = shown()) {
        if (NativeWindow* native = browser->nativeWindow()) native->bringToFront(true);
        return browser;
    }
    return library ? openWindow<ClassBrowser>(kBrowserRow, library, s_lastFilter) : nullptr;
}

ClassBrowser* ClassBrowser::openSingleKindBrowser(Kind kind, Library* library) {
    // Only reports and row tables have a window of their own; another kind returns null.
    const BuiltInWindowRow* row = kind == Kind::Report     ? &kReportsRow
                                  : kind == Kind::RowTable ? &kSearchClassesRow
                                                           : nullptr;
    if (!row) return nullptr;
    if (auto* browser = find<ClassBrowser>(row->windowId)) {
        if (NativeWindow* native = browser->nativeWindow()) native->bringToFront(true);
        return browser;
    }
    return library ? openWindow<ClassBrowser>(*row, library, static_cast<int32_t>(kind)) : nullptr;
}

ClassBrowser* ClassBrowser::shown() {
    return find<ClassBrowser>(kWindowId);
}

// The pointers hold only until a browser closes, so callers ask afresh instead of keeping the
// list.
std::vector<ClassBrowser*> ClassBrowser::openBrowsers() {
    std::vector<ClassBrowser*> browsers;
    for (const int32_t id : {kWindowId, kReportsWindowId, kSearchClassesWindowId})
        if (auto* browser = find<ClassBrowser>(id)) browsers.push_back(browser);
    return browsers;
}

bool ClassBrowser::keepsEditors() {
    return s_keepsEditors;
}

void ClassBrowser::setKeepsEditors(bool keep) {
    s_keepsEditors = keep;
}

LibraryClassKind ClassBrowser::kindFilter() const {
    return isClassKind(m_filter) ? static_cast<Kind>(m_filter) : Kind::None;
}

std::unique_ptr<ScreenObject> ClassBrowser::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                 const ScreenRect& rect) {
    return std::make_unique<ClassBrowserList>(placeholderRequest(placeholder, rect, PlaceholderFrame::BorderAndScroll));
}

void ClassBrowser::build() {
    // Passing the window's own filter gets past the single-kind check in setFilter() and fills
    // title, status line and list for the first time.
    setFilter(m_filter);
}

void ClassBrowser::activationChanged(bool active) {
    if (active) (void)ClassToolsPalette::bindTo(*this);
}

void ClassBrowser::setFilter(int32_t filter) {
    // A browser of a single kind accepts no filter but its own.
    if (isSingleKind() && filter != m_filter) return;
    if (!isClassKind(filter) && filter != browser_filter::kLibraries && filter != browser_filter::kDataFiles) return;
    // Set before the steps below, because statusText() and refill() read the filter from the
    // member.
    m_filter = filter;
    if (!isSingleKind()) s_lastFilter = filter;
    if (NativeWindow* native = nativeWindow())
        if (const ClassToolsPalette::KindLine* line = ClassToolsPalette::kindLineOf(filter))
            native->setTitle(resourceText(line->text));
    setControlText(kStatus, statusText());
    refill();
    if (ClassToolsPalette* palette = ClassToolsPalette::shown(); palette && palette->browser() == this)
        palette->showFilter();
}

void ClassBrowser::setListsAllLibraries(bool all) {
    m_allLibraries = all;
    // The current class is read before refill() empties the list, so that the choice survives the
    // change.
    refill(currentClass());
}

std::string ClassBrowser::statusText() const {
    const auto found = std::ranges::find(kStatusTexts, m_filter, &StatusTexts::filter);
    if (found == std::end(kStatusTexts)) return {};
    std::string text(resourceText(TextId{found->own}));
    if (found->shared != 0) text += kStatusGap + std::string(resourceText(TextId{found->shared}));
    return text;
}

bool ClassBrowser::isStillOpen(const Library* shown) const {
    // The window's own library counts as open without a look at the application's list. The
    // pointer is merely compared, so it may name a library that has gone.
    if (shown == library()) return true;
    const std::vector<Library*> open = applicationLayer().openLibraries();
    return std::ranges::find(open, shown) != open.end();
}

void ClassBrowser::forgetClosedLibrary() {
    // Falls back to the window's own library, so that listing the classes does not use one that
    // has closed.
    if (!isStillOpen(m_library)) m_library = library();
}

void ClassBrowser::refill(ClassNumber chosen) {
    ListField* list = listOf(*this, kList);
    if (!list) return;
    forgetClosedLibrary();
    m_lines = browserLines(m_filter, m_library, m_allLibraries);
    m_tabStop = browserTabStop(m_lines, m_tabStop);
    // Holds back the list's updates while it is emptied and filled; it has to be switched on again
    // at the end.
    list->setUpdateMode(false);
    list->clear();
    int32_t chosenLine = 0;
    int32_t firstMarked = 0;
    for (size_t index = 0; index < m_lines.size(); ++index) {
        const BrowserLine& line = m_lines[index];
        // The index into m_lines goes in as the line's datum, from which currentLine() finds the
        // entry again.
        const int32_t number = list->insertLine(0, browserLineText(line, m_tabStop), static_cast<int32_t>(index));
        // With all libraries listed, two of them can have a class of the same number, so the
        // library has to match as well. A chosen number of 0 asks for no class.
        if (chosen != 0 && line.ref.library == m_library && line.ref.number == chosen) chosenLine = number;
        if (firstMarked == 0 && (line.current || line.marked)) firstMarked = number;
    }
    if (list->lineCount() > 0) list->setCurrentLine(chosenLine ? chosenLine : firstMarked ? firstMarked : 1);
    list->setUpdateMode(true);
}

// The result points into m_lines and is void after the next refill(), so callers copy what they
// need from it first.
const BrowserLine* ClassBrowser::currentLine() const {
    const ListField* list = listOf(*this, kList);
    const int32_t line = list ? list->currentLine() : 0;
    if (line == 0) return nullptr;
    const auto index = static_cast<size_t>(list->getLineDatum(line));
    // The datum is checked against m_lines, so an index beyond its end gives null.
    return index < m_lines.size() ? &m_lines[index] : nullptr;
}

ClassNumber ClassBrowser::currentClass() const {
    const BrowserLine* line = currentLine();
    return line ? line->ref.number : 0;
}

bool ClassBrowser::chooseLine(int32_t line) {
    ListField* list = listOf(*this, kList);
    // List lines count from 1; 0 stands for no line.
    if (!list || line < 1 || line > list->lineCount()) return false;
    list->setCurrentLine(line);
    return true;
}

bool ClassBrowser::chooseClass(ClassNumber number) {
    for (size_t index = 0; index < m_lines.size(); ++index)
        if (m_lines[index].ref.library == m_library && m_lines[index].ref.number == number)
            return chooseLine(listOf(*this, kList)->findLineByDatum(static_cast<int32_t>(index)));
    return false;
}

bool ClassBrowser::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::DoubleClick) && action.control == kList) {
        runControl(kList, isShiftDown());
        return true;
    }
    // The range test relies on the numbering of the controls from kCreate to kMakeDataFileCurrent.
    // A click on kKeepEditors is left unhandled here.
    if (action.is(WindowAction::Kind::Click) && action.control >= kCreate && action.control <= kMakeDataFileCurrent &&
        action.control != kKeepEditors) {
        runControl(action.control, isShiftDown());
        return true;
    }
    return false;
}

int32_t ClassBrowser::doubleClickControl(bool shift) const {
    if (m_filter == browser_filter::kLibraries) return kMakeCurrent;
    if (m_filter == browser_filter::kDataFiles) return kMakeDataFileCurrent;
    // Without Shift a double click on a class opens its design; the cases below apply with Shift
    // held.
    if (!shift) return kDesign;
    switch (kindFilter()) {
        case Kind::File: return kDesign;
        // A browser of reports alone makes the report current for items, while the main browser
        // prints it.
        case Kind::Report: return isSingleKind() ? kFourthAction : kKindAction;
        case Kind::RowTable:
            // In the main browser a row table goes on to the check of its line below.
            if (isSingleKind()) return kKindAction;
            break;
        default: break;
    }
    const BrowserLine* line = currentLine();
    // A line that is already current gets the second action. Under filter 4 that is
    // kClearSearchClass in place of kMakeSearchClass.
    return line && line->current ? kSecondAction : kKindAction;
}

int ClassBrowser::operationOf(int32_t control) const {
    // Keeps the index m_filter - 1 within the five columns; the library and data file filters
    // would fall outside.
    if (!isClassKind(m_filter)) return 0;
    const auto found = std::ranges::find(kKindOperations, control, &KindOperations::control);
    return found == std::end(kKindOperations) ? 0 : found->operations[m_filter - 1];
}

bool ClassBrowser::classChangesRefused() const {
    // Row tables are exempt from the open mode's protection, and without a library nothing is
    // refused.
    return m_library && kindFilter() != Kind::RowTable &&
           classOperationHost().openModeProtects(*m_library, kindFilter());
}

bool ClassBrowser::closesAfter(int32_t control, int operation, bool flag) const {
    // The flag closes any browser. Without it only a single-kind browser closes, and only after a
    // choice that makes a report or search class current.
    if (flag) return true;
    return isSingleKind() && control != kList &&
           (operation == op::kMakeCurrentForItems || operation == op::kMakeSearchClass);
}

void ClassBrowser::runControl(int32_t control, bool shift) {
    // Turned into a real control before anything else, so a double click takes the same path as a
    // click on that control.
    if (control == kList) control = doubleClickControl(shift);
    if (m_filter == browser_filter::kLibraries) return runLibraryControl(control);
    if (m_filter == browser_filter::kDataFiles) return runDataFileControl(control);
    // Creating, renaming, deleting, duplicating and designing count as changes; kKindAction is
    // taken out, as it uses a class without changing it.
    const bool changesClasses = control >= kCreate && control <= kDesign && control != kKindAction;
    if (changesClasses && classChangesRefused()) return;
    const int operation = operationOf(control);
    // Has to come before the test for 0, because these controls have no row in the operation
    // table.
    if (control >= kCreate && control <= kDuplicate) return runClassControl(control, operation);
    if (operation == 0) return;
    runClassControl(control, operation);
}

void ClassBrowser::runClassControl(int32_t control, int operation) {
    const ClassNumber current = currentClass();
    ClassRef ref{m_library, control == kCreate ? 0 : current};
    // The line's own reference replaces the shown library's, since with all libraries listed the
    // class may lie in another one. A new class goes into the shown library, with number 0.
    if (const BrowserLine* line = currentLine(); line && control != kCreate) ref = line->ref;
    // Comes before the reference is used, because the lines may be older than the closing of their
    // library. A fresh list is all that happens then.
    if (!isStillOpen(ref.library)) return refill();
    // Rename, delete and duplicate carry operation 0, which is not among those that need no class,
    // so without a chosen class they beep.
    if (control != kCreate && ref.number == 0 && !actsWithoutClass(operation)) return beep();
    const std::string name(ref.library && ref.number ? ref.library->className(ref.number).view() : "");
    switch (control) {
        // The operation code holds the kind: under filter 2 it is kCreateBase + 2, which the
        // dialog takes apart again.
        case kCreate: (void)ClassNameDialog::ask(op::kCreateBase + m_filter, ref, this); return;
        case kRename: (void)ClassNameDialog::ask(op::kRename, ref, this); return;
        case kDuplicate:
            if (isHidden(*ref.library, ref.number)) return alertMessage(0, fillText(kHiddenDuplicate, name).view());
            (void)ClassNameDialog::ask(op::kDuplicate, ref, this);
            return;
        case kDelete: {
            if (!askYesNo(0, fillText(kConfirmClassDelete, name).view())) return;
            setCursorShape(CursorShape::Busy);
            const int16_t error = doClassOperation(ref, op::kDelete);
            // The list is refreshed before the error is shown, and after a failure too.
            refill();
            return showError(error);
        }
        default: break;
    }
    // Takes the chosen line's class out of an operation that is not about it.
    if (actsWithoutClass(operation)) ref.number = 0;
    const int16_t error = doClassOperation(ref, operation);
    // After an error the list stays as it is and the browser stays open.
    if (error != 0) return showError(error);
    refill(current);
    // True for actions that leave for another window: the kind action under filters up to Report,
    // and both design controls.
    const bool flag = (control == kKindAction && m_filter <= static_cast<int32_t>(Kind::Report)) ||
                      control == kDesign || control == kMethodDesign;
    const bool asks = (control >= kKindAction && control <= kFourthAction) || control == kMethodDesign;
    // Closing comes last, so nothing of the browser is used after it.
    if (asks && closesAfter(control, operation, flag)) closeWindow();
}

void ClassBrowser::runLibraryControl(int32_t control) {
    Application* app = application();
    const BrowserLine* line = currentLine();
    // Null without an application, without a chosen line or when the library is not among the
    // application's; each use below checks it.
    OpenLibrary* chosen = app && line ? app->findByFile(line->ref.library) : nullptr;
    switch (control) {
        case kMakeCurrent:
            if (!chosen) return beep();
            app->setCurrentLibrary(chosen, true);
            m_library = &chosen->file();
            break;
        case kOpen:
        case kNew: {
            if (!app) return beep();
            // Stays null when the dialog opens nothing, and the browser then keeps the library it
            // showed.
            OpenLibrary* opened = nullptr;
            (void)openLibraryFromDialog(*app, {.create = control == kNew}, {}, &opened);
            if (opened) m_library = &opened->file();
            break;
        }
        case kClose:
            if (!chosen) return beep();
            {
                // The browser lists again while the library closes; the shown one is settled once it has gone.
                const bool wasShown = &chosen->file() == m_library;
                app->closeLibrary(chosen);
                // The browser moves on to the application's current library, or to none when there
                // is no other.
                if (wasShown) m_library = app->currentLibrary() ? &app->currentLibrary()->file() : nullptr;
                break;
            }
        default: return;
    }
    // refill() without a class does not look for a library's line, so the loop afterwards chooses
    // the one of m_library.
    refill();
    for (size_t index = 0; index < m_lines.size(); ++index)
        if (m_lines[index].ref.library == m_library)
            (void)chooseLine(listOf(*this, kList)->findLineByDatum(static_cast<int32_t>(index)));
}

void ClassBrowser::runDataFileControl(int32_t control) {
    Application* app = application();
    const BrowserLine* line = currentLine();
    DataFileHandle* chosen = line ? line->dataFile : nullptr;
    if (!app) return beep();
    switch (control) {
        case kMakeDataFileCurrent:
            if (!chosen) return beep();
            app->setCurrentGlobalContext(chosen);
            break;
        case kNew:
        // New and Open lead to the same dialog, unlike for libraries, where the control decides
        // whether to create.
        case kOpen: (void)openDataFileFromDialog(*app); break;
        case kClose:
            if (!chosen) return beep();
            app->closeDataFile(chosen);
            break;
        // Controls that mean nothing for data files end here without a refresh.
        default: return;
    }
    refill();
}

// The name dialog.

ClassNameDialog::ClassNameDialog(const BuiltInWindowRow& row, Library* library, int code, ClassNumber number,
                                 ClassBrowser* browser)
    : BuiltInWindow(row, library), m_code(code), m_number(number), m_browser(browser) {}

ClassNameDialog* ClassNameDialog::ask(int code, const ClassRef& ref, ClassBrowser* browser) {
    // At most one name dialog is open; an earlier one closes without carrying out its operation.
    if (ClassNameDialog* previous = shown()) previous->closeWindow();
    return openWindow<ClassNameDialog>(kDialogRow, ref.library, code, ref.number, browser);
}

ClassNameDialog* ClassNameDialog::shown() {
    return find<ClassNameDialog>(kWindowId);
}

ClassBrowser* ClassNameDialog::openBrowser() const {
    // The browser may have closed since the dialog opened, so its pointer is compared with the
    // open ones and not followed before that.
    const std::vector<ClassBrowser*> open = ClassBrowser::openBrowsers();
    return std::ranges::find(open, m_browser) != open.end() ? m_browser : nullptr;
}

bool ClassNameDialog::isCreate() const {
    return m_code >= class_operation::kFirstCreate && m_code <= class_operation::kLastCreate;
}

void ClassNameDialog::build() {
    const std::string name(m_number != 0 ? library()->className(m_number).view() : std::string_view());
    std::string title;
    std::string description;
    if (isCreate()) {
        // Undoes the sum that the browser made: kCreateBase + 3 gives kind 3 again, whose name
        // goes into the title.
        const auto kind = static_cast<Kind>(m_code - class_operation::kCreateBase);
        title = std::string(fillText(kCreateClassTitle, resourceText(kindName(kind))).view());
    } else if (m_code == class_operation::kDuplicate) {
        title = std::string(fillText(kDuplicateClassTitle, name).view());
        // A copy gets a description that names its original, while a rename starts from the
        // class's present description.
        description = std::string(fillText(kCopyDescription, name).view());
    } else {
        title = std::string(fillText(kRenameClassTitle, name).view());
        description = std::string(library()->classDescription(m_number).view());
    }
    if (NativeWindow* native = nativeWindow()) native->setTitle(title);
    // The check box shows for renames only; for other operations its state has no effect.
    showControl(kWithReferences,
                m_code == class_operation::kRename || m_code == class_operation::kRenameWithReferences);
    setChecked(kWithReferences, s_renamesReferences);
    if (auto* field = dynamic_cast<TextField*>(&control(kName)))
        field->setMaxLength(library_windows::kLongestClassName);
    if (auto* field = dynamic_cast<TextField*>(&control(kDescription))) field->setMaxLength(kLongestDescription);
    setControlText(kName, name);
    setControlText(kDescription, description);
}

// True means that the dialog is finished and may close, false that it stays open for another try.
// Checks come first, from cheap to specific, so nothing is changed until doClassOperation() runs.
bool ClassNameDialog::accept() {
    const std::string name = controlText(kName);
    if (name.empty()) {
        beep();
        return false;
    }
    // The update is begun and ended at once, to learn whether the library can be changed at all;
    // nothing is written in between.
    if (!library()->beginUpdate()) {
        alertMessage(kLockedAlert);
        return false;
    }
    library()->endUpdate();
    ClassRef ref{library(), m_number};
    // The class can have been deleted while the dialog stood open. The list is refreshed and the
    // dialog closes, as there is nothing left to name.
    if (!isCreate() && !library()->classExists(m_number)) {
        if (ClassBrowser* browser = openBrowser()) browser->refill();
        beep();
        return true;
    }
    // Tested ahead of the general search, which would find the original itself and report the name
    // as taken.
    if (m_code == class_operation::kDuplicate && name == library()->className(m_number).view()) {
        alertMessage(kSameNameAlert);
        return false;
    }
    const auto other = library()->findClass(name, kEveryClass);
    // A rename may find its own class: with the name left as it was, only the description changes.
    if (other && (isCreate() || m_code == class_operation::kDuplicate || other->number != m_number)) {
        if (ClassBrowser* browser = openBrowser()) browser->refill(m_number);
        alertMessage(kNameTakenAlert);
        return false;
    }
    const int operation = m_code == class_operation::kRename && isChecked(kWithReferences)
                              ? class_operation::kRenameWithReferences
                              : m_code;
    if (const int16_t error = doClassOperation(ref, operation, name); error != 0) {
        showError(error);
        return false;
    }
    (void)doClassOperation(ref, class_operation::kDescribe, controlText(kDescription));
    // Uses the number in ref and not m_number, which is 0 for a new class.
    if (ClassBrowser* browser = openBrowser()) browser->refill(ref.number);
    if (!isCreate()) return true;
    const int16_t error = doClassOperation(ref, class_operation::kDesignAlone);
    showError(error);
    // Looked up again after the design was opened, since the earlier pointer may no longer be
    // valid. The browser closes only when that opening succeeded.
    if (ClassBrowser* browser = openBrowser();
        browser && error == 0 && browser->closesAfter(ClassBrowser::kDesign, class_operation::kDesignAlone, true))
        browser->closeWindow();
    // True even when the design did not open: the class exists by now, and a second try would find
    // its name taken.
    return true;
}

bool ClassNameDialog::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.isClickOn(WindowAction::kCancelButton)) {
        closeWindow();
        return true;
    }
    if (action.isClickOn(kWithReferences)) {
        checkBoxClicked(kWithReferences);
        // Stored at the click, so the choice is kept even if the dialog is then cancelled.
        s_renamesReferences = isChecked(kWithReferences);
        return true;
    }
    if (!action.is(WindowAction::Kind::Accept) && !action.isClickOn(WindowAction::kDefaultButton)) return false;
    // The action counts as handled either way; a refused name leaves the dialog open with its
    // text.
    if (accept()) closeWindow();
    return true;
}

}  // namespace pardo
