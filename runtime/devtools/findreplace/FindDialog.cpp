#include "runtime/devtools/findreplace/FindDialog.h"

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/debugger/TraceLogWindow.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo::findreplace {
namespace {

constexpr int32_t kFindNext = 1942;
constexpr int32_t kReplaceNext = 1943;
constexpr int16_t kNoHit = 1;

const BuiltInWindowRow kFindRow{.windowId = FindDialog::kWindowId,
                                .templateId = 210,
                                .opener = OpenerRule::OnePerLibrary,
                                .owner = OwnerRule::ActiveWindow};

/// The line of the front method editor, as a position; empty without one.
LogPosition frontEditorPosition() {
    for (NativeWindow* window = nullptr; nextWindow(window);) {
        auto* editor = dynamic_cast<MethodEditorWindow*>(window->windowObject());
        if (!editor) continue;
        const auto [method, offset] = editor->currentPosition();
        return {libraryIds().idOf(editor->edited().library()),
                editor->edited().classNumber(),
                -1,
                method,
                offset,
                true,
                false};
    }
    return {};
}

/// Shows the run's error, or beeps when it found nothing; opens a single step's hit.
void finishRun(int16_t result, int mode, const LogPosition& hit) {
    if (result == kNoHit) return beep();
    if (result != 0) return alertMessage(result);
    if (mode == SearchState::kFind || mode == SearchState::kReplace)
        TraceLog::openPosition(hit);
    else
        (void)TraceLogWindow::show();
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
    setChecked(kThisClassOnly, m_startClass != 0 && search.scope == SearchState::Scope::ThisClass);
    enableControl(kThisClassOnly, m_startClass != 0);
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
    search.scope = isChecked(kThisClassOnly) ? SearchState::Scope::ThisClass : SearchState::Scope::AllClasses;
}

void FindDialog::runSearch(int mode) {
    store();
    SearchState& search = searchState();
    if (const int16_t error = search.check(mode); error != 0) return alertMessage(error);
    LogPosition start;
    if (m_startClass != 0 && library()) start = {libraryIds().idOf(*library()), m_startClass, -1, -1, -1, true, false};
    LogPosition hit;
    const int16_t result = search.run(*library(), mode, start, &hit);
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
        default: break;
    }
    if (action.control >= kFirstTargetBox && action.control <= kThisClassOnly) checkBoxClicked(action.control);
    return false;
}

ClassNumber frontEditorClass(const Library& library) {
    for (NativeWindow* window = nullptr; nextWindow(window);)
        if (auto* editor = dynamic_cast<MethodEditorWindow*>(window->windowObject()))
            return &editor->edited().library() == &library ? editor->edited().classNumber() : 0;
    return 0;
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
    const int16_t result = searchState().run(library, mode, frontEditorPosition(), &hit);
    finishRun(result, mode, hit);
    return result == 0 ? int16_t{0} : kNoHit;
}

}  // namespace pardo::findreplace
