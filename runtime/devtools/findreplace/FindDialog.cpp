#include "runtime/devtools/findreplace/FindDialog.h"

#include <algorithm>

#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/debugger/TraceLogWindow.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo::findreplace {
namespace {

constexpr int32_t kFindNext = 1942;
constexpr int32_t kReplaceNext = 1943;
constexpr int16_t kNoHit = 1;

const BuiltInWindowRow kFindRow{.windowId = FindDialog::kWindowId,
                                .templateId = 210,
                                .opener = OpenerRule::OnePerLibrary,
                                .owner = OwnerRule::ActiveWindow};
const BuiltInWindowRow kSelectionRow{.windowId = ClassSelectionWindow::kWindowId,
                                     .templateId = 211,
                                     .opener = OpenerRule::OnePerLibrary,
                                     .owner = OwnerRule::ActiveWindow};
/// A control's label has the control's number plus this.
constexpr int32_t kLabelOffset = 900;
/// The selection window stands this many dialog units to the right of the find dialog.
constexpr int16_t kSelectionOffset = 200;

/// Menu 1941 and its items: where a search looks.
namespace scope_menu {
constexpr int32_t kMenu = 1941;
constexpr TextId kTitle{20540};
constexpr TextId kNoClass{20560};
constexpr TextId kThisClass{20561};
constexpr int32_t kThisClassItem = 3001;
constexpr int32_t kAllClassesItem = 3002;
constexpr int32_t kSelectedItem = 3003;
constexpr int32_t kChooseItem = 3004;
}  // namespace scope_menu

int32_t scopeItem(SearchState::Scope scope) {
    using enum SearchState::Scope;
    return scope == ThisClass         ? scope_menu::kThisClassItem
           : scope == SelectedClasses ? scope_menu::kSelectedItem
                                      : scope_menu::kAllClassesItem;
}

/// The front method editor, or null.
MethodEditorWindow* frontEditor() {
    for (NativeWindow* window = nullptr; nextWindow(window);)
        if (auto* editor = dynamic_cast<MethodEditorWindow*>(window->windowObject())) return editor;
    return nullptr;
}

/// The line of the front method editor, as a position; empty without one.
LogPosition frontEditorPosition() {
    MethodEditorWindow* editor = frontEditor();
    if (!editor) return {};
    const auto [method, offset] = editor->currentPosition();
    return {
        libraryIds().idOf(editor->edited().library()), editor->edited().classNumber(), -1, method, offset, true, false};
}

/// Shows the run's error, or beeps when it found nothing; a single step, and a replace of every hit in one class,
/// open their hit, or the place whose error ended them.
void finishRun(int16_t result, int mode, const LogPosition& hit) {
    if (result == kNoHit) return beep();
    // A user break is no error: the log says that the search was broken off.
    if (result == SearchState::kUserBreak) return (void)TraceLogWindow::show();
    const bool opensHit =
        mode == SearchState::kFind || mode == SearchState::kReplace || searchState().opensLastHit(mode);
    if (opensHit)
        TraceLog::openPosition(hit);
    else
        (void)TraceLogWindow::show();
    if (result != 0) alertMessage(result);
}

/// A run of the mode; a replace also finds the hit after the one it replaced and hands that back, so that each step
/// replaces only a hit that has been shown.
int16_t runStep(SearchState& search, Library& library, int mode, const LogPosition& start, LogPosition& hit) {
    const int16_t result = search.run(library, mode, start, &hit);
    if (result != 0 || mode != SearchState::kReplace) return result;
    LogPosition next;
    if (search.run(library, SearchState::kFind, hit, &next) == 0) hit = next;
    return result;
}

}  // namespace

SearchState& searchState() {
    static SearchState state = [] {
        SearchState made;
        made.targets[SearchState::kTexts] = true;
        return made;
    }();
    return state;
}

FindDialog::FindDialog(const BuiltInWindowRow& row, Library* library, ClassNumber startClass)
    : BuiltInWindow(row, library), m_startClass(startClass) {}

FindDialog* FindDialog::show(Library& library, ClassNumber startClass) {
    return openWindow<FindDialog>(kFindRow, &library, startClass);
}

void FindDialog::build() {
    fill();
}

