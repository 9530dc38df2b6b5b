/*
 * Shows the trace log in the shared line window, and holds the parts of TraceLog that act on
 * editors, class operations and the debugger. A double click travels from the base class through
 * openRow() to openPosition(), which opens the method or the class design. After replacements,
 * refreshChangedClasses() walks the new rows and brings running and open users of the changed
 * classes up to date.
 */
#include "runtime/devtools/debugger/TraceLogWindow.h"

#include <fmt/format.h>

#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/devtools/debugger/TracedLines.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/commands/CommandServices.h"

namespace pardo {
namespace {

constexpr TextId kPrintTitle{2876};
constexpr int32_t kFindDialog = 1941;

const PlaceholderRow kPlaceholders[] = {{TraceLogWindow::kList, ControlFieldKind::List}};

const BuiltInWindowRow kLogRow{.windowId = TraceLogWindow::kWindowId,
                               .templateId = 1960,
                               .opener = OpenerRule::OnePerProcess,
                               .owner = OwnerRule::None,
                               .placeholders = kPlaceholders};

}  // namespace

TraceLogWindow::TraceLogWindow(const BuiltInWindowRow& row, Library* library) : TracedLinesWindow(row, library) {}

TraceLogWindow::~TraceLogWindow() {
    // The log outlives this window, so a listener left behind would call a destroyed object at the
    // next line.
    traceLog().setListener({});
}

TraceLogWindow* TraceLogWindow::show() {
    return openWindow<TraceLogWindow>(kLogRow, nullptr);
}

TraceLogWindow* TraceLogWindow::find() {
    return BuiltInWindow::find<TraceLogWindow>(kWindowId);
}

void TraceLogWindow::build() {
    TracedLinesWindow::build();
    // Set only after the base class has filled the list, so the rows already there are not told
    // again one by one.
    traceLog().setListener([this](int32_t row, bool redraw) { rowsChanged(row, redraw); });
}

std::vector<std::string> TraceLogWindow::rowTexts() const {
    std::vector<std::string> texts;
    for (const TraceLog::Row& row : traceLog().rows()) texts.push_back(row.text);
    return texts;
}

std::string TraceLogWindow::rowText(int32_t row) const {
    return traceLog().rows()[static_cast<size_t>(row - 1)].text;
}

TextId TraceLogWindow::printTitle() const {
    return kPrintTitle;
}

void TraceLogWindow::openRow(int32_t row) {
    // Only the upper end is checked here; the base class calls with rows from 1 up.
    if (row <= traceLog().rowCount()) TraceLog::openPosition(traceLog().rows()[static_cast<size_t>(row - 1)].position);
}

bool TraceLogWindow::handleAction(const WindowAction& action, Event& event, EventSlot& slot) {
    if (action.isClickOn(kFind)) {
        (void)commandServices().openWindow(kFindDialog, nullptr);
        return true;
    }
    return TracedLinesWindow::handleAction(action, event, slot);
}

void TraceLogWindow::notify(int32_t code, int32_t a, int32_t b) {
    // Without a current library the window closes, and the code does not go on to the base class.
    if (code == kLibrariesChanged && !currentLibrary()) {
        closeWindow();
        return;
    }
    BuiltInWindow::notify(code, a, b);
}

void TraceLog::openPosition(const LogPosition& position) {
    if (position.empty()) return;
    Library* library = libraryIds().find(position.library);
    // A row keeps plain numbers, so its library may have closed or its class may be gone by the
    // time it is clicked.
    if (!library || !library->classExists(position.classRef)) return;
    // A position without a method or offset holds -1 there, which becomes 0 for the editor.
    if (position.isMethod) {
        (void)openMethodEditorAt(*library, position.classRef, std::max(position.methodNumber, 0),
                                 std::max(position.lineOffset, 0), false);
        return;
    }
    ClassRef ref{library, position.classRef};
    // Items count from 1, so 0 and -1 are both passed as -1, no particular item.
    const int16_t error = doClassOperation(ref, class_operation::kDesign, std::nullopt,
                                           position.itemNumber >= 1 ? position.itemNumber : -1);
    if (error != 0 && error != class_operation_error::kShown) alertMessage(error);
}

void TraceLog::refreshChangedClasses(int32_t fromRow) {
    constexpr int32_t kReloadMethod = 11;
    const Row* previous = nullptr;
    bool instancesClosed = false;
    // `fromRow` is an index from 0, held within the rows: a value at or past the end leaves
    // nothing to do. The iterator and `previous` point into m_rows, so nothing called in this loop
    // may add or cut rows.
    for (auto row = m_rows.begin() + std::clamp(fromRow, 0, rowCount()); row != m_rows.end(); ++row) {
        const LogPosition& at = row->position;
        if (at.empty()) continue;
        // Compares with the last row that named a place, which spares repeats in a run of rows.
        // For classes A, A, B, A the work is done for A, B and A again.
        const bool sameClass =
            previous && previous->position.library == at.library && previous->position.classRef == at.classRef;
        previous = &*row;
        Library* library = libraryIds().find(at.library);
        if (sameClass || !library) continue;
        methodDebugger().forgetClass(*library, at.classRef);
        // One call covers all classes, so it runs once, at the first changed class whose library
        // is still open, and not at all when there is none.
        if (!instancesClosed) {
            ClassRef all{};
            (void)doClassOperation(all, class_operation::kCloseAllInstances);
            instancesClosed = true;
        }
        if (MethodEditorWindow* editor = MethodEditorWindow::findFor(*library, at.classRef))
            editor->notify(kReloadMethod, 0, 0);
    }
}

}  // namespace pardo
