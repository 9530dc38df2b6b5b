/*
 * Carries out the debugger's menu actions, option commands and method commands by changing the
 * state that MethodDebugger keeps: selection, go point, break points and mode flags. performAction
 * turns an action number into such a change or into a call of resume() or showPosition(). The
 * break-point and go-point actions work on m_selection, so a line has to be selected first. A
 * change of break points rebuilds m_breakIndex and then calls changed(), which outdates the marks
 * that editors hold.
 */
#include "runtime/devtools/debugger/MethodDebugger.h"

#include "runtime/builtin/values/ValuesWindow.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/debugger/MethodDebuggerParts.h"
#include "runtime/devtools/debugger/TraceListWindow.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/library/Library.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

namespace {

namespace action {
// The run actions follow the order of RunMode, so that action minus first plus 1 is the mode: 3003
// - 3001 + 1 = 3, StepOver. The group that starts at kFirstFromHere is laid out the same way.
constexpr int32_t kGo = 3001;
constexpr int32_t kTrace = 3004;
constexpr int32_t kShowGoPoint = 3005;
constexpr int32_t kReadOnlyLook = 3006;
constexpr int32_t kToggleBreak = 3101;
constexpr int32_t kToggleOneShot = 3102;
constexpr int32_t kGoPointHere = 3103;
constexpr int32_t kFirstFromHere = 3121;
constexpr int32_t kLastFromHere = 3124;
constexpr int32_t kRunToHere = 3141;
constexpr int32_t kTraceToHere = 3144;
constexpr int32_t kStepOut = 3161;
constexpr int32_t kTraceOut = 3164;
constexpr int32_t kRemoveBreakPoints = 3301;
constexpr int32_t kWatchesOff = 3302;
constexpr int32_t kShowBreakPoint = 3306;
constexpr int32_t kFirstInstanceShown = 3346;
constexpr int32_t kLastWindowShown = 3442;
constexpr int32_t kAbandonMethods = 3341;
/// The break-point menu lists 34: item 3341 on are the method stack's.
constexpr int32_t kLastBreakPointShown = kAbandonMethods - 1;
constexpr int32_t kCalled = 3342;
constexpr int32_t kCaller = 3343;
}  // namespace action

namespace option_item {
constexpr int32_t kTraceAlways = 1901;
constexpr int32_t kNewEditor = 1902;
// Items 1903 to 1907 are turned into flag indexes by their distance from this one, so they have to
// stay consecutive and in the order of the DebugOptions flags.
constexpr int32_t kIgnoreErrors = 1903;
constexpr int32_t kEditorReadOnly = 1907;
constexpr int32_t kWriteOptions = 1908;
constexpr int32_t kTraceList = 1909;
constexpr int32_t kWatchValues = 1910;
constexpr int32_t kReadOptions = 1911;
constexpr int32_t kEventBreak = 1913;
}  // namespace option_item

}  // namespace

using namespace debugger_parts;

// --- actions ---

void MethodDebugger::changed() {
    // The count goes up before the broadcast, so that marks built in answer to it carry the new
    // number. applyMarks ignores marks with an older one.
    ++m_changeCounter;
    broadcast(notification::kMarksChanged);
}

// The index is a copy of the list, including oneShot, and addBreakPoint does not touch it: whoever
// adds, removes or alters an entry of m_breakPoints calls this afterwards.
void MethodDebugger::rebuildBreakIndex() {
    m_breakIndex.clear();
    for (const MethodPosition& position : m_breakPoints) m_breakIndex.insert(position);
}

// Choosing the kind that a break point already has removes it; choosing the other kind converts
// it. With 3102 a permanent point becomes one-shot, and a second 3102 removes it. A line without a
// point gets one of the chosen kind.
void MethodDebugger::toggleBreakPoint(int32_t chosen) {
    MethodPosition* entry = breakPointOn(m_selection);
    if (entry) {
        if (chosen == action::kToggleBreak && !entry->oneShot)
            m_breakPoints.erase(m_breakPoints.begin() + (entry - m_breakPoints.data()));
        else if (chosen == action::kToggleOneShot && entry->oneShot)
            m_breakPoints.erase(m_breakPoints.begin() + (entry - m_breakPoints.data()));
        else
            entry->oneShot = chosen != action::kToggleBreak;
    } else {
        // A full list returns here, before changed(), so that marks already given out stay valid.
        if (m_breakPoints.size() >= kMaxBreakPoints) return;
        addBreakPoint(m_selection, chosen != action::kToggleBreak);
    }
    rebuildBreakIndex();
    changed();
}

