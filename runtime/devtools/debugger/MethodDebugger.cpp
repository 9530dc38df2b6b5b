/*
 * Decides before a line of a method runs whether to stop there, and carries out the stop and the
 * resume. lineHook weighs step scope, watches, requests, break points and break keys; a hit goes
 * to stopAt, which enters break mode, where modeChanged records the go point. resume leaves break
 * mode, finds the instance to go on with and sets the step target and flags that the next lineHook
 * reads. Errors take a second path: debugBreakOnError keeps the text, and checkPendingBreak shows
 * it later. Events are held by address and serial number, since they can be deleted in between.
 */
#include "runtime/devtools/debugger/MethodDebugger.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/builtin/values/ValuesWindow.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/devtools/debugger/BreakModeSwitch.h"
#include "runtime/devtools/debugger/DebuggerPanel.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/debugger/MethodDebuggerParts.h"
#include "runtime/devtools/debugger/TraceListWindow.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

void debugger_parts::broadcast(int32_t code, int32_t a) {
    for (NativeWindow* window = nullptr; nextWindow(window);)
        if (auto* owner = dynamic_cast<ScreenObject*>(window->windowObject())) owner->notify(code, a, 0);
}

namespace {

constexpr TextId kErrorBreak{8228};
constexpr EventKind kModalWait = EventKind::WindowOpen;
/// Below this a character of an error's message is shown as a blank.
constexpr char kFirstShownCharacter = ' ';

MethodInstance* firstInstance(const EventQueue& queue) {
    for (Event* event = queue.first(); event; event = event->next())
        if (event->kind() == kMethodInstanceKind) return static_cast<MethodInstance*>(event);
    return nullptr;
}

MethodInstance* headInstance() {
    Event* head = methodQueue().first();
    return head && head->kind() == kMethodInstanceKind ? static_cast<MethodInstance*>(head) : nullptr;
}

bool sameMethod(const MethodInstance& instance, const MethodPosition& position) {
    return MethodPosition::of(instance).sameMethod(position);
}

std::string shownMessage(std::string_view message) {
    std::string shown(message);
    // The cast matters where char is signed: the byte 0xE9 would be -23, so below 32, and be
    // blanked; as unsigned it is 233 and stays.
    std::ranges::replace_if(
        shown, [](char c) { return static_cast<unsigned char>(c) < kFirstShownCharacter; }, ' ');
    return shown;
}

/// Deletes every event in front of the instance in its queue: the methods it called are abandoned.
void dropCallees(MethodInstance& instance) {
    EventQueue* queue = instance.queue();
    while (queue && queue->first() && queue->first() != &instance) queue->remove(*queue->first()).reset();
}

}  // namespace

using namespace debugger_parts;

// --- positions and held events ---

MethodPosition MethodPosition::of(const MethodInstance& instance) {
    if (!instance.library()) return {};
    return {libraryIds().idOf(*instance.library()), instance.classNumber(),
            static_cast<int16_t>(instance.methodNumber()), static_cast<int32_t>(instance.lineOffset()), false};
}

EventRef::EventRef(const Event* event) : m_event(event), m_serial(event ? event->serial() : 0) {}

EventRef EventRef::sharedNull() {
    EventRef ref;
    ref.m_sharedNull = true;
    return ref;
}

bool EventRef::is(const Event* event) const {
    // The serial tells a new event from a deleted one that had the same address. Null matches
    // nothing, not even an empty reference.
    return event && event == m_event && event->serial() == m_serial;
}

MethodInstance* EventRef::instance() const {
    if (!MethodInstance::isMethodInstance(m_event) || m_event->serial() != m_serial) return nullptr;
    return const_cast<MethodInstance*>(static_cast<const MethodInstance*>(m_event));
}

// --- on and off ---

