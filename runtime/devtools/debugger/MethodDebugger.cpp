#include "runtime/devtools/debugger/MethodDebugger.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/builtin/values/ValuesWindow.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/devtools/debugger/BreakModeSwitch.h"
#include "runtime/devtools/debugger/DebuggerPanel.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/debugger/TraceListWindow.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {
namespace {

constexpr TextId kErrorBreak{8228};
constexpr EventKind kModalWait = EventKind::WindowOpen;
/// Below this a character of an error's message is shown as a blank.
constexpr char kFirstShownCharacter = ' ';

namespace notification {
constexpr int32_t kRefresh = 13;
constexpr int32_t kMarksChanged = 14;
constexpr int32_t kBreakModeEntered = 18;
}  // namespace notification

namespace action {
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
constexpr int32_t kIgnoreErrors = 1903;
constexpr int32_t kEditorReadOnly = 1907;
constexpr int32_t kWriteOptions = 1908;
constexpr int32_t kTraceList = 1909;
constexpr int32_t kWatchValues = 1910;
constexpr int32_t kReadOptions = 1911;
constexpr int32_t kEventBreak = 1913;
}  // namespace option_item

/// Sends the notification to every open window.
void broadcast(int32_t code, int32_t a = 0) {
    for (NativeWindow* window = nullptr; nextWindow(window);)
        if (auto* owner = dynamic_cast<ScreenObject*>(window->windowObject())) owner->notify(code, a, 0);
}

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
    std::ranges::replace_if(
        shown, [](char c) { return static_cast<unsigned char>(c) < kFirstShownCharacter; }, ' ');
    return shown;
}

bool sameClass(const ClassRef& a, const ClassRef& b) {
    return a.library == b.library && a.number == b.number;
}

/// Deletes every event in front of the instance in its queue: the methods it called are abandoned.
void dropCallees(MethodInstance& instance) {
    EventQueue* queue = instance.queue();
    while (queue && queue->first() && queue->first() != &instance) queue->remove(*queue->first()).reset();
}

}  // namespace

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
    m_keyBreakResult = 0;
    m_lastKeyTick.reset();
    m_linesSinceClockRead = 0;
    m_busy = false;
    m_runMode = RunMode::Go;
    m_displayedMode = RunMode::None;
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
    for (const Event* event = queue->first(); event; event = event->next()) {
        if (m_stepTarget.is(event)) return !instanceReached || event == instance;
        if (event == instance) instanceReached = true;
    }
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
    if (entry->oneShot) {
        m_breakPoints.erase(m_breakPoints.begin() + (entry - m_breakPoints.data()));
        rebuildBreakIndex();
        changed();
    }
    return kBreakPoint;
}

MethodDebugger::Reason MethodDebugger::reasonToStop(const MethodInstance* instance, bool inScope, bool watchHit) {
    if (inScope) return m_stepFlag ? kStepped : kBreakPoint;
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
        m_goPoint = {};
        m_goInstance.clear();
        m_resumeFlag = false;
    } else if (!instance || instance->lineOffset() != 0) {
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
    setBreakMode(true);
    m_statusText = reason == kNoReason ? m_watchMessage : std::string(resourceText(TextId{reason}));
    // The watch window shows the item that stopped it.
    if (reason == kNoReason) ValuesWindow::watchListChanged(trigger, true);
    m_refreshPending = true;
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
        m_resumeFlag = false;
        taken = lineHook(nullptr);
    }
    m_errorPending = false;
    if (std::exchange(m_refreshPending, false)) refreshPanels();
    m_breakTaken = false;
    return taken;
}

bool MethodDebugger::debugBreakOnError(MethodInstance* instance, int32_t error, std::string_view message) {
    m_busy = false;
    if (!instance) instance = headInstance();
    if (!m_active || m_options.flags[DebugOptions::kIgnoreErrors] || !instance) {
        m_errorPending = false;
        return false;
    }
    if (!m_errorPending) {
        m_errorPending = true;
        m_errorNumber = error;
        CountedString text(resourceText(kErrorBreak));
        text.substituteDollar(fmt::format("{}", error));
        text.substituteDollar(shownMessage(message));
        m_breakMessage = text.view();
        m_errorInstance = EventRef(instance);
    }
    m_commandBreak = false;
    m_eventBreak = false;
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
    m_inBreakMode = breakMode;
    if (breakMode) {
        MethodInstance* head = headInstance();
        m_goPoint = head ? MethodPosition::of(*head) : MethodPosition{};
        m_goInstance = EventRef(head);
        closeSurplusWindows();
        ++m_changeCounter;
        broadcast(notification::kMarksChanged);
        broadcast(notification::kBreakModeEntered);
        m_statusText.clear();
        m_refreshPending = true;
        m_displayedMode = m_runMode;
        return;
    }
    m_watches.tidy();
    m_traceFlag = m_options.flags[DebugOptions::kTraceAlways];
    m_resumeFlag = true;
    m_runMode = RunMode::Go;
    m_stepFlag = false;
    m_stepTarget.clear();
    m_commandBreak = false;
    m_keyBreakResult = 0;
    m_eventBreak = false;
    m_displayedMode = RunMode::None;
    m_statusText.clear();
    m_refreshPending = true;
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
    MethodInstance* going = m_goInstance.instance();
    if (going && going->queue() && sameMethod(*going, target)) return going;
    for (Event* event = methodQueue().first(); event; event = event->next())
        if (event->kind() == kMethodInstanceKind && sameMethod(static_cast<MethodInstance&>(*event), target))
            return static_cast<MethodInstance*>(event);
    return nullptr;
}