void MethodDebugger::setGoPointToSelection() {
    // Setting the same go point again must not count as a change, since that would outdate the
    // marks that editors hold. The instance is compared too, because two running instances can
    // stand on the same line.
    if (m_goPoint.sameLine(m_selection) && m_goInstance.is(m_currentInstance.instance())) return;
    m_goPoint = m_selection;
    m_goPoint.oneShot = false;
    m_goInstance = m_currentInstance;
    changed();
}

int MethodDebugger::performAction(int32_t chosen, int32_t argument, bool clearSelection, bool /*newWindow*/) {
    using namespace action;
    const auto resumeWith = [&](int32_t first, bool stepOut) {
        const auto mode = static_cast<RunMode>(chosen - first + 1);
        resume(mode == RunMode::None ? RunMode::Go : mode, stepOut);
        if (clearSelection) m_selection = {};
        return static_cast<int>(m_runMode);
    };
    if (chosen >= kGo && chosen <= kTrace) return resumeWith(kGo, false);
    if (chosen >= kFirstFromHere && chosen <= kLastFromHere) {
        setGoPointToSelection();
        return resumeWith(kFirstFromHere, false);
    }
    if (chosen == kRunToHere || chosen == kTraceToHere) {
        // Without a selected line, execution resumes and no break point is set. A point already on
        // the line is turned into a one-shot one instead of a second being added.
        if (m_selection.namesLine()) {
            MethodPosition* entry = breakPointOn(m_selection);
            if (entry)
                entry->oneShot = true;
            else
                addBreakPoint(m_selection, true);
            rebuildBreakIndex();
            changed();
        }
        resume(chosen == kRunToHere ? RunMode::Go : RunMode::Trace, false);
        return static_cast<int>(m_runMode);
    }
    if (chosen == kStepOut || chosen == kTraceOut) {
        resume(chosen == kStepOut ? RunMode::Go : RunMode::Trace, true);
        return static_cast<int>(m_runMode);
    }
    switch (chosen) {
        case kShowGoPoint:
            if (m_goPoint.empty())
                beep();
            else
                showPosition(m_goPoint, m_goInstance.instance(), true);
            return 0;
        case kReadOnlyLook:
            // Without a debugging window there is nothing to switch.
            if (MethodEditorWindow* window = debugWindow()) window->setReadOnlyLook(!window->isDisabledWindow());
            return 0;
        case kToggleBreak:
        case kToggleOneShot:
            if (m_selection.namesLine()) toggleBreakPoint(chosen);
            return 0;
        case kGoPointHere:
            if (m_selection.namesLine()) setGoPointToSelection();
            return 0;
        case kWatchesOff: m_watches.switchAllOff(); return 0;
        case kRemoveBreakPoints:
            m_breakPoints.clear();
            rebuildBreakIndex();
            changed();
            return 0;
        case kAbandonMethods:
            m_goPoint = {};
            m_goInstance.clear();
            methodQueue().clear();
            changed();
            return 0;
        case kCalled:
        case kCaller: {
            MethodInstance* current = m_currentInstance.instance();
            MethodInstance* found = nullptr;
            // The queue holds a called method in front of its caller. Going from the head, the
            // last method before the current one is the called one, the first behind it the
            // caller: with A, B, C queued and B current, 3342 finds A and 3343 finds C. Other
            // kinds of event are skipped. With no current instance the walk does not start, and a
            // beep answers.
            for (Event* event = methodQueue().first(); event && current; event = event->next()) {
                if (event == current) {
                    if (chosen == kCalled) break;
                    for (Event* behind = event->next(); behind && !found; behind = behind->next())
                        if (behind->kind() == kMethodInstanceKind) found = static_cast<MethodInstance*>(behind);
                    break;
                }
                if (chosen == kCalled && event->kind() == kMethodInstanceKind)
                    found = static_cast<MethodInstance*>(event);
            }
            if (!found)
                beep();
            else
                selectInstance(found);
            return 0;
        }
        default: break;
    }
    if (chosen > kShowBreakPoint && chosen <= kLastBreakPointShown) {
        // The menu counts from 1: 3307 shows m_breakPoints[0]. A number past the end of the list
        // does nothing.
        const auto n = static_cast<size_t>(chosen - kShowBreakPoint);
        if (n <= m_breakPoints.size()) showPosition(m_breakPoints[n - 1], nullptr, true);
    } else if (chosen >= kFirstInstanceShown && chosen <= kLastWindowShown) {
        chooseMenuEntry(chosen);
    }
    (void)argument;
    return 0;
}

void MethodDebugger::selectInstance(MethodInstance* instance) {
    m_currentInstance = EventRef(instance);
    showPosition(MethodPosition::of(*instance), instance, true);
}

