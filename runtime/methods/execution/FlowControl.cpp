#include "runtime/methods/execution/FlowControl.h"

#include <array>
#include <cmath>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/evaluation/CalculationPlan.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/DebuggerLink.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/NumericLoop.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

namespace {

using namespace command;
using result_code::kGoOn;

namespace flow_error {
constexpr int16_t kUntilWithoutLoop = 8101;
constexpr int16_t kNoWhileEnd = 8102;
constexpr int16_t kEndWhileWithoutLoop = 8103;
constexpr int16_t kNoUntil = 8104;
constexpr int16_t kNoIfEnd = 8105;
constexpr int16_t kBreakWithoutLoop = 8106;
constexpr int16_t kJumpWithoutLoop = 8107;
constexpr int16_t kLoopStackFull = 8108;
constexpr int16_t kNoMethod = 8113;
constexpr int16_t kNoCurrentList = 8178;
constexpr int16_t kForStackFull = 8192;
constexpr int16_t kForWithoutEnd = 8193;
constexpr int16_t kNoEndFor = 8194;
constexpr int16_t kNoEndSwitch = 8195;
constexpr int16_t kSwitchStackFull = 8196;
constexpr int16_t kEndForWithoutLoop = 8197;
constexpr int16_t kNoSwitchValue = 8198;
constexpr int16_t kBreakSwitchOutside = 8227;
constexpr int16_t kOutOfMemory = 1109;
}  // namespace flow_error

constexpr int kBreakPollTicks = 2;
/// Where breaks do not cancel, a loop command reads the clock only this often: a break is seen as soon, within a
/// fraction of the two ticks that the poll waits anyway.
constexpr uint32_t kLoopCommandsPerClockRead = 64;
constexpr CommandNumber kQuitRuntimeCommand = 9;
constexpr CommandNumber kQuitMethod = 41;
constexpr CommandNumber kQuitSettingFlag = 42;
constexpr CommandNumber kQuitClearingFlag = 43;
constexpr CommandNumber kQuitAllMethods = 44;
constexpr CommandNumber kQuitAllIfBreak = 45;
constexpr CommandNumber kQuitProgram = 47;
constexpr CommandNumber kQuitToEnterData = 48;
constexpr CommandNumber kQuitCallers = 49;
constexpr CommandNumber kQuitReturning = 77;
constexpr CommandNumber kQuitCallersAndWindows = 349;
constexpr CommandNumber kLoadMethod = 226;

/// A line of the method, found by a block scan, and the instance it runs in.
class Flow {
public:
    Flow(MethodInstance& instance) : m_instance(instance), m_method(*instance.loaded()) {}