void MethodDebugger::resume(RunMode mode, bool stepOut) {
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
    if (const int line = instance->loaded()->lineAt(static_cast<uint32_t>(target.lineOffset)); line >= 1) {
        instance->moveTo(line);
        instance->rebuildLoopStack();
    }
    dropCallees(*instance);
    Event* head = methodQueue().first();
    m_stepTarget = mode == RunMode::StepInto   ? EventRef::sharedNull()
                   : mode == RunMode::StepOver ? EventRef(head)
                   : stepOut && head           ? EventRef(head->next())
                                               : EventRef();
    if (stepOut && head && !head->next()) m_stepTarget = EventRef::sharedNull();
    m_runMode = mode;
    m_traceFlag = mode == RunMode::Trace || m_options.flags[DebugOptions::kTraceAlways];
    m_stepFlag = mode == RunMode::StepInto || mode == RunMode::StepOver;
    m_resumeFlag = true;
}

// --- actions ---

void MethodDebugger::changed() {
    ++m_changeCounter;
    broadcast(notification::kMarksChanged);
}

void MethodDebugger::rebuildBreakIndex() {
    m_breakIndex.clear();
    for (const MethodPosition& position : m_breakPoints) m_breakIndex.insert(position);
}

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
        if (m_breakPoints.size() >= kMaxBreakPoints) return;
        addBreakPoint(m_selection, chosen != action::kToggleBreak);
    }
    rebuildBreakIndex();
    changed();
}

void MethodDebugger::setGoPointToSelection() {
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
    if (flag == DebugOptions::kEditorDebug && !flags[flag]) flags[DebugOptions::kEditorReadOnly] = false;
    if (flag == DebugOptions::kEditorReadOnly && flags[flag]) flags[DebugOptions::kEditorDebug] = true;
    return 0;
}

// --- commands of methods ---

void MethodDebugger::commandBreak(MethodInstance& instance, std::string_view text) {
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
    if (!m_options.flags[DebugOptions::kTraceAlways]) m_traceFlag = false;
}

void MethodDebugger::sendToTrace(std::string_view text) {
    m_traceList.appendText(text, {});
}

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
    std::vector<ItemRef> watched;
    for (const WatchedItem& w : m_watches.items()) watched.push_back(w.item);
    for (const ItemRef& item : watched) m_watches.apply(code, item);
}

// --- what the windows show ---

std::string MethodDebugger::positionText(const MethodPosition& position, int mode) const {
    if (position.empty()) return {};
    Library* library = libraryIds().find(position.library);
    if (!library) return {};
    std::string text = fmt::format("{}/{}", library->className(position.classRef).view(), position.methodNumber);
    const auto method = loaded_methods::find(*library, position.classRef, position.methodNumber);
    if (!method) return text;
    if (mode == 0) return text + "  " + std::string(method->code().name().view());
    const int line = method->lineAt(static_cast<uint32_t>(position.lineOffset));
    if (line < 1) return text;
    if (text.size() < DebugTraceList::kTextColumn) text.resize(DebugTraceList::kTextColumn, ' ');
    const MethodScope scope(library, position.classRef, position.methodNumber);
    return text +
           std::string(method->line(line).renderTextShort({library, position.classRef}, scope.itemScope()).view());
}

void MethodDebugger::selectLine(const ClassRef& ref, int method, int lineOffset, bool goPoint) {
    if (!ref.library) return;
    m_selection = {libraryIds().idOf(*ref.library), ref.number, static_cast<int16_t>(method), lineOffset, false};
    if (goPoint) (void)performAction(action::kGoPointHere, 0, true);
}