void MethodDebugger::start(Library& library) {
    if (m_active) return;
    m_breakPoints.clear();
    m_breakIndex.clear();
    m_goPoint = {};
    m_goInstance.clear();
    m_stepTarget.clear();
    m_shownInstance.clear();
    m_currentInstance.clear();
    m_errorInstance.clear();
    m_stepFlag = m_traceFlag = m_commandBreak = m_resumeFlag = false;
    m_refreshPending = m_errorPending = m_breakTaken = m_eventBreak = false;
    m_runningMarked = m_marksStale = false;
    m_keyBreakResult = 0;
    m_lastKeyTick.reset();
    m_linesSinceClockRead = 0;
    m_busy = false;
    m_runMode = RunMode::Go;
    m_displayedMode = m_breakHold ? RunMode::Go : RunMode::None;
    m_options = DebugOptions::read(library);
    applyOptions();
    m_active = true;
    debuggerActive = true;
}

void MethodDebugger::stop() {
    m_busy = false;
    m_active = false;
    debuggerActive = false;
    m_breakPoints.clear();
    m_breakIndex.clear();
    m_watches.clear();
    m_traceList.clear();
}

void MethodDebugger::clearActive() {
    m_active = false;
    debuggerActive = false;
}

void MethodDebugger::applyOptions() {
    m_traceList.setLimit(m_options.traceListLimit);
}

// --- the line hook ---

bool MethodDebugger::inStepScope(const MethodInstance* instance) const {
    if (!m_stepTarget.isSet() || !instance) return false;
    if (m_stepTarget.isSharedNull()) return true;
    const EventQueue* queue = instance->queue();
    if (!queue) return false;
    // A called method stands in front of its caller: while one runs that the target called, the instance is
    // reached before the target.
    bool instanceReached = false;
    // Suppose A is the target and has called B, so the queue is B, A. For a line of B the walk
    // meets B first and then A, so B is out of scope; once B has ended, A is met first and is in
    // scope.
    for (const Event* event = queue->first(); event; event = event->next()) {
        if (m_stepTarget.is(event)) return !instanceReached || event == instance;
        if (event == instance) instanceReached = true;
    }
    // The target has left the queue, so its method is over, and the step ends in whatever runs
    // next.
    return true;
}

MethodDebugger::Reason MethodDebugger::breakPointAt(const MethodInstance& instance) {
    const MethodPosition here = MethodPosition::of(instance);
    // Lines run method after method: whether this method has break points is worked out once per method.
    if (!here.sameMethod(m_checkedMethod) || m_checkedCounter != m_changeCounter) {
        m_checkedMethod = here;
        m_checkedCounter = m_changeCounter;
        m_methodHasBreaks =
            std::ranges::any_of(m_breakPoints, [&](const MethodPosition& p) { return p.sameMethod(here); });
    }
    if (!m_methodHasBreaks || !m_breakIndex.contains(here)) return kNoReason;
    MethodPosition* entry = breakPointOn(here);
    if (!entry) return kNoReason;
    // A one-shot break point goes at its first hit. Its index is its distance from the start of
    // the list, and the pointer must not be used after the erase.
    if (entry->oneShot) {
        m_breakPoints.erase(m_breakPoints.begin() + (entry - m_breakPoints.data()));
        rebuildBreakIndex();
        changed();
    }
    return kBreakPoint;
}

MethodDebugger::Reason MethodDebugger::reasonToStop(const MethodInstance* instance, bool inScope, bool watchHit) {
    // A step out sets a target but not m_stepFlag, so reaching the caller is reported as a break
    // point.
    if (inScope) return m_stepFlag ? kStepped : kBreakPoint;
    // No reason together with a watch hit still means a stop: lineHook tests for either, and
    // stopAt takes kNoReason as the sign to show the watch message.
    if (watchHit) return kNoReason;
    if (m_commandBreak) return kCommandBreak;
    if (m_eventBreak) return kEventBreak;
    if (instance && !m_breakPoints.empty())
        if (const Reason reason = breakPointAt(*instance); reason != kNoReason) return reason;
    return breakKeyReason();
}

MethodDebugger::Reason MethodDebugger::breakKeyReason() {
    constexpr int kStopButtonResult = 2;
    // The clock is read every so many lines, and the queue looked at once a tick at most.
    constexpr uint32_t kLinesPerClockRead = 64;
    if (m_options.flags[DebugOptions::kNoBreakKeys]) return kNoReason;
    int result = std::exchange(m_keyBreakResult, 0);
    if (result == 0 && ++m_linesSinceClockRead >= kLinesPerClockRead) {
        m_linesSinceClockRead = 0;
        // A loop that runs 640 lines within one 60th of a second reads the clock ten times but
        // looks at the queue at most once.
        if (const uint32_t tick = tickCount60ths(); tick != m_lastKeyTick) {
            m_lastKeyTick = tick;
            result = messagePump().peekUserBreak(false);
        }
    }
    if (result == 0) return kNoReason;
    return result == kStopButtonResult ? kStopButton : kBreakKey;
}