void FindDialog::fill() {
    const SearchState& search = searchState();
    setControlText(kSearchText, search.searchText);
    setControlText(kReplaceText, search.replaceText);
    for (int target = 0; target < SearchState::kTargets; ++target)
        setChecked(kFirstTargetBox + target, search.targets[static_cast<size_t>(target)]);
    setChecked(kRestartBox, search.restart || m_startClass == 0);
    enableControl(kRestartBox, m_startClass != 0);
    setChecked(kIgnoreCaseBox, search.ignoreCase);
    setChecked(kWildcardsBox, search.wildcards);
    setChecked(kBackwardsBox, search.backwards);
    // Without a class to start in, this class is no choice.
    m_scope = search.scope == SearchState::Scope::ThisClass && m_startClass == 0 ? SearchState::Scope::AllClasses
                                                                                 : search.scope;
    showScope();
}

void FindDialog::updateControls() {
    const MethodEditorWindow* editor = frontEditor();
    const bool replaces = !editor || !editor->isDisabledWindow();
    for (const int32_t id : {kReplaceAll, kReplace, kReplaceText, kReplaceText + kLabelOffset})
        enableControl(id, replaces);
}

/// The scope button shows the text of the scope's item in menu 1941.
void FindDialog::showScope() {
    MenuRef menu;
    menu.open(scope_menu::kMenu, static_cast<int32_t>(scope_menu::kTitle));
    if (m_startClass != 0 && library())
        setControlText(kScope, fillText(scope_menu::kThisClass, library()->className(m_startClass).view()).view());
    if (m_scope != SearchState::Scope::ThisClass) setControlText(kScope, menu.getItemText(scopeItem(m_scope)));
    menu.release();
}

void FindDialog::chooseScope() {
    NativeWindow* native = nativeWindow();
    if (!native) return;
    MenuRef menu;
    menu.open(scope_menu::kMenu, static_cast<int32_t>(scope_menu::kTitle));
    if (m_startClass == 0 || !library()) {
        menu.setItemText(scope_menu::kThisClassItem, resourceText(scope_menu::kNoClass));
        menu.enableItem(scope_menu::kThisClassItem, false);
    } else {
        menu.setItemText(scope_menu::kThisClassItem,
                         fillText(scope_menu::kThisClass, library()->className(m_startClass).view()).view());
    }
    menu.checkItem(scopeItem(m_scope), true);
    const ScreenRect button = control(kScope).rect();
    const int32_t chosen = trackMenuCommand(menu, *native, {button.left, button.bottom});
    menu.release();
    switch (chosen) {
        case scope_menu::kThisClassItem: m_scope = SearchState::Scope::ThisClass; break;
        case scope_menu::kAllClassesItem: m_scope = SearchState::Scope::AllClasses; break;
        case scope_menu::kSelectedItem: m_scope = SearchState::Scope::SelectedClasses; break;
        case scope_menu::kChooseItem:
            m_scope = SearchState::Scope::SelectedClasses;
            if (library()) (void)ClassSelectionWindow::show(*library(), native);
            break;
        default: return;
    }
    showScope();
}

void FindDialog::store() {
    SearchState& search = searchState();
    search.searchText = controlText(kSearchText);
    search.replaceText = controlText(kReplaceText);
    for (int target = 0; target < SearchState::kTargets; ++target)
        search.targets[static_cast<size_t>(target)] = isChecked(kFirstTargetBox + target);
    search.restart = isChecked(kRestartBox);
    search.ignoreCase = isChecked(kIgnoreCaseBox);
    search.wildcards = isChecked(kWildcardsBox);
    search.backwards = isChecked(kBackwardsBox);
    search.scope = m_scope;
    if (library()) search.resolveItems(*library(), m_startClass);
}

void FindDialog::runSearch(int mode) {
    store();
    SearchState& search = searchState();
    if (const int16_t error = search.check(mode); error != 0) return alertMessage(error);
    LogPosition start;
    if (m_startClass != 0 && library()) start = {libraryIds().idOf(*library()), m_startClass, -1, -1, -1, true, false};
    LogPosition hit;
    const int16_t result = runStep(search, *library(), mode, start, hit);
    finishRun(result, mode, hit);
}