    MethodInstance& instance() { return m_instance; }
    /// Finds the target after the running line; false when the method has none at this level.
    bool find(BlockTarget target) { return findAfter(m_instance.runningLine(), target); }
    bool findAfter(int line, BlockTarget target) {
        m_found = m_method.findBlockCommand(line, target);
        return m_found != LoadedMethod::kNotFound;
    }
    CommandNumber foundCommand() const { return m_method.command(m_found); }
    MethodLine& foundLine() { return m_method.line(m_found); }
    LinePlan& foundPlan() { return m_method.plan(m_found); }
    /// Execution goes on after the found line.
    void continueAfterFound() { m_instance.moveTo(m_found + 1); }
    /// The found line runs next.
    void runFound() { m_instance.moveTo(m_found); }
    int found() const { return m_found; }

private:
    MethodInstance& m_instance;
    LoadedMethod& m_method;
    int m_found = LoadedMethod::kNotFound;
};

/// The commands that keep a pending error readable take their count back; they need a running instance.
MethodInstance* blockInstance(const ItemScope& scope) {
    takeBackCommandCount();
    return MethodInstance::fromScope(scope);
}

/// A user break seen by a loop command: it quits every method when breaks cancel, else it is only noted. `asked`
/// says whether the interface was asked, which may have let other code run.
bool breakQuits(bool& asked) {
    ExecutionState& state = execution();
    static uint32_t sinceClockRead = 0;
    asked = false;
    if (!state.breakCancels && ++sinceClockRead < kLoopCommandsPerClockRead) return false;
    sinceClockRead = 0;
    asked = true;
    if (!pollUserBreak(state.breakCancels, kBreakPollTicks)) return false;
    if (state.breakCancels) return true;
    state.breakPending = true;
    return false;
}

bool breakQuits() {
    bool asked = false;
    return breakQuits(asked);
}

/// The line's calculation, read where it was evaluated: a condition needs no copy of its result. It runs by the
/// line's plan when there is one.
bool conditionHolds(const CommandLine& line, const ItemScope& scope, LinePlan* plan) {
    const LinePlan::Main main = plan ? plan->main(line) : LinePlan::Main{line.getParameter(0, true)};
    const Parameter& parameter = main.parameter;
    if (parameter.empty()) return false;
    const Value& result = evaluateToShared(currentItems(), scope, parameter.kind, parameter.bytes, main.plan);
    return result.type() == DataType::Integer ? result.getInt() != 0 : result.getNumber() != 0;
}

bool flagTest(CommandNumber c, CommandNumber setForm, CommandNumber clearForm, const CommandLine& line,
              const ItemScope& scope, LinePlan* plan) {
    if (c == setForm) return execution().commandFlag;
    if (c == clearForm) return !execution().commandFlag;
    return conditionHolds(line, scope, plan);
}

/// A calculation of the line, by its plan when it has one.
Value evaluate(const Calculation& calculation, const ItemScope& scope, LinePlan* plan) {
    const auto kind = static_cast<uint8_t>(calculation.kind);
    CalculationPlan* const planned = plan && kind == kCompiledKind ? plan->calculation(calculation.tokens) : nullptr;
    if (planned) {
        Value result = evaluateToShared(currentItems(), scope, kind, calculation.tokens, planned);
        result.makeOwned();
        return result;
    }
    Value result;
    evaluator().evaluateParameter(currentItems(), scope, calculation, result);
    result.makeOwned();
    return result;
}

/// The values of a parameter's parts: every part of a bracketed list, all but the first of any other kind. Each
/// part runs compiled.
std::vector<Value> partValues(const CommandLine& line, const ItemScope& scope, bool whole) {
    const Parameter parameter = line.getParameter(0, true);
    LinePlan* plan = line_plans::of(line);
    std::vector<Value> values;
    const bool list = parameter.kind == kindByte(ParameterKind::BracketedList);
    const int parts = parameterPartCount(parameter.bytes);
    for (int part = (list || whole) ? 1 : 2; part <= parts; ++part)
        if (const auto calculation = evaluator().findParameterPart(part, parameter.bytes))
            values.push_back(evaluate(*calculation, scope, plan));
    return values;
}

/// A value whose text names an item stands for that item's value; `named` tells which it was.
Value throughNamedItem(Value value, const ItemScope& scope, bool* named = nullptr) {
    const CountedString text = value.toText();
    const auto item = itemNames().resolveItemName(scope, text.view());
    if (named) *named = item.has_value();
    if (item) {
        const TypeDesc type = currentItems().getItemType(*item);
        Value named;
        currentItems().getItemValue(*item, type.type, type.subtype, named);
        named.makeOwned();
        return named;
    }
    return value;
}

// If blocks.

int16_t ifCommand(CommandLine& line, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    const CommandNumber c = line.command();
    const bool truth = c == kIfCanceled ? host().checkUserBreak(true)
                                        : flagTest(c, kIf, kIfFlagFalse, line, scope, line_plans::of(line));
    if (truth) return kGoOn;
    Flow flow(*instance);
    for (int from = instance->runningLine();; from = flow.found()) {
        if (!flow.findAfter(from, BlockTarget::IfBranchEnd)) return flow_error::kNoIfEnd;
        const CommandNumber branch = flow.foundCommand();
        if (branch == kElse || branch == kEndIf ||
            flagTest(branch, kElseIf, kElseIfFlagFalse, flow.foundLine(), scope, &flow.foundPlan())) {
            flow.continueAfterFound();
            return kGoOn;
        }
    }
}

int16_t elseCommand(CommandLine& /*line*/, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    Flow flow(*instance);
    if (!flow.find(BlockTarget::EndIf)) return flow_error::kNoIfEnd;
    flow.continueAfterFound();
    return kGoOn;
}

// Loops.

int16_t repeatCommand(CommandLine& /*line*/, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    if (breakQuits()) return result_code::kQuitAll;
    return instance->pushLoop(kRepeat, instance->lineNumber()) ? kGoOn : flow_error::kLoopStackFull;
}

int16_t untilCommand(CommandLine& line, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    if (breakQuits()) return result_code::kQuitAll;
    if (instance->loopDepth() == 0) return flow_error::kUntilWithoutLoop;
    if (instance->topLoop().isWhile()) return flow_error::kNoWhileEnd;
    const CommandNumber c = line.command();
    const bool ends = c != kUntilBreak && flagTest(c, kUntil, kUntilFlagFalse, line, scope, line_plans::of(line));
    if (ends) {
        instance->popLoop();
    } else {
        instance->moveTo(instance->topLoop().resumeLine);
    }
    return kGoOn;
}

int16_t whileCommand(CommandLine& line, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    if (breakQuits()) return result_code::kQuitAll;
    if (flagTest(line.command(), kWhile, kWhileFlagFalse, line, scope, line_plans::of(line)))
        return instance->pushLoop(line.command(), instance->runningLine()) ? kGoOn : flow_error::kLoopStackFull;
    Flow flow(*instance);
    if (!flow.find(BlockTarget::EndWhile)) return flow_error::kNoWhileEnd;
    flow.continueAfterFound();
    return kGoOn;
}

int16_t endWhileCommand(CommandLine& /*line*/, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    if (instance->loopDepth() == 0) return flow_error::kEndWhileWithoutLoop;
    if (!instance->topLoop().isWhile()) return flow_error::kNoUntil;
    instance->moveTo(instance->topLoop().resumeLine);
    instance->popLoop();
    return kGoOn;
}

ListValue* currentList(ItemRef& list) {
    list = getCurrentListRef();
    if (list.isEmpty()) return nullptr;
    Value* value = currentItems().itemValuePointer(list, true);
    return value ? value->heldList() : nullptr;
}

/// The first selected line from `from` in the step's direction that is within range, or 0.
int32_t nextSelectedLine(const ListValue& list, int32_t from, double end, double step) {
    for (int32_t line = from; line >= 1 && line <= list.rowCount() && inForRange(line, end, step);
         line += step > 0 ? 1 : -1)
        if (list.isRowFlagSet(line)) return line;
    return 0;
}

int16_t leaveFor(MethodInstance& instance) {
    Flow flow(instance);
    if (!flow.find(BlockTarget::EndFor)) return flow_error::kNoEndFor;
    flow.continueAfterFound();
    instance.popLoop();
    return kGoOn;
}

int16_t startRangeFor(MethodInstance& instance, LoopEntry& entry, const std::vector<Value>& parts) {
    if (parts.size() < 2) return flow_error::kForWithoutEnd;
    const double start = parts[0].getNumber();
    entry.end = parts[1].getNumber();
    if (parts.size() > 2) entry.step = parts[2].getNumber();
    writeKeptItem(currentItems(), *entry.variable, entry.variablePlace, Value::ofNumber(start));
    return inForRange(start, entry.end, entry.step) ? kGoOn : leaveFor(instance);
}

int16_t startListFor(MethodInstance& instance, LoopEntry& entry, const CommandLine& line,
                     const std::vector<Value>& parts) {
    ItemRef listItem;
    ListValue* list = currentList(listItem);
    if (!list) return flow_error::kNoCurrentList;
    double start = parts.size() > 0 ? parts[0].getNumber() : 1;
    entry.end = parts.size() > 1 ? parts[1].getNumber() : list->rowCount();
    entry.step = parts.size() > 2 ? parts[2].getNumber() : 1;
    constexpr int kSelectedOnly = 1;
    constexpr int kDescending = 3;
    const bool descending = line.testOption(kDescending);
    if (descending ? entry.end > start : entry.end < start) std::swap(start, entry.end);
    entry.step = descending ? -std::abs(entry.step) : std::abs(entry.step);
    entry.listMode = line.testOption(kSelectedOnly) ? 1 : -1;
    if (list->rowCount() == 0) return leaveFor(instance);
    int32_t first = static_cast<int32_t>(start);
    if (entry.listMode == 1) {
        first = nextSelectedLine(*list, first, entry.end, entry.step);
        if (first == 0) return leaveFor(instance);
    }
    (void)list->setCurrentLine(std::clamp(first, 1, list->rowCount()));
    return inForRange(first, entry.end, entry.step) ? kGoOn : leaveFor(instance);
}

int16_t forCommand(CommandLine& line, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    const ItemRef variable = line.getValue(scope);
    if (breakQuits()) return result_code::kQuitAll;
    if (!instance->pushLoop(line.command(), instance->lineNumber())) return flow_error::kForStackFull;
    LoopEntry& entry = instance->topLoop();
    entry.step = 1;
    const std::vector<Value> parts = partValues(line, scope, false);
    if (line.command() == kForList) return startListFor(*instance, entry, line, parts);
    entry.variable = variable;
    return startRangeFor(*instance, entry, parts);
}

/// The step of a variable that its row holds as an integer in a column of integers, by a whole step to an integer that
/// the column takes as it stands: made in the row, as the general step makes it, without reading the item and writing
/// it again. False, with nothing changed, where the general step must run.
bool stepIntegerInPlace(const LoopEntry& entry, bool& goesOn) {
    ItemAccess& items = currentItems();
    const KeptPlace& place = entry.variablePlace;
    if (place.access != &items || std::trunc(entry.step) != entry.step) return false;
    // A row is held only while no item stands in for another and no change is watched.
    RowValue* const row = items.holdRow(place);
    if (!row || row->storedColumnType(place.column).type != DataType::Integer) return false;
    const Value* const cell = row->currentCellValue(place.column);
    if (!cell || cell->type() != DataType::Integer || !cell->isPlainScalar()) return false;
    const double next = cell->getInt() + entry.step;
    if (!(next >= -INT32_MAX && next <= INT32_MAX) ||
        !row->storeScalar(place.column, Value::ofInt(static_cast<int32_t>(next))))
        return false;
    goesOn = inForRange(next, entry.end, entry.step);
    return true;
}

/// The next value of a For loop, and whether the loop goes on with it.
int16_t stepFor(LoopEntry& entry, bool& goesOn) {
    if (entry.opener == kForRange) {
        if (!entry.variable || stepIntegerInPlace(entry, goesOn)) return kGoOn;
        // The value as stored: its number is the same as that of the value in the item's own type.
        Value current;
        readKeptItem(currentItems(), *entry.variable, entry.variablePlace, current, kNoSubtype);
        const double next = current.getNumber() + entry.step;
        writeKeptItem(currentItems(), *entry.variable, entry.variablePlace, Value::ofNumber(next));
        goesOn = inForRange(next, entry.end, entry.step);
        return kGoOn;
    }
    ItemRef listItem;
    ListValue* list = currentList(listItem);
    if (!list) return flow_error::kNoCurrentList;
    int32_t next = list->currentLine() + static_cast<int32_t>(entry.step);
    if (entry.listMode == 1) next = nextSelectedLine(*list, next, entry.end, entry.step);
    if (entry.listMode == 1 && next == 0) return kGoOn;
    (void)list->setCurrentLine(std::clamp(next, 1, std::max(list->rowCount(), 1)));
    goesOn = inForRange(next, entry.end, entry.step) && next >= 1 && next <= list->rowCount();
    return kGoOn;
}

/// The loop of a range whose body is calculations on plain numbers, run by the End For line without the line loop.
std::optional<int16_t> runNumericLoop(const CommandLine& line, MethodInstance& instance, LoopEntry& entry,
                                      const ItemScope& scope) {
    if (entry.opener != kForRange || !entry.variable || debuggerActive || execution().sequenceLogOn) return {};
    LinePlan* plan = line_plans::of(line);
    // The line loop runs this line, and its next line is the one after it.
    const int endLine = instance.lineNumber() - 1;
    NumericLoop* loop = plan ? plan->numericLoop(*instance.loaded(), entry.resumeLine, endLine) : nullptr;
    return loop ? loop->run(instance, entry, scope, static_cast<bool (*)(bool&)>(breakQuits)) : std::nullopt;
}

int16_t endForCommand(CommandLine& line, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    if (breakQuits()) return result_code::kQuitAll;
    if (instance->loopDepth() == 0) return flow_error::kEndForWithoutLoop;
    LoopEntry& entry = instance->topLoop();
    if (entry.isWhile()) return flow_error::kNoEndFor;
    if (const std::optional<int16_t> result = runNumericLoop(line, *instance, entry, scope)) return *result;
    bool goesOn = false;
    if (const int16_t error = stepFor(entry, goesOn); error != kGoOn) return error;
    if (goesOn) {
        instance->moveTo(entry.resumeLine);
    } else {
        instance->popLoop();
    }
    return kGoOn;
}

// Switch.

bool isSwitch(const MethodInstance& instance, const LoopEntry& entry) {
    return instance.loopDepth() > 0 && entry.opener == kSwitch;
}

int16_t switchCommand(CommandLine& line, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    if (!instance->pushLoop(kSwitch, instance->lineNumber())) return flow_error::kSwitchStackFull;
    LoopEntry& entry = instance->topLoop();
    // Asked for compiled from the first, since a line keeps the form that it was first read in.
    const Parameter parameter = line.getParameter(0, true);
    if (parameter.kind == kindByte(ParameterKind::Calculation) || parameter.kind == kCompiledKind) {
        entry.switchValue = evaluate(parameter.asCalculation(), scope, line_plans::of(line));
    } else {
        const std::vector<Value> parts = partValues(line, scope, true);
        if (parts.empty()) return flow_error::kNoSwitchValue;
        entry.switchValue = throughNamedItem(parts.front(), scope);
    }
    Flow flow(*instance);
    if (!flow.find(BlockTarget::CaseOrEnd)) return flow_error::kSwitchStackFull;
    flow.runFound();
    return kGoOn;
}

int16_t jumpToEndSwitch(MethodInstance& instance) {
    Flow flow(instance);
    if (!flow.find(BlockTarget::EndSwitch)) return flow_error::kNoEndSwitch;
    flow.runFound();
    return kGoOn;
}

/// Whether every part of the line's parameter is a literal, which gives the same value each time.
bool onlyLiterals(const CommandLine& line, LinePlan& plan) {
    const Parameter parameter = line.getParameter(0, true);
    const int parts = parameterPartCount(parameter.bytes);
    for (int part = 1; part <= parts; ++part) {
        const auto calculation = evaluator().findParameterPart(part, parameter.bytes);
        if (!calculation || static_cast<uint8_t>(calculation->kind) != kCompiledKind) return false;
        const CalculationPlan* planned = plan.calculation(calculation->tokens);
        if (!planned || planned->steps().size() != 1 || planned->steps().front().op != PlanOp::Literal) return false;
    }
    return parts > 0;
}

/// The values that a Case line compares with: each part of a bracketed list, or the first part, whose text may
/// name an item that stands for it. Literals that name no item are kept with the line's plan while the items stay
/// as they are; `found` holds the values otherwise.
const std::vector<Value>& caseValues(const CommandLine& line, const ItemScope& scope, std::vector<Value>& found) {
    LinePlan* plan = line_plans::of(line);
    if (plan && plan->keptValues().holdFor(scope)) return plan->keptValues().values;
    const bool list = line.getParameter(0, true).kind == kindByte(ParameterKind::BracketedList);
    found = partValues(line, scope, true);
    if (found.empty()) return found;
    bool namesItem = false;
    if (!list) {
        Value value = throughNamedItem(found.front(), scope, &namesItem);
        found = {std::move(value)};
    }
    if (plan && !namesItem && onlyLiterals(line, *plan)) {
        const uint64_t count = item_places::changeCount();
        plan->keptValues() = {count, scope, found};
    }
    return found;
}

int16_t caseCommand(CommandLine& line, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    LoopEntry& entry = instance->topLoop();
    if (!isSwitch(*instance, entry)) return flow_error::kNoEndSwitch;
    if (entry.matched) return jumpToEndSwitch(*instance);
    std::vector<Value> found;
    const std::vector<Value>& values = caseValues(line, scope, found);
    if (values.empty()) return flow_error::kNoSwitchValue;
    for (const Value& value : values) {
        if (value.compare(entry.switchValue) == 0) {
            entry.matched = true;
            return kGoOn;
        }
    }
    Flow flow(*instance);
    if (!flow.find(BlockTarget::CaseOrEnd)) return flow_error::kSwitchStackFull;
    flow.runFound();
    return kGoOn;
}

int16_t defaultCommand(CommandLine& /*line*/, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    LoopEntry& entry = instance->topLoop();
    if (!isSwitch(*instance, entry)) return flow_error::kNoEndSwitch;
    if (entry.matched) return jumpToEndSwitch(*instance);
    entry.matched = true;
    return kGoOn;
}

int16_t endSwitchCommand(CommandLine& /*line*/, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    LoopEntry& entry = instance->topLoop();
    if (!isSwitch(*instance, entry)) return flow_error::kNoEndSwitch;
    if (entry.matched) {
        instance->popLoop();
        return kGoOn;
    }
    // No case matched: a Default anywhere in the block runs now.
    const int after = instance->lineNumber();
    Flow flow(*instance);
    if (flow.findAfter(entry.resumeLine - 1, BlockTarget::Default)) {
        flow.runFound();
    } else {
        instance->moveTo(after);
        instance->popLoop();
    }
    return kGoOn;
}

// Break and Jump to start.

int16_t leaveLoopAt(MethodInstance& instance, BlockTarget target, int16_t missing) {
    Flow flow(instance);
    if (!flow.find(target)) return missing;
    flow.continueAfterFound();
    instance.popLoop();
    return kGoOn;
}

int16_t breakCommand(CommandLine& line, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    if (instance->loopDepth() == 0) return flow_error::kBreakWithoutLoop;
    const LoopEntry& entry = instance->topLoop();
    if (entry.isWhile()) return leaveLoopAt(*instance, BlockTarget::EndWhile, flow_error::kNoWhileEnd);
    if (line.command() == kBreakSwitch && entry.opener != kSwitch) return flow_error::kBreakSwitchOutside;
    switch (entry.opener) {
        case kRepeat: return leaveLoopAt(*instance, BlockTarget::Until, flow_error::kNoUntil);
        case kSwitch: return leaveLoopAt(*instance, BlockTarget::EndSwitch, flow_error::kNoEndSwitch);
        default: return leaveLoopAt(*instance, BlockTarget::EndFor, flow_error::kNoEndFor);
    }
}

void restartWhile(MethodInstance& instance) {
    instance.moveTo(instance.topLoop().resumeLine);
    instance.popLoop();
}

int16_t jumpToStartCommand(CommandLine& /*line*/, const ItemScope& scope) {
    MethodInstance* instance = blockInstance(scope);
    if (!instance) return kGoOn;
    if (instance->loopDepth() == 0) return flow_error::kJumpWithoutLoop;
    Flow flow(*instance);
    while (instance->loopDepth() > 0 && instance->topLoop().opener == kSwitch) {
        if (!flow.find(BlockTarget::EndSwitch)) return flow_error::kNoEndSwitch;
        flow.runFound();
        instance->moveTo(flow.found() + 1);
        instance->popLoop();
    }
    if (instance->loopDepth() == 0) return flow_error::kJumpWithoutLoop;
    const LoopEntry& entry = instance->topLoop();
    if (entry.isWhile()) {
        restartWhile(*instance);
        return kGoOn;
    }
    const bool repeat = entry.opener == kRepeat;
    if (!flow.find(repeat ? BlockTarget::Until : BlockTarget::EndFor))
        return repeat ? flow_error::kNoUntil : flow_error::kNoEndFor;
    flow.runFound();
    return kGoOn;
}

// The reversible block.

int16_t reversibleCommand(CommandLine& line, const ItemScope& scope) {
    if (MethodInstance* instance = blockInstance(scope)) instance->setReversible(line.command() == kBeginReversible);
    return kGoOn;
}

// Calls.

int16_t callCommand(CommandLine& line, const ItemScope& scope) {
    (void)pollUserBreak(false, kBreakPollTicks);
    MethodInstance* caller = MethodInstance::fromScope(scope);
    const ClassRef current = caller ? caller->owner() : ClassRef{};
    const ClassResolution target = resolveMethodParameter(line, current, scope);
    if (target.result == MethodError::NothingToDo) return kGoOn;
    if (target.result != MethodError::None) {
        if (target.message.empty()) return static_cast<int16_t>(target.result);
        // The prepared message names what did not resolve; the number's own text would say nothing of it.
        setRuntimeError(kStandardErrorBase + static_cast<int32_t>(target.result), target.message);
        return result_code::kErrorRaised;
    }
    if (target.method < 0) return flow_error::kNoMethod;
    EventQueue* queue = caller && caller->queue() ? caller->queue() : &methodQueue();
    int32_t routine = target.method;
    // An item of a standard menu, by its place, runs the application command of that item.
    if (!target.owner.library && routine < method_number::kFirstBuiltIn && !target.standardMenu.empty())
        routine = classNotation().menuItemCommand(target.standardMenu, routine).value_or(routine);
    if (!target.owner.library && routine >= method_number::kFirstBuiltIn) {
        // A number from 11000 on names an application command, which runs only when its menu state allows it.
        const int32_t command = routine - method_number::kFirstBuiltIn;
        if (!commandDispatcher().commandAvailable(command)) return kGoOn;
        auto event = std::make_unique<MenuCommandEvent>(command);
        if (caller) {
            caller->postEvent(std::move(event), false);
        } else {
            execution().commandFlag = false;
            mainEventQueue().postFront(std::move(event));
        }
        return kGoOn;
    }
    if (!target.owner.library) return flow_error::kNoMethod;
    auto callee = std::make_unique<MethodInstance>(target.owner.library, target.owner.number, target.method);
    // The callee's parameters take the parts after the one that names it.
    if (const auto arguments = line.getPartsParameter())
        if (const int16_t error = callee->createLocals(scope, *arguments); error != kGoOn) return error;
    if (line.command() == kCallMethod) callee->setResultReference(line.getValue(scope));
    queue->postFront(std::move(callee));
    return kGoOn;
}

// Quitting.

/// Deletes the instance when it heads its queue, and the callers that wait behind it.
void quitCallers(MethodInstance& instance) {
    EventQueue* queue = instance.queue();
    if (!queue) return;  // whoever runs it outside a queue deletes it when it ends
    const bool first = queue->first() == &instance;
    queue->remove(instance).reset();
    if (!first) return;
    while (queue->first() && MethodInstance::isMethodInstance(queue->first())) queue->remove(*queue->first()).reset();
}

int16_t returnValue(CommandLine& line, const ItemScope& scope, MethodInstance* instance) {
    if (!instance) return kGoOn;
    if (Value* holder = instance->resultValue()) {
        line.getValueParameter(0, scope, *holder, false);
        holder->makeOwned();
        if (!instance->resultReference().isEmpty()) currentItems().setItemValue(instance->resultReference(), *holder);
    } else if (!instance->resultReference().isEmpty()) {
        line.assignParameter(0, scope, instance->resultReference());
    }
    return result_code::kMethodEnded;
}

int16_t quitCommand(CommandLine& line, const ItemScope& scope) {
    MethodInstance* instance = MethodInstance::fromScope(scope);
    switch (line.command()) {
        case kQuitMethod: return result_code::kMethodEnded;
        case kQuitSettingFlag: execution().commandFlag = true; return result_code::kMethodEnded;
        case kQuitClearingFlag: execution().commandFlag = false; return result_code::kMethodEnded;
        case kQuitAllMethods: return result_code::kQuitAll;
        case kQuitAllIfBreak: return host().checkUserBreak(true) ? result_code::kQuitAll : kGoOn;
        case kQuitProgram:
            mainEventQueue().postFront(std::make_unique<MenuCommandEvent>(kQuitRuntimeCommand));
            return kGoOn;
        case kQuitToEnterData:
            if (instance && instance->queue() && instance->queue()->first() == instance) {
                EventQueue* queue = instance->queue();
                auto self = queue->remove(*instance);
                queue->clear();
                queue->postFront(std::move(self));
            }
            return kGoOn;
        case kQuitReturning: return returnValue(line, scope, instance);
        default:
            if (!instance) return result_code::kInstanceDeleted;
            quitCallers(*instance);
            return result_code::kInstanceDeleted;
    }
}

/// The method goes on in its shared decoded form; inside a reversible block that is switched off again when the
/// method ends, so that the method is read anew the next time it runs.
int16_t loadMethodCommand(CommandLine& /*line*/, const ItemScope& scope) {
    MethodInstance* instance = MethodInstance::fromScope(scope);
    if (!instance || instance->usesLoadedMethod()) return kGoOn;
    if (instance->reversible() && instance->library()) {
        // The undo may run after the instance has gone (a window keeps it until it closes): it names the method.
        instance->addUndoRecord([library = instance->library(), number = instance->classNumber(),
                                 method = instance->methodNumber()] { discardLoadedMethod(*library, number, method); });
    }
    instance->setUseLoadedMethod(true);
    return kGoOn;
}

constexpr CommandRow kFlowCommands[] = {
    {kBeginReversible, kEndReversible, reversibleCommand},
    {kUntilBreak, kUntilBreak, untilCommand},
    {kIf, kIfCalculation, ifCommand},
    {kIfCanceled, kIfCanceled, ifCommand},
    {kElseIf, kElse, elseCommand},
    {kRepeat, kRepeat, repeatCommand},
    {kUntil, kUntilCalculation, untilCommand},
    {kWhile, kWhileCalculation, whileCommand},
    {kEndWhile, kEndWhile, endWhileCommand},
    {kBreakLoop, kBreakLoop, breakCommand},
    {kBreakSwitch, kBreakSwitch, breakCommand},
    {kJumpToStart, kJumpToStart, jumpToStartCommand},
    {kDoMethod, kDoMethod, callCommand},
    {kCallMethod, kCallMethod, callCommand},
    {kQuitMethod, kQuitProgram, quitCommand},
    {kQuitToEnterData, kQuitCallers, quitCommand},
    {kQuitReturning, kQuitReturning, quitCommand},
    {kQuitCallersAndWindows, kQuitCallersAndWindows, quitCommand},
    {kForRange, kForRange, forCommand},
    {kForList, kForList, forCommand},
    {kEndFor, kEndFor, endForCommand},
    {kSwitch, kSwitch, switchCommand},
    {kCase, kCase, caseCommand},
    {kDefault, kDefault, defaultCommand},
    {kEndSwitch, kEndSwitch, endSwitchCommand},
    {kLoadMethod, kLoadMethod, loadMethodCommand},
};

}  // namespace

void registerFlowControlCommands() {
    command_table::registerFamily(kFlowCommands);
}

}  // namespace pardo
