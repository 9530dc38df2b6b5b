/*
 * Evaluates a calculation by operator precedence: operands go on the shared value stack, while
 * operators and functions wait on a stack of the evaluator's own until a later code lets them run.
 * One path reads the text and alternates readOperand() with actOn(); the other follows the steps
 * of a plan, with shorter routes for plans that work on plain numbers only. A short route that
 * cannot finish puts the depth back, so that the plan can still run by its steps. Each evaluation
 * works above the depth it found and restores that depth at its end, leaving the result in a level
 * above it.
 */
#include "runtime/methods/evaluation/CalculationEvaluator.h"

#include <cstring>

#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/methods/evaluation/BuiltinFunctions.h"
#include "runtime/methods/evaluation/CalculationPlan.h"
#include "runtime/methods/evaluation/CompiledCalculation.h"
#include "runtime/methods/evaluation/NumericProgram.h"
#include "runtime/methods/evaluation/OperandLexer.h"
#include "runtime/methods/evaluation/Operators.h"
#include "runtime/methods/evaluation/Precedence.h"

namespace pardo {

using namespace calc;

CalculationEvaluator::CalculationEvaluator(ItemAccess& items, const ItemScope& scope, Bytes text, bool compiled)
    : m_items(items), m_stack(valueStack()), m_scope(scope), m_text(text), m_compiled(compiled) {}

CalculationEvaluator::~CalculationEvaluator() {
    endIteration();
}

// Clearing the record makes a second call harmless, which matters because both finish() and the
// destructor call this.
void CalculationEvaluator::endIteration() {
    if (m_iteration.list) static_cast<void>(m_iteration.list->setCurrentLine(m_iteration.savedLine));
    m_iteration = {};
}

// Each round takes a level, reads an operand into it and acts on the code behind it. For "a + b"
// at entry depth 0, a goes to level 1, + is pushed with level 2, b goes to level 2, and the end
// code applies +, leaving the sum in level 1.
EvaluationResult CalculationEvaluator::run(size_t start) {
    ValueStack& stack = m_stack;
    const int entryDepth = stack.depth();
    m_entryDepth = entryDepth;
    m_position = start;
    m_operatorCount = 0;
    m_rawNext = false;
    ErrorCode error = ErrorCode::None;
    bool done = false;
    while (!done && error == ErrorCode::None) {
        if (!takeLevel(stack, error)) break;
        bool read = false;
        const uint8_t code = readOperand(stack, read);
        if (!read) {
            // The level is given up again, but its contents stay in the stack. After a function's
            // opening code it is the level of the first argument, so the text is emptied to keep
            // an earlier value from showing there.
            if (code == kClose) stack.value(stack.depth()).setText("");
            stack.setDepth(stack.depth() - 1);
        }
        error = actOn(code, done);
    }
    return finish(error, entryDepth);
}

// The final depth has to be read before the entry depth is restored. The result then lies above
// the current depth, where the next evaluation may overwrite it; without a level above the entry
// depth the result is the shared empty one.
EvaluationResult CalculationEvaluator::finish(ErrorCode error, int entryDepth) {
    ValueStack& stack = m_stack;
    endIteration();
    EvaluationResult result;
    result.error = error;
    // A compiled item step cut short by the end of the text can move the code position past that
    // end, hence the limit.
    result.end = std::min(m_codePosition, m_text.size());
    const int finalDepth = stack.depth();
    result.value = finalDepth > entryDepth ? &stack.value(finalDepth) : &stack.emptyResult();
    stack.setResultMark(finalDepth);
    stack.setDepth(entryDepth);
    return result;
}

// Reads no codes from the text, so the code position is set to the text's end beforehand for
// finish() to report. If the scalar attempt fails, the depth is back at entry and the steps start
// afresh.
EvaluationResult CalculationEvaluator::run(CalculationPlan& plan) {
    const int entryDepth = m_stack.depth();
    m_entryDepth = entryDepth;
    m_rawNext = false;
    m_codePosition = m_text.size();
    if (plan.isScalar() && runScalars(m_items, m_scope, m_stack, entryDepth, plan))
        return finish(ErrorCode::None, entryDepth);
    ErrorCode error = ErrorCode::None;
    for (const PlanStep& step : plan.steps())
        if ((error = runStep(plan, step)) != ErrorCode::None) break;
    // runStep() leaves the items of such a plan unowned. They are made owned here, after an error
    // too, before finish() hands out a pointer to one of the levels.
    if (plan.readsInPlace())
        for (int level = entryDepth + 1; level <= m_stack.depth(); ++level) m_stack.value(level).makeOwned();
    return finish(error, entryDepth);
}

// Tries the numeric program first, then the scalar steps. Null means that the caller still has to
// run the plan by its steps, except that scalarResult() also gives null when no value was left.
ExtendedValue* CalculationEvaluator::runScalarPlan(ItemAccess& items, const ItemScope& scope, CalculationPlan& plan) {
    if (!plan.isScalar()) return nullptr;
    ValueStack& stack = valueStack();
    const int entryDepth = stack.depth();
    if (ExtendedValue* result = runNumericProgram(items, scope, stack, entryDepth, plan)) return result;
    if (!runScalars(items, scope, stack, entryDepth, plan)) return nullptr;
    return scalarResult(stack, entryDepth);
}

// The result is written straight to the level above the entry depth and the stack's depth is never
// moved. Every reason to give up is tested before that write, so a null leaves the stack
// untouched.
ExtendedValue* CalculationEvaluator::runNumericProgram(ItemAccess& items, const ItemScope& scope, ValueStack& stack,
                                                       int entryDepth, CalculationPlan& plan) {
    constexpr size_t kMostCells = 16;
    const NumericProgram* program = plan.numericProgram();
    if (!program || plan.itemCount() > kMostCells || entryDepth + plan.depth() + 1 >= ValueStack::kLevels)
        return nullptr;
    // Has to come before the items are looked up, because item(n) is given no scope here.
    plan.seeFrom(scope);
    std::array<const Value*, kMostCells> cells{};
    for (size_t n = 0; n < plan.itemCount(); ++n) {
        const KeptPlace& place = plan.item(n).place;
        RowValue* row = place.access == &items ? items.holdRow(place) : nullptr;
        if (!row || !(cells[n] = row->currentCellValue(place.column))) return nullptr;
    }
    calc::Scalar result;
    if (!program->run(std::span(cells.data(), plan.itemCount()), result)) return nullptr;
    const int level = entryDepth + 1;
    ExtendedValue& value = stack.value(level);
    result.writeTo(value);
    stack.clearSource(level);
    stack.setResultMark(level);
    return &value;
}

// The steps index the held rows without a bounds test, so there must be an entry for every item
// index that the plan uses. No item access is passed along to fall back on.
ExtendedValue* CalculationEvaluator::runHeldScalarPlan(CalculationPlan& plan, std::span<const HeldItem> held) {
    ValueStack& stack = valueStack();
    const int entryDepth = stack.depth();
    if (!plan.isScalar() || !runScalarSteps(nullptr, stack, entryDepth, plan, held.data())) return nullptr;
    return scalarResult(stack, entryDepth);
}

ExtendedValue* CalculationEvaluator::scalarResult(ValueStack& stack, int entryDepth) {
    const int finalDepth = stack.depth();
    stack.setDepth(entryDepth);
    if (finalDepth <= entryDepth) return nullptr;
    stack.setResultMark(finalDepth);
    return &stack.value(finalDepth);
}

ErrorCode CalculationEvaluator::runStep(CalculationPlan& plan, const PlanStep& step) {
    ValueStack& stack = m_stack;
    ErrorCode error = ErrorCode::None;
    switch (step.op) {
        // The scope goes with each lookup, unlike in runScalars(), because a function run by an
        // earlier step may have used the same plan from another scope.
        case PlanOp::Item: {
            if (!takeLevel(stack, error)) return error;
            CalculationPlan::PlannedItem& planned = plan.item(step.index, m_scope);
            ExtendedValue& value = stack.value(stack.depth());
            readKeptItem(m_items, planned.item, planned.place, value);
            if (!plan.readsInPlace()) value.makeOwned();
            stack.setLevelSource(stack.depth(), &planned.item);
            return error;
        }
        // The index is the position just behind the literal's mark, the same position that
        // readCompiledOperand() passes.
        case PlanOp::Literal:
            if (!takeLevel(stack, error)) return error;
            readLiteralStep(m_text, step.index, stack.value(stack.depth()));
            return error;
        case PlanOp::Vacant:
            if (!takeLevel(stack, error)) return error;
            if (step.code == kClose) stack.value(stack.depth()).setText("");
            stack.setDepth(stack.depth() - 1);
            return error;
        // Keeps its level as an operand of empty text, whereas a vacant step gives its level back.
        case PlanOp::Empty:
            if (takeLevel(stack, error)) stack.value(stack.depth()).setText("");
            return error;
        // Levels in a plan count from the entry depth: step level 2 at entry depth 3 means stack
        // level 5. The slot must be filled before an argument or final step names it.
        case PlanOp::Push:
            m_operators[step.slot] = {step.code, kUnstarted, step.index, m_entryDepth + step.level, 0};
            return error;
        case PlanOp::Apply:
            applyOperator(stack, {step.code, kUnstarted, 0, m_entryDepth + step.level, 0});
            return error;
        case PlanOp::Argument:
        case PlanOp::Final: {
            const FunctionMode mode = step.op == PlanOp::Final ? FunctionMode::Final : FunctionMode::Argument;
            const int answer = callBuiltinFunction(*this, m_operators[step.slot], mode);
            // kCallAgain is -1 and no error number, so it must be sorted out before the cast.
            return answer == kCallAgain ? ErrorCode::None : static_cast<ErrorCode>(answer);
        }
    }
    return error;
}

bool CalculationEvaluator::runScalars(ItemAccess& items, const ItemScope& scope, ValueStack& stack, int entryDepth,
                                      CalculationPlan& plan) {
    // Nothing that a scalar plan runs can run the plan again from another scope.
    plan.seeFrom(scope);
    return runScalarSteps(&items, stack, entryDepth, plan, nullptr);
}

// Keeps the depth in a local variable and stores it only at the end or when applyOperatorAt()
// needs it. Giving up restores the depth, though levels above it may have been overwritten.
bool CalculationEvaluator::runScalarSteps(ItemAccess* items, ValueStack& stack, int entryDepth, CalculationPlan& plan,
                                          const HeldItem* held) {
    if (entryDepth + plan.depth() + 1 >= ValueStack::kLevels) return false;
    const auto giveUp = [&] {
        stack.setDepth(entryDepth);
        return false;
    };
    // Starts without values: the push step of a slot writes its level before the argument and
    // final steps read it.
    std::array<int, kMaxOperators> functionLevels;
    const auto read = [&](uint32_t index, Value& value) {
        if (held) return held[index].row->readCurrentCell(held[index].column, value);
        CalculationPlan::PlannedItem& planned = plan.item(index);
        return planned.place.access == items && items->readKept(planned.place, planned.item, value);
    };
    // Literals are taken by a running count, so the plan must keep them in the order of its
    // literal steps.
    size_t literal = 0;
    int depth = entryDepth;
    for (const PlanStep& step : plan.steps()) {
        switch (step.op) {
            case PlanOp::Item: {
                ExtendedValue& value = stack.value(++depth);
                // A failed read gives up this run only, while a value that is no scalar operand
                // also stops later scalar attempts.
                if (!read(step.index, value)) return giveUp();
                if (!isScalarOperand(value)) {
                    plan.stopScalars();
                    return giveUp();
                }
                break;
            }
            case PlanOp::Literal: stack.value(++depth).assignScalar(plan.literal(literal++)); break;
            case PlanOp::Push: functionLevels[step.slot] = entryDepth + step.level; break;
            case PlanOp::Apply: {
                const int level = entryDepth + step.level;
                // At entry depth 0 with operands in levels 1 and 2, an operator of level 2 takes
                // this short way and leaves its result in level 1. With level 1 the left side
                // would be level 0, which belongs to the caller, so the general way handles it.
                if (depth == level && level - 1 > entryDepth && step.code != kUnaryMinus) {
                    // Two scalars side by side: what applyOperator() would do, without its care for gaps.
                    calc::applyScalarBinary(step.code, stack.value(level - 1), stack.value(level));
                    stack.clearSource(level - 1);
                    depth = level - 1;
                    break;
                }
                // applyOperatorAt() judges by the stack's own depth whether the right operand
                // came, so the local depth is stored first and read back afterwards.
                stack.setDepth(depth);
                applyOperatorAt(stack, {step.code, kUnstarted, 0, level, 0}, entryDepth);
                depth = stack.depth();
                break;
            }
            // Nothing is folded here; the step only checks that the first argument has arrived.
            case PlanOp::Argument:
                if (depth < functionLevels[step.slot]) return giveUp();
                break;
            case PlanOp::Final: {
                const int level = functionLevels[step.slot];
                if (depth < level) return giveUp();
                // With the function at level 4 and a depth of 5, level 5 is the second argument;
                // at depth 4 there is none and null is passed. The result replaces level 4.
                applyMaths(step.code, stack.value(level), depth > level ? &stack.value(level + 1) : nullptr);
                depth = level;
                break;
            }
            case PlanOp::Vacant:
                // Only a gap before a closing bracket leaves anything behind, and such a plan is no scalar one.
                break;
            case PlanOp::Empty: return giveUp();
        }
    }
    stack.setDepth(depth);
    return true;
}

// The highest depth given out is kLevels - 1. The source is cleared because the level may still
// name the item of an earlier operand.
bool CalculationEvaluator::takeLevel(ValueStack& stack, ErrorCode& error) {
    if (stack.depth() + 1 >= ValueStack::kLevels) {
        error = evaluation_error::kStackFull;
        return false;
    }
    stack.setDepth(stack.depth() + 1);
    stack.clearSource(stack.depth());
    return true;
}

// The next read starts behind the code. A function run afterwards by actOn() may still move the
// position back to repeat an argument.
uint8_t CalculationEvaluator::readOperand(ValueStack& stack, bool& read) {
    const uint8_t code = m_compiled ? readCompiledOperand(stack, read) : readTokenOperand(stack, read);
    m_position = m_codePosition + 1;
    return code;
}

void CalculationEvaluator::readItem(ValueStack& stack, const ItemRef& item) {
    const int level = stack.depth();
    ExtendedValue& value = stack.value(level);
    m_items.getItemValue(item, DataType::AsStored, 0, value);
    value.makeOwned();
    stack.setLevelSource(level, &item);
}

uint8_t CalculationEvaluator::readTokenOperand(ValueStack& stack, bool& read) {
    // The flag covers one operand only, so it is taken and reset together.
    const bool raw = std::exchange(m_rawNext, false);
    ItemRef item;
    const Operand operand =
        lexOperand(m_text, m_position, raw, [&](Bytes tokens) { return item.readTokens(m_scope, tokens, true); });
    m_codePosition = operand.codePosition;
    read = operand.kind != OperandKind::None;
    // The lexer's callback has filled the item by now; for other kinds of operand it must not be
    // used.
    if (operand.kind == OperandKind::Item)
        readItem(stack, item);
    else if (read)
        setLiteral(m_text, operand, stack.value(stack.depth()));
    return operand.code;
}

// A path step is a mark, a four-byte length and that many bytes of tokens: with the mark at 10 and
// length 6, the tokens fill 15 to 20 and the code stands at 21. An item step takes seven bytes, so
// its code would stand at 17.
uint8_t CalculationEvaluator::readCompiledOperand(ValueStack& stack, bool& read) {
    m_rawNext = false;
    size_t position = m_position;
    read = position < m_text.size();
    const uint8_t mark = read ? m_text[position] : kEnd;
    if (mark == kPathStep) {
        const auto length = readMachineOrder<uint32_t>(m_text, position + 1);
        const size_t begin = std::min(position + 1 + sizeof(uint32_t), m_text.size());
        // The length is cut to what is left of the text, so the span cannot reach past its end.
        const Bytes tokens = m_text.subspan(begin, std::min<size_t>(length, m_text.size() - begin));
        readItem(stack, ItemRef::fromTokens(m_scope, tokens, true));
        position = begin + tokens.size();
    } else if (mark == kItemStep) {
        const auto group = readMachineOrder<int32_t>(m_text, position + 1);
        const auto number = readMachineOrder<int16_t>(m_text, position + 1 + sizeof(int32_t));
        readItem(stack, ItemRef(m_scope, group, number));
        position += 1 + sizeof(int32_t) + sizeof(int16_t);
    } else if (mark == kLiteralStep) {
        position = readLiteralStep(m_text, position + 1, stack.value(stack.depth()));
    } else {
        // The byte is itself the code that follows, so the position stays on it and the operand
        // counts as vacant.
        read = false;
    }
    m_codePosition = position;
    return position < m_text.size() ? m_text[position] : kEnd;
}

// Waiting operators are reduced before the incoming code is pushed, so they find their operands on
// top. A function code reduces nothing, as its arguments are still to come.
ErrorCode CalculationEvaluator::actOn(uint8_t code, bool& done) {
    if (code < kFirstFunction) {
        if (m_operatorCount > 0)
            if (const ErrorCode error = reduce(code); error != ErrorCode::None) return error;
        if (code == kEnd) done = true;
        if (code == kEnd || code == kClose) return ErrorCode::None;
        return push(code);
    }
    if (code == kSeparator) {
        if (const ErrorCode error = reduce(code); error != ErrorCode::None) return error;
        if (m_operatorCount == 0) return ErrorCode::None;
        // The reduction has brought the argument down to its value, and the entry now on top is
        // the one that the separator belongs to.
        const int answer = callBuiltinFunction(*this, m_operators[m_operatorCount - 1], FunctionMode::Argument);
        return answer == kCallAgain ? ErrorCode::None : static_cast<ErrorCode>(answer);
    }
    if (takesRawOperand(code)) m_rawNext = true;
    return push(code);
}

ErrorCode CalculationEvaluator::push(uint8_t code) {
    if (m_operatorCount == kMaxOperators) return evaluation_error::kStackFull;
    // The level is that of the operand still to come: an operator's right operand or a function's
    // first argument. It is right only because a vacant level has already been given back.
    m_operators[m_operatorCount++] = {code, kUnstarted, m_codePosition, m_stack.depth() + 1, 0};
    return ErrorCode::None;
}

// Runs waiting entries from the top until one must go on waiting. If + still waits when * comes in
// "a + b * c", the end code applies * to levels 2 and 3, then + to levels 1 and 2.
ErrorCode CalculationEvaluator::reduce(uint8_t incoming) {
    ValueStack& stack = m_stack;
    const std::optional<uint32_t> set = reducedBy(incoming);
    while (m_operatorCount > 0) {
        PendingCode& top = m_operators[m_operatorCount - 1];
        if (stopsReduction(set, top.code)) break;
        if (top.code == kOpen) {
            --m_operatorCount;
            // A closing bracket ends just one open bracket or function; the entries around it
            // stay. Any other code that gets this far drops the open bracket and goes on.
            if (incoming == kClose) break;
            continue;
        }
        if (isOperator(top.code)) {
            applyOperator(stack, top);
            --m_operatorCount;
            continue;
        }
        const int answer = callBuiltinFunction(*this, top, FunctionMode::Final);
        // The entry stays on the operator stack, so the function is called again once its argument
        // has been evaluated anew.
        if (answer == kCallAgain) return ErrorCode::None;
        if (answer != 0) return static_cast<ErrorCode>(answer);
        --m_operatorCount;
        if (incoming == kClose) break;
    }
    return ErrorCode::None;
}

void CalculationEvaluator::applyOperator(ValueStack& stack, const PendingCode& entry) {
    applyOperatorAt(stack, entry, m_entryDepth);
}

void CalculationEvaluator::applyOperatorAt(ValueStack& stack, const PendingCode& entry, int entryDepth) {
    // A right operand that never came reads as empty text; an operator without a left one leaves the right alone.
    if (stack.depth() < entry.level) {
        stack.setDepth(entry.level);
        stack.value(entry.level).setText("");
        stack.clearSource(entry.level);
    }
    // Works in place on its one operand, so it must come before the test for a left operand.
    if (entry.code == kUnaryMinus) {
        negate(stack.value(entry.level));
        stack.clearSource(entry.level);
        return;
    }
    if (entry.level - 1 <= entryDepth) return;
    const int left = entry.level - 1;
    applyBinary(entry.code, stack.value(left), stack.value(entry.level));
    stack.setDepth(left);
    // The level now holds a computed value and must no longer name the item that its left operand
    // came from.
    stack.clearSource(left);
}

}  // namespace pardo