MethodInstance* MethodDebugger::currentInstanceIn(uint32_t library, ClassNumber number) const {
    MethodInstance* current = m_currentInstance.instance();
    if (current && MethodPosition::of(*current).inClass(library, number)) return current;
    for (Event* event = methodQueue().first(); event; event = event->next())
        if (event->kind() == kMethodInstanceKind &&
            MethodPosition::of(static_cast<MethodInstance&>(*event)).inClass(library, number))
            return static_cast<MethodInstance*>(event);
    return nullptr;
}

std::vector<MarginMark> MethodDebugger::buildMarks(Library& library, ClassNumber number) {
    constexpr size_t kMostInstanceEntries = 31;
    MarkBlock block{libraryIds().idOf(library), number, m_changeCounter, {}, {}};
    std::vector<MarginMark>& marks = block.marks;
    const auto mark = [&](const MethodPosition& at, uint16_t flags) {
        const auto same = [&](const MarginMark& m) {
            return m.method == at.methodNumber && m.lineOffset == at.lineOffset;
        };
        if (const auto found = std::ranges::find_if(marks, same); found != marks.end())
            found->flags |= flags;
        else
            marks.push_back({flags, at.methodNumber, at.lineOffset});
    };
    const MethodInstance* current = currentInstanceIn(block.library, number);
    if (m_goPoint.inClass(block.library, number) && m_goInstance.instance() == m_currentInstance.instance())
        mark(m_goPoint, MarginMark::kGoPoint);
    for (const MethodPosition& point : m_breakPoints)
        if (point.inClass(block.library, number))
            mark(point, point.oneShot ? MarginMark::kOneShot : MarginMark::kBreakPoint);
    for (Event* event = methodQueue().first(); event; event = event->next()) {
        if (event->kind() != kMethodInstanceKind) continue;
        auto& instance = static_cast<MethodInstance&>(*event);
        const MethodPosition at = MethodPosition::of(instance);
        if (!at.inClass(block.library, number)) continue;
        if (&instance == current) mark(at, MarginMark::kCurrentLine);
        std::vector<MethodPosition>& entries = block.entries;
        const auto known = std::ranges::find_if(entries, [&](const MethodPosition& e) { return e.sameLine(at); });
        if (known == entries.end() && entries.size() < kMostInstanceEntries) {
            entries.push_back(at);
            mark(at, static_cast<uint16_t>(entries.size()));
        }
    }
    std::erase_if(m_markBlocks, [&](const MarkBlock& b) { return b.library == block.library && b.number == number; });
    m_markBlocks.push_back(block);
    return marks;
}

MethodPosition* MethodDebugger::breakPointOn(const MethodPosition& line) {
    const auto found = std::ranges::find_if(m_breakPoints, [&](const MethodPosition& p) { return p.sameLine(line); });
    return found == m_breakPoints.end() ? nullptr : &*found;
}

const MethodPosition* MethodDebugger::breakPointOn(const MethodPosition& line) const {
    return const_cast<MethodDebugger*>(this)->breakPointOn(line);
}

void MethodDebugger::addBreakPoint(const MethodPosition& position, bool oneShot) {
    // The 2001st is refused without a word.
    if (m_breakPoints.size() >= kMaxBreakPoints) return;
    MethodPosition added = position;
    added.oneShot = oneShot;
    m_breakPoints.push_back(added);
}

bool MethodDebugger::moveInstances(const MarkBlock& block, const MarginMark& mark,
                                   std::vector<MethodInstance*>& unmoved) {
    const size_t entry = mark.flags & MarginMark::kInstanceBits;
    if (entry == 0 || entry > block.entries.size()) return false;
    const MethodPosition& old = block.entries[entry - 1];
    bool moved = false;
    std::erase_if(unmoved, [&](MethodInstance* instance) {
        if (!MethodPosition::of(*instance).sameLine(old)) return false;
        // The stored method is read again, and the instance goes on from its line's new place.
        if (instance->load() == 0 && instance->loaded()) {
            const int line = instance->loaded()->lineAt(static_cast<uint32_t>(mark.lineOffset));
            if (line >= 1) {
                instance->moveTo(line);
                instance->rebuildLoopStack();
            }
        }
        moved = true;
        return true;
    });
    return moved;
}