bool MethodDebugger::lineHook(MethodInstance* instance) {
    if (!m_active) return false;
    const bool inScope = inStepScope(instance);
    ItemRef trigger;
    const bool watchHit = !m_watches.empty() && m_watches.test(m_resumeFlag, m_watchMessage, trigger);
    bool stopping = false;
    m_resumeSnapshot = m_resumeFlag;
    if (m_resumeFlag) {
        // The line on which execution resumes always runs.
        if (instance && (m_traceFlag || (m_stepFlag && inScope)))
            m_traceList.appendPosition(MethodPosition::of(*instance));
        // The editors learn that the go point went once the run stops (`methodsRan`).
        m_marksStale = m_marksStale || !m_goPoint.empty();
        m_goPoint = {};
        m_goInstance.clear();
        // The flag covers a single line. Without it a break point at the go point would stop the
        // same line again at every resume.
        m_resumeFlag = false;
    } else if (!instance || instance->lineOffset() != 0) {
        // This hook does not stop on a line at offset 0. An event break outlasts such a line, as
        // it is cleared only inside this branch, while a command break is dropped at the end of
        // the call either way.
        const Reason reason = reasonToStop(instance, inScope, watchHit);
        stopping = reason != kNoReason || watchHit;
        if (stopping || m_traceFlag) {
            MethodInstance* shown = instance ? instance : firstInstance(methodQueue());
            const MethodPosition position = shown ? MethodPosition::of(*shown) : MethodPosition{};
            if (stopping) {
                stopAt(reason, trigger);
            } else {
                m_traceList.appendPosition(position);
                ValuesWindow::watchListChanged({}, false);
            }
            if (!position.empty()) showPosition(position, shown, stopping);
        }
        if (!stopping && std::exchange(m_refreshPending, false)) refreshPanels();
        m_eventBreak = false;
    }
    m_breakTaken = stopping;
    m_commandBreak = false;
    return stopping;
}

void MethodDebugger::stopAt(Reason reason, const ItemRef& trigger) {
    // Break mode is entered first because modeChanged clears the status text, which is set after
    // it.
    setBreakMode(true);
    m_statusText = reason == kNoReason ? m_watchMessage : std::string(resourceText(TextId{reason}));
    // The watch window shows the item that stopped it.
    if (reason == kNoReason) ValuesWindow::watchListChanged(trigger, true);
    m_refreshPending = true;
    // The doubled braces print as single ones: the message "low stock" is added as two blanks and
    // {low stock}.
    if (m_commandBreak && !m_breakMessage.empty()) m_statusText += fmt::format("  {{{}}}", m_breakMessage);
    if (m_traceFlag && reason != kStepped) m_traceList.appendText(m_statusText, {});
}

bool MethodDebugger::checkPendingBreak(bool testKeys) {
    bool taken = false;
    if (m_active && m_errorPending && m_errorInstance.instance()) {
        if (!m_goPoint.empty()) showPosition(m_goPoint, m_errorInstance.instance(), true);
        m_statusText = m_breakMessage;
        m_refreshPending = true;
        if (m_traceFlag || m_stepFlag) m_traceList.appendText(m_breakMessage, {});
        beep();
        taken = true;
    } else if (testKeys && m_keyBreakResult != 0 && !m_options.flags[DebugOptions::kNoBreakKeys]) {
        // With the flag still set, lineHook would take this call for the resumed line and let the
        // key pass without a stop.
        m_resumeFlag = false;
        taken = lineHook(nullptr);
    }
    m_errorPending = false;
    if (std::exchange(m_refreshPending, false)) refreshPanels();
    m_breakTaken = false;
    return taken;
}

