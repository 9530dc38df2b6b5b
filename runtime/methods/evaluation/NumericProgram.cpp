#include "runtime/methods/evaluation/NumericProgram.h"

#include <array>

#include "runtime/foundation/rows/RowValue.h"
#include "runtime/methods/evaluation/BuiltinFunctions.h"
#include "runtime/methods/evaluation/CalculationPlan.h"
#include "runtime/methods/evaluation/Precedence.h"

namespace pardo {

using namespace calc;

namespace {

/// As many registers as the value stack has levels, which no plan passes.
constexpr size_t kMaxRegisters = ValueStack::kLevels;

}  // namespace

std::optional<NumericProgram> NumericProgram::make(CalculationPlan& plan) {
    if (!plan.isScalar() || plan.depth() + 1 >= static_cast<int>(kMaxRegisters)) return std::nullopt;
    NumericProgram program;
    std::array<int, CalculationEvaluator::kMaxOperators> functionLevels{};
    size_t literal = 0;
    int depth = 0;
    const auto reg = [](int level) { return static_cast<uint8_t>(level); };
    // The levels follow runScalarSteps(), from an entry depth of 0.
    for (const PlanStep& step : plan.steps()) {
        switch (step.op) {
            case PlanOp::Item:
                program.m_operations.push_back({Op::Item, 0, reg(++depth), kNoRegister, step.index});
                break;
            case PlanOp::Literal:
                program.m_operations.push_back(
                    {Op::Literal, 0, reg(++depth), kNoRegister, static_cast<uint32_t>(program.m_literals.size())});
                program.m_literals.push_back(calc::Scalar::of(plan.literal(literal++)));
                break;
            case PlanOp::Push: functionLevels[step.slot] = step.level; break;
            case PlanOp::Apply: {
                const int level = step.level;
                if (depth != level || level - 1 <= 0 || step.code == calc::kUnaryMinus ||
                    !calc::isScalarOperator(step.code))
                    return std::nullopt;
                program.m_operations.push_back({Op::Binary, step.code, reg(level - 1), reg(level), 0});
                depth = level - 1;
                break;
            }
            case PlanOp::Argument:
                if (depth < functionLevels[step.slot]) return std::nullopt;
                break;
            case PlanOp::Final: {
                const int level = functionLevels[step.slot];
                if (depth < level) return std::nullopt;
                program.m_operations.push_back(
                    {Op::Maths, step.code, reg(level), depth > level ? reg(level + 1) : kNoRegister, 0});
                depth = level;
                break;
            }
            case PlanOp::Vacant: break;
            case PlanOp::Empty: return std::nullopt;
        }
    }
    if (depth <= 0) return std::nullopt;
    program.m_result = reg(depth);
    program.m_registers = reg(plan.depth() + 1);
    return program;
}

bool NumericProgram::run(std::span<const CalculationEvaluator::HeldItem> held, calc::Scalar& result) const {
    std::array<calc::Scalar, kMaxRegisters> registers;
    for (const Operation& operation : m_operations) {
        calc::Scalar& target = registers[operation.target];
        switch (operation.op) {
            case Op::Item: {
                const CalculationEvaluator::HeldItem& item = held[operation.index];
                const Value* cell = item.row->currentCellValue(item.column);
                if (!cell || !isScalarOperand(*cell)) return false;
                target = calc::Scalar::of(*cell);
                break;
            }
            case Op::Literal: target = m_literals[operation.index]; break;
            case Op::Binary: calc::scalarBinary(operation.code, target, registers[operation.second]); break;
            case Op::Maths: {
                const double second = operation.second == kNoRegister ? 0 : registers[operation.second].asNumber();
                target = calc::Scalar::ofNumber(mathsResult(operation.code, target.asNumber(), second));
                break;
            }
        }
    }
    result = registers[m_result];
    return true;
}

}  // namespace pardo