// --- options ---

std::optional<bool> MethodDebugger::optionChecked(int32_t item) const {
    using namespace option_item;
    if (item == kTraceAlways) return m_options.flags[DebugOptions::kTraceAlways];
    // 1905 is two after kIgnoreErrors and so reads the flag two after DebugOptions::kIgnoreErrors.
    // Items without a check mark give nullopt.
    if (item >= kIgnoreErrors && item <= kEditorReadOnly)
        return m_options.flags[static_cast<size_t>(DebugOptions::kIgnoreErrors + item - kIgnoreErrors)];
    if (item == kEventBreak) return m_eventBreakOption;
    return std::nullopt;
}

int16_t MethodDebugger::optionCommand(int32_t item, Library* library) {
    using namespace option_item;
    auto& flags = m_options.flags;
    switch (item) {
        case kTraceAlways:
            flags[DebugOptions::kTraceAlways] = !flags[DebugOptions::kTraceAlways];
            m_traceFlag = flags[DebugOptions::kTraceAlways];
            return 0;
        case kNewEditor:
            if (library) (void)openMethodEditorAt(*library, 0, 0, 0, true);
            return 0;
        case kWriteOptions: return library ? static_cast<int16_t>(m_options.write(*library)) : int16_t{0};
        case kReadOptions:
            if (library) m_options = DebugOptions::read(*library);
            applyOptions();
            return 0;
        case kEventBreak: m_eventBreakOption = !m_eventBreakOption; return 0;
        case kTraceList: (void)TraceListWindow::show(); return 0;
        case kWatchValues: (void)ValuesWindow::openWatchWindow(); return 0;
        default: break;
    }
    if (item < kIgnoreErrors || item > kEditorReadOnly) return 0;
    const auto flag = static_cast<size_t>(DebugOptions::kIgnoreErrors + item - kIgnoreErrors);
    flags[flag] = !flags[flag];
    // A read-only editor implies debug mode. Turning debug mode off therefore turns read-only off,
    // and turning read-only on turns debug mode on.
    if (flag == DebugOptions::kEditorDebug && !flags[flag]) flags[DebugOptions::kEditorReadOnly] = false;
    if (flag == DebugOptions::kEditorReadOnly && flags[flag]) flags[DebugOptions::kEditorDebug] = true;
    return 0;
}

// --- commands of methods ---

void MethodDebugger::commandBreak(MethodInstance& instance, std::string_view text) {
    // With m_resumeSnapshot set the command passes: the line is not rewound and no break is noted.
    if (m_resumeSnapshot) return;
    instance.rewindLine();
    m_breakMessage = text;
    m_commandBreak = true;
}

void MethodDebugger::traceOn(MethodInstance* instance, bool emptyList) {
    if (emptyList) m_traceList.clear();
    if (instance) {
        const MethodPosition position = MethodPosition::of(*instance);
        m_traceList.appendPosition(position);
        showPosition(position, instance, false);
    }
    m_traceFlag = true;
}

void MethodDebugger::traceOff() {
    // kTraceAlways outranks the command: the trace goes on while that option is set.
    if (!m_options.flags[DebugOptions::kTraceAlways]) m_traceFlag = false;
}

void MethodDebugger::sendToTrace(std::string_view text) {
    m_traceList.appendText(text, {});
}

// Mode 2 becomes watch action 102. Modes of 0 and below do nothing, and given items get any
// positive mode.
void MethodDebugger::watchCommand(int32_t mode, const std::vector<ItemRef>& items) {
    constexpr int32_t kCodeBase = 100;
    const int32_t code = mode + kCodeBase;
    if (mode <= 0) return;
    if (!items.empty()) {
        for (const ItemRef& item : items) m_watches.apply(code, item);
        return;
    }
    // Switching a setting on needs an item; every other mode reaches each watched one.
    if (mode % 2 == 1 && mode <= 7) return;
    // The items are copied before any action runs, since apply() works on the table being walked.
    std::vector<ItemRef> watched;
    for (const WatchedItem& w : m_watches.items()) watched.push_back(w.item);
    for (const ItemRef& item : watched) m_watches.apply(code, item);
}

void MethodDebugger::selectLine(const ClassRef& ref, int method, int lineOffset, bool goPoint) {
    if (!ref.library) return;
    m_selection = {libraryIds().idOf(*ref.library), ref.number, static_cast<int16_t>(method), lineOffset, false};
    if (goPoint) setGoPointHere();
}

void MethodDebugger::setGoPointHere() {
    (void)performAction(action::kGoPointHere, 0, true);
}

}  // namespace pardo
