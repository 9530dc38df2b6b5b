/*
 * Links the rest of the program to the one method debugger and the trace log, mostly by passing
 * calls on. The log keeps a library as its number, which is turned back into a library only when
 * the lines are read. An error is first taken by the debugger and shown after the run has stopped;
 * a message is tested for a break key before pending breaks are checked. DebuggerServices keeps
 * all this installed for its own lifetime.
 */
#include "runtime/devtools/debugger/DebuggerTools.h"

#include "runtime/devtools/debugger/DebugCommands.h"
#include "runtime/devtools/debugger/DebuggerPanel.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/debugger/TraceLog.h"
#include "runtime/devtools/debugger/TraceLogWindow.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo {
namespace {

/// The text of a line and its detail, which stands behind the detail's column code.
std::pair<std::string, std::string> splitDetail(const std::string& line) {
    const std::string code = columnCode(TraceLog::kDetailColumn);
    // Only the first column code splits the line; a later one stays inside the detail. A line
    // without the code is all text, with an empty detail.
    const size_t at = line.find(code);
    if (at == std::string::npos) return {line, {}};
    return {line.substr(0, at), line.substr(at + code.size())};
}

}  // namespace

bool DebuggerTools::isDebugMode() const {
    return methodDebugger().isActive();
}

std::vector<ItemRef> DebuggerTools::watchList() const {
    std::vector<ItemRef> items;
    for (const WatchedItem& watched : methodDebugger().watches().items()) items.push_back(watched.item);
    return items;
}

void DebuggerTools::addWatchEntries(MenuRef& menu, const ItemRef& item) {
    if (methodDebugger().isActive()) methodDebugger().watches().buildItemMenu(menu, item);
}

bool DebuggerTools::runWatchEntry(int32_t command, const ItemRef& item) {
    if (!WatchTable::isMenuCommand(command)) return false;
    methodDebugger().watches().apply(command, item);
    return true;
}

void DebuggerTools::showValue(std::string_view title, std::string_view text, const ItemRef& item) {
    methodDebugger().traceList().appendValue(title, text, item);
}

bool DebuggerTools::tracesExternalCalls() const {
    return execution().externalCallDebugging;
}

void DebuggerTools::addTraceLine(std::string_view text, std::string_view detail) {
    traceLog().addLine(text, detail);
}

void DebuggerTools::addItemTraceLine(Library& library, ClassNumber classNumber, int32_t item, std::string_view text) {
    const LogPosition position{.library = libraryIds().idOf(library), .classRef = classNumber, .itemNumber = item};
    traceLog().addPositionLine(position, text);
}

void DebuggerTools::openTraceLog() {
    (void)TraceLogWindow::show();
}

const std::vector<TraceLine>& DebuggerTools::traceLines() const {
    // Each call rebuilds the one list in m_lines, so a reference returned earlier shows the new
    // content, and references to its elements do not outlast the next call.
    m_lines.clear();
    for (const TraceLog::Row& row : traceLog().rows()) {
        TraceLine line;
        std::tie(line.text, line.detail) = splitDetail(row.text);
        if (!row.position.empty()) {
            // A library that has closed gives null here, while the class number and the item are
            // still handed out. An item number below zero becomes 0, so -1 reads as 0.
            line.library = libraryIds().find(row.position.library);
            line.classNumber = row.position.classRef;
            line.item = std::max(row.position.itemNumber, 0);
        }
        m_lines.push_back(std::move(line));
    }
    return m_lines;
}

void DebuggerTools::clearTraceLog() {
    traceLog().clear();
}

void DebuggerTools::libraryClosing(const Library& library, bool last) {
    // The number is withdrawn for each closing library; the window and the log go only with the
    // last one, the window first.
    libraryIds().forget(library);
    if (!last) return;
    if (TraceLogWindow* window = TraceLogWindow::find()) window->closeWindow();
    traceLog().close();
}

void DebuggerQueueHost::afterMethods(bool /*emptied*/) {
    // An error break is shown once the run that raised it has stopped.
    MethodDebugger& debugger = methodDebugger();
    // False leaves break keys out, so only the error counts here. methodsRan comes second and does
    // nothing in break mode, which keeps the go point of an error just shown.
    if (debugger.isActive() && debugger.hasPendingError()) (void)debugger.checkPendingBreak(false);
    debugger.methodsRan();
}

bool DebuggerQueueHost::debuggerTakesError(MethodInstance& instance) {
    const RuntimeError& error = currentRuntimeError();
    return methodDebugger().debugBreakOnError(&instance, error.number, error.text);
}

DebuggerServices::DebuggerServices() {
    registerDebuggerCommands();
}

DebuggerServices::~DebuggerServices() {
    // This body runs before the members are destroyed, so the debugger stops while its services
    // are still installed.
    methodDebugger().stop();
}

}  // namespace pardo

namespace pardo {
namespace {

// Dereferences the library without a test, so callers must check first that the reference has one.
MethodPosition positionIn(const ClassRef& ref, int method, int lineOffset) {
    return {libraryIds().idOf(*ref.library), ref.number, static_cast<int16_t>(method), lineOffset, false};
}

}  // namespace

bool DebuggerBreakMode::takesMessage(const Message& message, bool /*wait*/) {
    MethodDebugger& debugger = methodDebugger();
    // checkPendingBreak is called for each message, key or not, because it also shows a waiting
    // error and refreshes the panels. With an error and no key it returns true, yet the message
    // still goes on.
    const bool breakKey = debugger.filterMessage(message);
    // A break key stops the first method of the queue; the key goes no further.
    return debugger.checkPendingBreak(breakKey) && breakKey;
}

std::vector<MarginMark> DebuggerEditorLinks::marginMarks(const ClassRef& ref) {
    return ref.library ? methodDebugger().buildMarks(*ref.library, ref.number) : std::vector<MarginMark>{};
}

void DebuggerEditorLinks::debugLineSelected(const ClassRef& ref, int method, int lineOffset, bool goPoint) {
    methodDebugger().selectLine(ref, method, lineOffset, goPoint);
}

void DebuggerEditorLinks::debugModeChanged(MethodEditorWindow& window, bool on) {
    methodDebugger().setDebugWindow(&window, on);
    // The panel needs both the editor's debug mode and an active debugger; with either one off, it
    // is taken out.
    DebuggerPanel::attach(window, on && methodDebugger().isActive());
}

void DebuggerEditorLinks::applyMarks(const ClassRef& ref, const EditedMarks& marks) {
    if (ref.library) methodDebugger().applyMarks(*ref.library, ref.number, marks);
}

bool DebuggerEditorLinks::marginMenu(MethodEditorWindow& window, const ClassRef& ref, MarkPosition position,
                                     ScreenPoint press, bool shift) {
    return ref.library &&
           methodDebugger().marginMenu(window, positionIn(ref, position.method, position.lineOffset), press, shift);
}

}  // namespace pardo