void MethodDebugger::applyMarks(Library& library, ClassNumber number, const EditedMarks& edited) {
    if (edited.changeCounter != m_changeCounter) return;
    const uint32_t id = libraryIds().idOf(library);
    const auto found =
        std::ranges::find_if(m_markBlocks, [&](const MarkBlock& b) { return b.library == id && b.number == number; });
    // The running lines that the marks' entry numbers stand for.
    MarkBlock block;
    if (found != m_markBlocks.end()) {
        if (found->changeCounter == m_changeCounter) block = std::move(*found);
        m_markBlocks.erase(found);
    }
    // The instances go on in the code as the editor stored it.
    loaded_methods::forgetLibrary(library);

    MethodInstance* current = m_currentInstance.instance();
    if (m_goPoint.inClass(id, number) && m_goInstance.instance() == current) {
        m_goPoint = {};
        m_goInstance.clear();
    }
    std::erase_if(m_breakPoints, [&](const MethodPosition& p) { return p.inClass(id, number); });
    std::vector<MethodInstance*> unmoved;
    for (Event* event = methodQueue().first(); event; event = event->next())
        if (event->kind() == kMethodInstanceKind &&
            MethodPosition::of(static_cast<MethodInstance&>(*event)).inClass(id, number))
            unmoved.push_back(static_cast<MethodInstance*>(event));
    for (const MarginMark& mark : edited.marks) {
        const MethodPosition at{id, number, mark.method, mark.lineOffset, false};
        if ((mark.flags & MarginMark::kGoPoint) != 0) {
            m_goPoint = at;
            m_goInstance = EventRef(current);
        }
        if ((mark.flags & (MarginMark::kBreakPoint | MarginMark::kOneShot)) != 0)
            addBreakPoint(at, (mark.flags & MarginMark::kBreakPoint) == 0);
        (void)moveInstances(block, mark, unmoved);
    }
    // An instance whose line went cannot go on.
    if (!unmoved.empty()) methodQueue().clear();
    m_selection = {id, number, static_cast<int16_t>(edited.selection.method), edited.selection.lineOffset, false};
    if (!m_currentInstance.instance()) m_currentInstance = EventRef(currentInstanceIn(id, number));
    rebuildBreakIndex();
    changed();
}

void MethodDebugger::forgetClass(Library& library, ClassNumber number) {
    const uint32_t id = libraryIds().idOf(library);
    bool forgotten = false;
    for (Event* event = methodQueue().first(); event; event = event->next()) {
        if (event->kind() != kMethodInstanceKind) continue;
        if (MethodPosition::of(static_cast<MethodInstance&>(*event)).inClass(id, number)) {
            methodQueue().clear();
            forgotten = true;
            break;
        }
    }
    if (m_goPoint.inClass(id, number)) {
        m_goPoint = {};
        m_goInstance.clear();
        forgotten = true;
    }
    if (forgotten) changed();
}

void MethodDebugger::setDebugWindow(MethodEditorWindow* window, bool on) {
    if (on && window)
        m_debugWindow = Handle<MethodEditorWindow>(*window);
    else if (m_debugWindow.get() == window)
        m_debugWindow = {};
}

MethodEditorWindow* MethodDebugger::debugWindow() const {
    return m_debugWindow.get();
}

void MethodDebugger::showPosition(const MethodPosition& position, MethodInstance* instance, bool activate) {
    Library* library = libraryIds().find(position.library);
    if (!library) return;
    m_busy = true;
    if (instance) m_currentInstance = EventRef(instance);
    MethodEditorWindow* window = debugWindow();
    if (activate && !window) {
        window = MethodEditorWindow::findFor(*library, position.classRef);
        if (!window)
            window = openMethodEditorAt(*library, position.classRef, position.methodNumber, position.lineOffset, true);
    }
    if (window && activate) {
        window->setDebugMode(true);
        window->setClass(*library, position.classRef, position.methodNumber, position.lineOffset);
        if (NativeWindow* native = window->nativeWindow()) native->bringToFront(true);
    }
    if (window) m_debugWindow = Handle<MethodEditorWindow>(*window);
    if (activate) {
        closeSurplusWindows();
        broadcast(notification::kMarksChanged);
    }
    m_busy = false;
}

void MethodDebugger::closeSurplusWindows() {
    const auto editors = [] {
        std::vector<MethodEditorWindow*> found;
        for (NativeWindow* window = nullptr; nextWindow(window);)
            if (auto* editor = dynamic_cast<MethodEditorWindow*>(window->windowObject());
                editor && !window->isClosing())
                found.push_back(editor);
        return found;
    };
    // Each close changes the windows: the walk starts again until one closes nothing.
    for (bool closed = true; closed;) {
        closed = false;
        const std::vector<MethodEditorWindow*> open = editors();
        for (size_t first = 0; first < open.size() && !closed; ++first)
            for (size_t other = first + 1; other < open.size() && !closed; ++other)
                if (sameClass(open[other]->edited().ref(), open[first]->edited().ref())) {
                    open[other]->nativeWindow()->closeWindow(true);
                    closed = true;
                }
    }
}

void MethodDebugger::refreshPanels() {
    broadcast(notification::kRefresh);
}

MethodDebugger& methodDebugger() {
    static MethodDebugger debugger;
    return debugger;
}

}  // namespace pardo
