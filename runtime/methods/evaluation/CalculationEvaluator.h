#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/methods/evaluation/ValueStack.h"

namespace pardo {

/// The errors of evaluation itself; built-in functions add their own.
namespace evaluation_error {
inline constexpr ErrorCode kStackFull{1026};
inline constexpr ErrorCode kNotAnItem{1040};
inline constexpr ErrorCode kBadCalculation{1261};
inline constexpr ErrorCode kFieldTooWide{844};
}  // namespace evaluation_error

/// Where one evaluation stopped and what it gave.
struct EvaluationResult {
    ErrorCode error = ErrorCode::None;
    size_t end = 0;                ///< the position where evaluation stopped
    const Value* value = nullptr;  ///< a level of the value stack, or the empty result; valid until the next one
};

/// One evaluation of a calculation, in token form or compiled: operator precedence over the shared value stack and
/// an operator stack of its own. Built-in functions run through the dispatcher, which reaches the evaluation's
/// operands, scope and items from here.
class CalculationPlan;
struct PlanStep;
class RowValue;

class CalculationEvaluator {
public:
    static constexpr int kMaxOperators = 14;

    /// An operator or function waiting for its operands. push() fills every field: the stack is not cleared for
    /// each evaluation.
    struct PendingCode {
        uint8_t code;
        int16_t state;    ///< how far a function that folds its arguments has come
        size_t position;  ///< where the code stands in the text
        int level;        ///< the level of its first operand or argument
        size_t restart;   ///< where a function that runs its argument again starts it
    };
    static constexpr int16_t kUnstarted = -1;

    CalculationEvaluator(ItemAccess& items, const ItemScope& scope, Bytes text, bool compiled);
    CalculationEvaluator(const CalculationEvaluator&) = delete;
    CalculationEvaluator& operator=(const CalculationEvaluator&) = delete;
    ~CalculationEvaluator();

    EvaluationResult run(size_t start = 0);
    /// Runs the plan that was made from the compiled text, with the same result.
    EvaluationResult run(CalculationPlan& plan);
    /// Runs a scalar plan on its items' numbers, as run(plan) does, without an evaluation of its own around it: the
    /// result's level, or null, with nothing changed that anyone reads, when the plan has to run by its steps.
    static ExtendedValue* runScalarPlan(ItemAccess& items, const ItemScope& scope, CalculationPlan& plan);

    /// An item of a plan as the row that holds it gives it (ItemAccess::holdRow()).
    struct HeldItem {
        RowValue* row = nullptr;
        int column = 0;
    };
    /// runScalarPlan() of a plan that was seen from the scope last, reading its items, in the plan's order, from the
    /// rows that hold them.
    static ExtendedValue* runHeldScalarPlan(CalculationPlan& plan, std::span<const HeldItem> held);

    ItemAccess& items() const { return m_items; }
    const ItemScope& scope() const { return m_scope; }
    Bytes text() const { return m_text; }
    size_t position() const { return m_position; }
    /// The dispatcher moves back to evaluate an argument again.
    void setPosition(size_t position) { m_position = position; }

    /// A list line that a per-line total has made current, given back when the evaluation ends.
    struct PendingIteration {
        ListValue* list = nullptr;
        int32_t savedLine = 0;
        int32_t line = 0;
        int32_t lines = 0;
    };
    PendingIteration& iteration() { return m_iteration; }
    void endIteration();

private:
    bool takeLevel(ValueStack& stack, ErrorCode& error);
    EvaluationResult finish(ErrorCode error, int entryDepth);
    ErrorCode runStep(CalculationPlan& plan, const PlanStep& step);
    /// Runs a scalar plan over its items' numbers as they stand, leaving the result where run(plan) leaves it. No
    /// step of such a plan reads the items that levels came from, so they are not kept. False, with the depth as it
    /// was and nothing else changed that anyone reads, when an item is not a plain number or has no kept place; an
    /// item that is no number makes the plan run by its steps from then on.
    static bool runScalars(ItemAccess& items, const ItemScope& scope, ValueStack& stack, int entryDepth,
                           CalculationPlan& plan);
    /// The same, reading the items as runScalars() does, or from held rows where they are given.
    static bool runScalarSteps(ItemAccess* items, ValueStack& stack, int entryDepth, CalculationPlan& plan,
                               const HeldItem* held);
    static ExtendedValue* scalarResult(ValueStack& stack, int entryDepth);
    /// runScalars() by the plan's program on numbers, on the cells of its items where the rows that hold them may be
    /// held (ItemAccess::holdRow()): the result's level, or null, with nothing changed, where runScalars() must run.
    static ExtendedValue* runNumericProgram(ItemAccess& items, const ItemScope& scope, ValueStack& stack,
                                            int entryDepth, CalculationPlan& plan);
    /// Reads the operand at the position, if any, into the top level; gives the code that follows it.
    uint8_t readOperand(ValueStack& stack, bool& read);
    uint8_t readTokenOperand(ValueStack& stack, bool& read);
    uint8_t readCompiledOperand(ValueStack& stack, bool& read);
    void readItem(ValueStack& stack, const ItemRef& item);
    ErrorCode actOn(uint8_t code, bool& done);
    ErrorCode reduce(uint8_t incoming);
    ErrorCode push(uint8_t code);
    void applyOperator(ValueStack& stack, const PendingCode& entry);
    /// Operands at or below the entry depth are not the operator's.
    static void applyOperatorAt(ValueStack& stack, const PendingCode& entry, int entryDepth);

    ItemAccess& m_items;
    ValueStack& m_stack;
    ItemScope m_scope;
    Bytes m_text;
    bool m_compiled;
    bool m_rawNext = false;
    size_t m_position = 0;
    size_t m_codePosition = 0;
    int m_entryDepth = ValueStack::kNone;
    int m_operatorCount = 0;
    std::array<PendingCode, kMaxOperators> m_operators;
    PendingIteration m_iteration;
};

}  // namespace pardo
