/*
 * Runs a method line by line as an event in a queue. execute() loads the shared decoded lines,
 * prepares the locals on the first call, then lets runLines() call one handler after another until
 * a result hands control back; the next call goes on from the kept position. A handler can move
 * that position, post events, reload the method or even destroy the instance, so the loop checks
 * after each one that the instance still exists and still heads its queue. The destructor undoes
 * reversible changes before it removes the locals.
 */
#include "runtime/methods/execution/MethodInstance.h"

#include <fmt/format.h>

#include <unordered_set>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/code/MethodErrors.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/DebuggerLink.h"
#include "runtime/methods/execution/EditorWatcher.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/ObjectTransfer.h"
#include "runtime/methods/execution/SequenceLog.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/WaitEvent.h"

namespace pardo {

namespace {

/// A parameter variable numbered so receives the number of values passed.
constexpr int16_t kCountParameter = 255;

// Holds addresses only, so a pointer can be looked up without being dereferenced, even after its
// instance has been destroyed.
std::unordered_set<const Event*>& liveInstances() {
    static std::unordered_set<const Event*> live;
    return live;
}

// Null when the current items are no RecordContext; the callers then skip binding or removing the
// locals.
RecordContext* recordContext() {
    return dynamic_cast<RecordContext*>(&currentItems());
}

}  // namespace

bool LoopEntry::isWhile() const {
    return opener >= command::kWhile && opener <= command::kWhileCalculation;
}

// The scope word is kept in a member so that fromScope() can recognise the running instance by one
// comparison. The base classes are constructed first, which makes itemScope() usable here.
MethodInstance::MethodInstance(Library* library, ClassNumber classNumber, int32_t methodNumber)
    : Event(kMethodInstanceKind), MethodScope(library, classNumber, methodNumber), m_scopeWord(itemScope().methodWord) {
    liveInstances().insert(this);
}

MethodInstance::~MethodInstance() {
    liveInstances().erase(this);
    // Tells a runHandler() call still on the stack that some instance ended, so that its caller
    // consults the live table before it touches members.
    ++s_ended;
    if (s_running == this) s_running = nullptr;
    // Must come before the locals are removed, since an undo record may restore one of them.
    replayUndoLog();
    if (m_localsCreated)
        if (RecordContext* context = recordContext())
            context->client().removeClass(itemScope(), item_group::kLocalVariables);
    editorWatcher().methodInstanceGone(*this);
}

bool MethodInstance::isMethodInstance(const Event* pointer) {
    return pointer && liveInstances().contains(pointer);
}

MethodInstance* MethodInstance::fromScope(const ItemScope& scope) {
    // s_running is not put back when a nested method returns, so it may name another instance than
    // the one asked for. The comparison catches that, and the search below then answers.
    if (s_running && s_running->m_scopeWord == scope.methodWord) return s_running;
    return dynamic_cast<MethodInstance*>(MethodScope::fromItemScope(scope));
}

EventQueue& MethodInstance::queueOf(const ItemScope& scope) {
    MethodInstance* instance = fromScope(scope);
    return instance && instance->queue() ? *instance->queue() : mainEventQueue();
}

std::unique_ptr<Event> MethodInstance::clone() const {
    // Only the method's identity is copied: the clone starts at the first line, with no locals,
    // loops or undo records.
    return std::make_unique<MethodInstance>(library(), classNumber(), methodNumber());
}

void MethodInstance::perform(std::unique_ptr<Event>& /*self*/) {
    // Run as a plain event, outside a method queue: it runs once and goes, and nobody handles its error.
    if (const int16_t result = execute(); result_code::isErrorNumber(result)) fatalError(ErrorCode{result});
}

void MethodInstance::moveTo(int number) {
    m_previousOffset = m_loaded->offset(number - 1 < kFirstLine ? kFirstLine : number - 1);
    m_lineNumber = number;
    m_lineOffset = m_loaded->offset(number);
}

void MethodInstance::rewindLine() {
    // runningLine() gives 0 while nothing is loaded, and the position then stays as it is.
    const int line = runningLine();
    if (line >= kFirstLine) {
        m_lineNumber = line;
        m_lineOffset = m_previousOffset;
    }
}

int MethodInstance::runningLine() const {
    return m_loaded ? m_loaded->lineAt(m_previousOffset) : 0;
}

int16_t MethodInstance::load() {
    if (!m_loaded || m_loaded->discarded()) {
        // Read before m_loaded is replaced, because the old offset can be turned into a line
        // number only by the old lines.
        const int line = runningLine();
        m_loaded = library() ? acquireLoadedMethod(*library(), classNumber(), methodNumber(), true) : nullptr;
        // A method that cannot be read runs as an empty one.
        if (!m_loaded) m_loaded = std::make_shared<LoadedMethod>(MethodCode());
        if (started()) {
            // The method changed under a running instance: it goes on from the same line number, since storing a
            // method again may change the lengths of its lines.
            m_previousOffset = m_loaded->offset(std::min(std::max(line, kFirstLine), m_loaded->lineCount() + 1));
            m_lineOffset = m_loaded->offset(std::min(m_lineNumber, m_loaded->lineCount() + 1));
        }
    }
    // Damaged code is never run, not even the lines before the damage.
    return m_loaded->damaged() ? static_cast<int16_t>(MethodError::DamagedMethod) : result_code::kGoOn;
}

int16_t MethodInstance::execute(Value* holder) {
    return executeWith<true>(holder);
}

int16_t MethodInstance::executeWithoutDebugger(Value* holder) {
    return executeWith<false>(holder);
}

template <bool kDebuggerTest>
int16_t MethodInstance::executeWith(Value* holder) {
    buildCommandTable();
    if (const int16_t result = load(); result != result_code::kGoOn) return result;
    // Only the first call starts the method. Later calls find m_lineOffset set and continue, so
    // locals and loops survive a pause.
    if (!started())
        if (const int16_t result = start(); result != result_code::kGoOn) return result;
    // Replaced on each call: a caller that passes no holder clears the one from the call before.
    m_resultValue = holder;
    return runLines<kDebuggerTest>();
}

int16_t MethodInstance::start() {
    if (m_loaded->code().codeLength() <= method_code::kReservedBytes) return result_code::kMethodEnded;
    // Tested before the locals are made, so no argument or initial value is calculated for a
    // method that will not run.
    if (m_hearsWindowEvent && !ownerWindowOpen()) return result_code::kMethodEnded;
    // Locals already made by setParameters() are kept; binding them again would lose the values
    // passed in.
    if (!m_localsCreated)
        if (const int16_t error = createLocals(itemScope(), std::nullopt); error != 0) return error;
    // The result item is emptied before the first line, so a method that returns nothing does not
    // leave an older value there.
    if (!m_resultReference.isEmpty()) {
        Value empty;
        empty.setEmptyOfType(DataType::Character, kNoSubtype);
        currentItems().setItemValue(m_resultReference, empty);
    }
    m_lineNumber = kFirstLine;
    m_previousOffset = 0;
    // This offset also marks the method as started, because started() tests it for zero.
    m_lineOffset = m_loaded->offset(kFirstLine);
    return result_code::kGoOn;
}

bool MethodInstance::stillQueued(const EventQueue& queue) const {
    for (const Event* e = queue.first(); e; e = e->next())
        if (e == this) return true;
    return false;
}

template <bool kDebuggerTest>
int16_t MethodInstance::runLines() {
    LoadedMethod* method = m_loaded.get();
    const std::shared_ptr<LoadedMethod> keep = m_loaded;  // the lines outlive a reload during a handler
    // Serial, queue and scope are copied to the stack because the handler may destroy this
    // instance, and the checks after it need values to compare with.
    const uint32_t ownSerial = serial();
    EventQueue* const ownQueue = queue();
    const ItemScope scope = itemScope();
    ExecutionState& state = execution();
    for (;;) {
        const int n = m_lineNumber;
        if (n > method->lineCount()) return result_code::kMethodEnded;
        const CommandHandler handler = commandHandler(method->command(n));
        if constexpr (kDebuggerTest) {
            // The test comes before the position advances, so when the debugger holds the method,
            // the next execute() meets the same line again.
            if (debuggerActive) [[unlikely]]
                if (debuggerStops(handler == noOpCommand)) return result_code::kDebuggerHolds;
        }
        m_previousOffset = m_lineOffset;
        m_lineNumber = n + 1;
        m_lineOffset = method->offset(n + 1);
        if (state.sequenceLogOn) logLine();
        // A line that does nothing skips the rest: it neither counts in commandsSinceError nor
        // changes the current scope.
        if (handler == noOpCommand) continue;

        state.currentCommandScope = scope;
        state.raisedError = 0;
        ++state.commandsSinceError;
        int16_t result = result_code::kGoOn;
        // Nothing of this instance is read until the live table says that it still exists.
        MethodLine& line = method->line(n);
        line_plans::setRunning(&line, &method->plan(n));
        const bool alive = runHandler(handler, line, scope, result);
        line_plans::setRunning(nullptr, nullptr);
        // The set is searched only when some instance ended during the handler, which keeps the
        // usual line cheap.
        if (!alive && !isMethodInstance(this)) return result_code::kInstanceDeleted;
        // A new instance may have been created at the same address and would pass the live test;
        // its serial tells it apart.
        if (serial() != ownSerial) return result_code::kInstanceDeleted;
        // An event now stands in front, for example one from postEvent(). If this instance is
        // still queued behind it, the loop returns so that the event can run first; if it has left
        // the queue, it counts as deleted.
        if (ownQueue && ownQueue->first() != this)
            return stillQueued(*ownQueue) ? result : result_code::kInstanceDeleted;
        // With breakCancels set, a user break quits everything. Otherwise it is only noted as
        // pending, and the line counts as having gone on normally.
        if (result == result_code::kUserBreak) {
            if (state.breakCancels) return result_code::kQuitAll;
            state.breakPending = true;
            result = result_code::kGoOn;
        }
        if (result != result_code::kGoOn) return result;
        // Catches an error that was raised through the shared state while the handler itself
        // returned kGoOn. It is cleared so that it is reported once.
        if (state.raisedError != 0) {
            state.raisedError = 0;
            return result_code::kLineError;
        }
        // The local method pointer is out of date after a reload or a discard. Returning kGoOn
        // lets the next execute() pass through load() and fetch the current lines.
        if (m_loaded.get() != method || method->discarded()) return result_code::kGoOn;
    }
}

bool MethodInstance::debuggerStops(bool doesNothing) {
    // A line that does nothing is passed without asking, unless every line is stepped or traced.
    DebuggerLink& debugger = debuggerLink();
    if (doesNothing && debugger.allowsFastRun()) return false;
    return debugger.stopsBeforeLine(*this);
}

bool MethodInstance::runHandler(CommandHandler handler, MethodLine& line, const ItemScope& scope, int16_t& result) {
    // s_ended is static, so it can be compared after the handler even if this instance is gone. An
    // unchanged count proves that it still lives; a changed one may come from another instance.
    const uint64_t ended = s_ended;
    s_running = this;
    result = handler(line, scope);
    return s_ended == ended;
}

void MethodInstance::logLine() const {
    const std::string className = library() ? std::string(library()->className(classNumber()).view()) : "";
    const std::string file = library() ? library()->segmentName(1) : "";
    // runLines() has already advanced the position, so m_previousOffset is the offset of the line
    // about to run.
    writeSequenceLog(fmt::format("{} {}/{} {}", file, className, methodNumber(), m_previousOffset));
}

int16_t MethodInstance::copyLocalDefinitions() {
    // Set before loading, so a failed load also counts as made and is not tried again by start().
    m_localsCreated = true;
    if (const int16_t error = load(); error != result_code::kGoOn) return error;
    if (const DefinitionList* locals = m_loaded->code().localDefinitions()) setLocalVariables(*locals);
    return result_code::kGoOn;
}

namespace {

/// An object variable takes the value as an object; a reference variable has nothing to refer to in a value.
void receiveParameter(const ItemRef& variable, DataType declared, const Value& value) {
    if (declared == DataType::Reference) return;
    if (declared != DataType::Object) return currentItems().setItemValue(variable, value);
    Value object(value);
    (void)objectTransfer().getObjectFromReference(variable.scope(), variable, object);
}

/// The local variables that are no parameters start with the values that their definitions calculate, calculated in
/// the instance's scope in the order of their numbers. Parameters take theirs when they are passed none.
void takeInitialValues(const DefinitionList& locals, const ItemScope& scope) {
    // The order matters to a definition that uses another local: it finds the initial value of a
    // lower-numbered one already set, but not that of a higher-numbered one.
    for (int n = 1; n <= locals.count(); ++n) {
        const Calculation initial = locals.getExtraParameter(n);
        // A positive number marks a parameter, including the one that receives the count, so these
        // are passed over.
        if (locals.getReference(n).number > 0 || initial.tokens.empty()) continue;
        // The calculation may change the definitions that the tokens lie in.
        const MemHandle tokens(initial.tokens);
        Value value;
        evaluator().evaluateParameter(currentItems(), scope, {initial.kind, tokens.bytes()}, value);
        value.makeOwned();
        receiveParameter(ItemRef(scope, item_group::kLocalVariables, static_cast<int16_t>(n)), locals.getType(n).type,
                         value);
    }
}

}  // namespace

int16_t MethodInstance::createLocals(const ItemScope& source, std::optional<Parameter> arguments) {
    if (const int16_t error = copyLocalDefinitions(); error != result_code::kGoOn) return error;
    if (localVariables().count() == 0) return result_code::kGoOn;
    RecordContext* context = recordContext();
    // Without a record context there is nowhere to bind values; the definitions are in place and
    // the method runs on.
    if (!context) return result_code::kGoOn;
    // With no arguments the binding still takes place, with an empty block.
    const Bytes bytes = arguments ? arguments->bytes : Bytes{};
    const DataFileError error = context->bindParameters(itemScope(), item_group::kLocalVariables, source, bytes);
    if (error != DataFileError::None) return static_cast<int16_t>(error);
    takeInitialValues(localVariables(), itemScope());
    return result_code::kGoOn;
}

void MethodInstance::postEvent(std::unique_ptr<Event> event, bool closeWorkingMessage) {
    closeMarkedWindows();
    if (closeWorkingMessage) workingMessage().close();
    execution().commandFlag = false;
    if (!queue()) {
        if (event) mainEventQueue().postFront(std::move(event));
        return;
    }
    // Both go to the front, so they are posted in reverse: the wait first, then the event ahead of
    // it. The method is no longer first in its queue, which makes runLines() stop after the
    // current line.
    queue()->postFront(std::make_unique<WaitEvent>(WaitEvent::Condition::WindowSerialChanged));
    if (event) queue()->postFront(std::move(event));
}

void MethodInstance::setParameters(std::span<const Value> values) {
    // Locals that were made before keep what they hold.
    const bool makesLocals = !m_localsCreated;
    // This also sets m_localsCreated, so start() does not make the locals a second time over the
    // values stored below.
    if (makesLocals && copyLocalDefinitions() != result_code::kGoOn) return;
    const DefinitionList& locals = localVariables();
    for (int n = 1; n <= locals.count(); ++n) {
        const int16_t position = locals.getReference(n).number;
        const ItemRef variable(itemScope(), item_group::kLocalVariables, static_cast<int16_t>(n));
        // With two values passed, the variable numbered 255 receives 2, those numbered 1 and 2
        // receive the values, and one numbered 3 is not assigned in this loop.
        if (position == kCountParameter) {
            currentItems().setItemValue(variable, Value::ofInt(static_cast<int32_t>(values.size())));
        } else if (position >= 1 && static_cast<size_t>(position) <= values.size()) {
            receiveParameter(variable, locals.getType(n).type, values[static_cast<size_t>(position - 1)]);
        }
    }
    if (makesLocals) takeInitialValues(locals, itemScope());
}

void MethodInstance::passError(int32_t error, std::string_view text) {
    // A handler method finds the error number in its parameter 1 and the text in parameter 2.
    const Value values[] = {Value::ofInt(error), Value::ofText(text)};
    setParameters(values);
}

bool MethodInstance::pushLoop(CommandNumber opener, int resumeLine) {
    if (m_loopDepth >= kMaxLoopDepth) return false;
    // The depth grows before it is used as an index, so blocks occupy entries 1 to 10 and entry 0
    // is what topLoop() gives when none is open. That is why the array has one entry more than
    // kMaxLoopDepth.
    LoopEntry& entry = m_loops[static_cast<size_t>(++m_loopDepth)];
    entry.opener = opener;
    entry.resumeLine = resumeLine;
    entry.matched = false;
    entry.variable.reset();
    entry.variablePlace = {};
    entry.listMode = 0;
    entry.handOver = 0;
    return true;
}

void MethodInstance::popLoop() {
    // A closing line without an open block leaves the depth at 0 rather than making it negative.
    if (m_loopDepth > 0) --m_loopDepth;
}

void MethodInstance::rebuildLoopStack() {
    m_loopDepth = 0;
    if (!m_loaded) return;
    using namespace command;
    for (int n = kFirstLine; n < m_lineNumber && n <= m_loaded->lineCount(); ++n) {
        const CommandNumber c = m_loaded->command(n);
        if (c == kRepeat || c == kForRange || c == kForList || c == kSwitch) {
            (void)pushLoop(c, n + 1);
        } else if (c >= kWhile && c <= kWhileCalculation) {
            (void)pushLoop(c, n);
        } else if (c == kUntilBreak || (c >= kUntil && c <= kUntilCalculation) || c == kEndWhile || c == kEndFor ||
                   c == kEndSwitch) {
            popLoop();
        }
    }
}

void MethodInstance::setUseLoadedMethod(bool on) {
    m_useLoadedMethod = on;
    if (!on && library()) discardLoadedMethod(*library(), classNumber(), methodNumber());
}

void MethodInstance::addUndoRecord(std::function<void()> undo, bool force) {
    // A record may run after this instance is gone, because the owner window can take over the
    // log. The function must therefore not refer to the instance or its members.
    if (m_reversible || force) m_undoLog.push_back(std::move(undo));
}

void MethodInstance::saveItemForUndo(const ItemRef& item) {
    if (!m_reversible) return;
    // The value is kept as it is, whatever its type and length, and comes back unchanged.
    Value saved;
    // Reading the value in the item's own type avoids a conversion.
    const TypeDesc type = currentItems().getItemType(item);
    currentItems().getItemValue(item, type.type, type.subtype, saved);
    // The record outlives this call, so the value must hold its own data.
    saved.makeOwned();
    m_undoLog.push_back([item, saved]() { restoreItemFromUndo(item, saved); });
}

void MethodInstance::restoreItemFromUndo(const ItemRef& item, const Value& saved) {
    currentItems().setItemValue(item, saved);
}

bool MethodInstance::ownerWindowOpen() const {
    return showsInLiveWindow(m_ownerWindow.get());
}

void MethodInstance::replayUndoLog() {
    // The log is moved out first, so a record that registers another change while it runs cannot
    // disturb this loop.
    auto log = std::move(m_undoLog);
    if (log.empty()) return;
    // A true answer means that the window has taken the records and will replay them itself;
    // running them here too would undo twice.
    if (WindowObject* window = m_ownerWindow.get(); window && window->holdUndoLog(log)) return;
    // Newest first: if an item went from 1 to 2 to 3, the records hold 1 and 2, and replaying them
    // backwards sets 2, then 1, its first value.
    for (auto undo = log.rbegin(); undo != log.rend(); ++undo) (*undo)();
}

}  // namespace pardo