bool FindDialog::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        fill();
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Accept) || action.isClickOn(WindowAction::kDefaultButton)) {
        runSearch(SearchState::kFind);
        return true;
    }
    if (!action.is(WindowAction::Kind::Click)) return false;
    switch (action.control) {
        case kRefill: fill(); return true;
        case kShowLog: (void)TraceLogWindow::show(); return true;
        case kFindAll: runSearch(SearchState::kFindAll); return true;
        case kReplaceAll: runSearch(SearchState::kReplaceAll); return true;
        case kReplace: runSearch(SearchState::kReplace); return true;
        case kScope: chooseScope(); return true;
        default: break;
    }
    if (action.control >= kFirstTargetBox && action.control <= kBackwardsBox) checkBoxClicked(action.control);
    return false;
}

// --- the classes of a search in selected classes ---

ClassSelectionWindow* ClassSelectionWindow::show(Library& library, const NativeWindow* beside) {
    ClassSelectionWindow* window = openWindow<ClassSelectionWindow>(kSelectionRow, &library);
    NativeWindow* native = window ? window->nativeWindow() : nullptr;
    if (native && beside) {
        const ScreenRect next = beside->getRect();
        const ScreenRect own = native->getRect();
        // Beside the dialog, as far as the main window lets it.
        const int width = own.width();
        const int right = windowManager().mainClient().right;
        const int beside = next.left + DialogScale::current().toPixels({0, 0, kSelectionOffset, 0}).width();
        const int left = std::max(0, std::min(beside, right - width));
        native->move({left, next.top, left + width, next.top + own.height()});
    }
    return window;
}

void ClassSelectionWindow::build() {
    fill();
}

void ClassSelectionWindow::fill() {
    auto* list = dynamic_cast<ListField*>(&control(kClasses));
    if (!list || !library()) return;
    m_chosen = searchState().selectedClasses;
    list->setUpdateMode(false);
    list->clear();
    for (const ClassNumber number : searchedClasses(*library()))
        (void)list->insertLine(0, library()->className(number).view(), static_cast<int32_t>(number));
    list->setUpdateMode(true);
    showChosen();
}

void ClassSelectionWindow::showChosen() {
    auto* list = dynamic_cast<ListField*>(&control(kClasses));
    if (!list) return;
    for (int32_t line = 1; line <= list->lineCount(); ++line)
        list->selectLine(line, std::ranges::find(m_chosen, list->getLineDatum(line)) != m_chosen.end());
}

void ClassSelectionWindow::store() {
    const auto* list = dynamic_cast<const ListField*>(&control(kClasses));
    if (!list) return;
    std::vector<ClassNumber>& selected = searchState().selectedClasses;
    selected.clear();
    for (int32_t line = 1; line <= list->lineCount(); ++line)
        if (list->isLineSelected(line)) selected.push_back(static_cast<ClassNumber>(list->getLineDatum(line)));
}

bool ClassSelectionWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        fill();
        closeWindow();
        return true;
    }
    if (action.accepts() || action.isClickOn(WindowAction::kDefaultButton)) {
        store();
        closeWindow();
        return true;
    }
    if (action.isClickOn(kRefill)) {
        fill();
        return true;
    }
    if (action.isClickOn(kClasses)) {
        // The click made its line the only one selected; it toggles that line among those chosen instead.
        const auto* list = dynamic_cast<const ListField*>(&control(kClasses));
        const ClassNumber number = list ? list->getLineDatum(list->currentLine()) : 0;
        if (number != 0 && std::erase(m_chosen, number) == 0) m_chosen.push_back(number);
        showChosen();
        return true;
    }
    return false;
}

ClassNumber frontEditorClass(const Library& library) {
    MethodEditorWindow* editor = frontEditor();
    return editor && &editor->edited().library() == &library ? editor->edited().classNumber() : 0;
}

bool findCommandAvailable(int32_t command) {
    return command == kReplaceNext ? searchState().replaceAllowed() : searchState().ready();
}

int16_t runFindCommand(int32_t command, Library& library) {
    const int mode = command == kReplaceNext ? SearchState::kReplace : SearchState::kFind;
    if (!findCommandAvailable(command)) {
        beep();
        return kNoHit;
    }
    LogPosition hit;
    const int16_t result = runStep(searchState(), library, mode, frontEditorPosition(), hit);
    finishRun(result, mode, hit);
    return result == 0 ? int16_t{0} : kNoHit;
}

}  // namespace pardo::findreplace