void MethodDebugger::methodsRan() {
    if (!m_active || m_inBreakMode) return;
    // The run has ended when no method instance is left in the queue; that matters only if a
    // running mark or a go point is still there to remove.
    const bool ended = firstInstance(methodQueue()) == nullptr && (m_runningMarked || !m_goPoint.empty());
    if (!ended && !m_marksStale) return;
    if (ended) {
        m_goPoint = {};
        m_goInstance.clear();
        m_runningMarked = false;
    }
    m_marksStale = false;
    changed();
}

bool MethodDebugger::debugBreakOnError(MethodInstance* instance, int32_t error, std::string_view message) {
    m_busy = false;
    if (!instance) instance = headInstance();
    if (!m_active || m_options.flags[DebugOptions::kIgnoreErrors] || !instance) {
        m_errorPending = false;
        return false;
    }
    // While one error waits to be shown, a further one does not replace its number, text or
    // instance, but still enters break mode.
    if (!m_errorPending) {
        m_errorPending = true;
        m_errorNumber = error;
        CountedString text(resourceText(kErrorBreak));
        text.substituteDollar(fmt::format("{}", error));
        text.substituteDollar(shownMessage(message));
        m_breakMessage = text.view();
        m_errorInstance = EventRef(instance);
    }
    // A command break left pending would make stopAt add m_breakMessage, now the error's text, to
    // its own status.
    m_commandBreak = false;
    m_eventBreak = false;
    // The line is rewound before break mode is entered, because modeChanged takes the go point
    // from the line offset the head instance has at that moment.
    instance->rewindLine();
    setBreakMode(true);
    return true;
}

void MethodDebugger::noteEvent() {
    if (m_eventBreakOption) m_eventBreak = true;
}

void MethodDebugger::noteBreakKey(const Message* message) {
    if (m_keyBreakResult != 0 || m_options.flags[DebugOptions::kNoBreakKeys]) return;
    m_keyBreakResult = message ? messagePump().isDebugStop(*message, false) : messagePump().peekUserBreak(false);
}

bool MethodDebugger::filterMessage(const Message& message) {
    // True is kept for a message that is itself the break. When a break was noted earlier, this
    // message goes on as usual.
    if (m_options.flags[DebugOptions::kNoBreakKeys] || m_keyBreakResult != 0) return false;
    if (std::exchange(m_refreshPending, false)) refreshPanels();
    noteBreakKey(&message);
    return m_keyBreakResult != 0;
}

bool MethodDebugger::isStopButtonAt(const Message& press) const {
    if (!debugWindow() || m_inBreakMode) return false;
    NativeWindow* window = nativeWindowOf(press.window);
    auto* object = window ? dynamic_cast<ScreenObject*>(window->windowObject()) : nullptr;
    const ScreenObject* hit = object ? object->objectAt(press.point, HitMode::Acceptance) : nullptr;
    return hit && DebuggerPanel::isStopButton(*hit);
}

// --- break mode ---

void MethodDebugger::setBreakMode(bool on) {
    // The application tells the debugger of the switch; without one, the debugger follows by itself.
    if (!switchApplicationBreakMode(on)) modeChanged(on);
}

void MethodDebugger::modeChanged(bool breakMode) {
    if (!m_active) return;
    // Only a stop that ends lets its line run unchecked: the application leaves its own mode at start-up too.
    const bool resuming = !breakMode && m_inBreakMode;
    m_inBreakMode = breakMode;
    if (breakMode) {
        // Only an instance at the head of the queue gives a go point. With another event in front
        // the go point is empty, and resume then looks at that event or the selected line.
        MethodInstance* head = headInstance();
        m_goPoint = head ? MethodPosition::of(*head) : MethodPosition{};
        m_goInstance = EventRef(head);
        closeSurplusWindows();
        // Raised before the broadcast, so a receiver that compares the counter finds a new value.
        // It also makes breakPointAt work out its method's break points again.
        ++m_changeCounter;
        broadcast(notification::kMarksChanged);
        broadcast(notification::kBreakModeEntered);
        m_statusText.clear();
        m_refreshPending = true;
        // m_runMode still holds the mode of the last resume: it returns to Go when break mode is
        // left, and resume sets its own mode after that.
        m_displayedMode = m_runMode;
        return;
    }
    m_watches.tidy();
    m_traceFlag = m_options.flags[DebugOptions::kTraceAlways];
    m_resumeFlag = resuming;
    m_runMode = RunMode::Go;
    m_stepFlag = false;
    m_stepTarget.clear();
    m_commandBreak = false;
    m_keyBreakResult = 0;
    m_eventBreak = false;
    m_displayedMode = RunMode::None;
    m_statusText.clear();
    m_refreshPending = true;
    // The first editor found in debug mode becomes the debug window; with none, the handle stays
    // empty.
    m_debugWindow = {};
    for (NativeWindow* window = nullptr; nextWindow(window);)
        if (auto* editor = dynamic_cast<MethodEditorWindow*>(window->windowObject()); editor && editor->isDebugMode()) {
            m_debugWindow = Handle<MethodEditorWindow>(*editor);
            break;
        }
}

