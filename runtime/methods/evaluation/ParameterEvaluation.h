#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/methods/calculation/MethodCalculationText.h"

namespace pardo {

class CalculationPlan;

/// The kind byte of a calculation compiled for a method line. It lives in memory only, since it holds addresses.
inline constexpr uint8_t kCompiledKind = 37;

/// Evaluates a stored parameter of any kind into `out`, converted to the type unless that is AsStored. An error is
/// recorded for the method run and leaves `out` empty text; it is also the answer.
ErrorCode evaluateParameterOfKind(ItemAccess& items, const ItemScope& scope, uint8_t kind, Bytes parameter,
                                  DataType type, uint8_t subtype, Value& out);
/// Evaluates the parameter into the item. A calculation's result goes straight from the value stack. A compiled
/// calculation runs by its plan when it has one, and the item is written through its kept place when one is given.
ErrorCode evaluateAndAssignOfKind(ItemAccess& items, const ItemScope& scope, const ItemRef& target, uint8_t kind,
                                  Bytes parameter, CalculationPlan* plan = nullptr, KeptPlace* targetPlace = nullptr);
/// The result in place: for a calculation the value stack's level, else one shared value. Valid until the next
/// evaluation.
const Value& evaluateToShared(ItemAccess& items, const ItemScope& scope, uint8_t kind, Bytes parameter,
                              CalculationPlan* plan = nullptr);
/// Evaluates token text from a position into `out`; `end` becomes where evaluation stopped.
ErrorCode evaluateTextAt(ItemAccess& items, const ItemScope& scope, Bytes text, size_t start, size_t& end, Value& out);

/// The scope of the latest evaluation, in which values that hold references or tokens are shown and compared.
ItemScope& currentEvaluationScope();
/// The error of the latest evaluation that failed, until one is taken.
ErrorCode takeLastEvaluationError();

/// The method engine's evaluator for the layers below it.
class MethodEvaluator : public ParameterReader {
public:
    void evaluateParameter(ItemAccess& items, const ItemScope& scope, Calculation parameter, Value& result) override;
    void evaluateAndAssign(ItemAccess& items, const ItemScope& scope, Calculation parameter,
                           const ItemRef& target) override;
    void noteFailedAssignment() override;
};

}  // namespace pardo