bool MethodDebugger::canResume() const {
    const Event* head = methodQueue().first();
    if (head && head->kind() == kModalWait) return true;
    return !m_goPoint.empty() || (m_selection.namesLine() && m_selection.methodNumber >= 0);
}

// --- resuming ---

MethodInstance* MethodDebugger::instanceToResume(const MethodPosition& target) {
    MethodInstance* shown = m_shownInstance.instance();
    if (shown && sameMethod(*shown, target) && m_goInstance.is(shown)) return shown;
    // With recursion several instances share one method. The go instance picks the one that was
    // stopped; failing that, the first match is the innermost call, as a called method stands in
    // front of its caller.
    MethodInstance* going = m_goInstance.instance();
    if (going && going->queue() && sameMethod(*going, target)) return going;
    for (Event* event = methodQueue().first(); event; event = event->next())
        if (event->kind() == kMethodInstanceKind && sameMethod(static_cast<MethodInstance&>(*event), target))
            return static_cast<MethodInstance*>(event);
    return nullptr;
}

void MethodDebugger::resume(RunMode mode, bool stepOut) {
    // The copies are put back after the switch, which runs code outside this function, so the
    // target and the go instance remain those of the stop.
    const MethodPosition goPoint = m_goPoint;
    const EventRef goInstance = m_goInstance;
    setBreakMode(false);
    MethodPosition target;
    if (!goPoint.empty()) {
        target = goPoint;
    } else if (const Event* head = methodQueue().first(); head && head->kind() == kModalWait) {
        if (NativeWindow* window = nullptr; nextWindow(window)) window->bringToFront(true);
        return;
    } else if (m_selection.methodNumber >= 0 && m_selection.namesLine()) {
        target = m_selection;
    }
    m_goPoint = goPoint;
    m_goInstance = goInstance;
    MethodInstance* instance = target.empty() ? nullptr : instanceToResume(target);
    if (!instance || !instance->loaded()) {
        beep();
        return;
    }
    // The target can be another line than the one stopped on, so the loop stack is rebuilt for the
    // new place. A result below 1 leaves the instance where it stands.
    if (const int line = instance->loaded()->lineAt(static_cast<uint32_t>(target.lineOffset)); line >= 1) {
        instance->moveTo(line);
        instance->rebuildLoopStack();
    }
    // From here on the instance heads its queue, and the step targets below count on that.
    dropCallees(*instance);
    Event* head = methodQueue().first();
    // If A called B and B is resumed, the queue is B, A. Stepping over targets B itself; stepping
    // out targets A, so the rest of B is out of scope and the stop comes back in A.
    m_stepTarget = mode == RunMode::StepInto   ? EventRef::sharedNull()
                   : mode == RunMode::StepOver ? EventRef(head)
                   : stepOut && head           ? EventRef(head->next())
                                               : EventRef();
    // With nothing behind the head there is no caller to wait for, so the next line of any method
    // is in scope.
    if (stepOut && head && !head->next()) m_stepTarget = EventRef::sharedNull();
    m_runMode = mode;
    m_traceFlag = mode == RunMode::Trace || m_options.flags[DebugOptions::kTraceAlways];
    m_stepFlag = mode == RunMode::StepInto || mode == RunMode::StepOver;
    m_resumeFlag = true;
}

}  // namespace pardo
