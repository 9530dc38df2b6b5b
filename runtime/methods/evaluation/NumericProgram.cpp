#include "runtime/methods/evaluation/NumericProgram.h"

#include <array>

#include "runtime/methods/evaluation/BuiltinFunctions.h"
#include "runtime/methods/evaluation/CalculationEvaluator.h"
#include "runtime/methods/evaluation/CalculationPlan.h"
#include "runtime/methods/evaluation/Precedence.h"

namespace pardo {

using namespace calc;

namespace {

/// As many result slots as the value stack has levels, which no plan passes.
constexpr size_t kMaxResults = ValueStack::kLevels;

}  // namespace

std::optional<NumericProgram> NumericProgram::make(CalculationPlan& plan) {
    if (!plan.isScalar() || plan.depth() + 1 >= static_cast<int>(kMaxResults)) return std::nullopt;
    NumericProgram program;
    std::array<int, CalculationEvaluator::kMaxOperators> functionLevels{};
    // What each level holds, as runScalarSteps() takes the levels from an entry depth of 0.
    std::array<Source, kMaxResults> levels{};
    size_t literal = 0;
    int depth = 0;
    const auto result = [&](int level) {
        levels[static_cast<size_t>(level)] = {Source::Kind::Result, static_cast<uint32_t>(level)};
        return static_cast<uint8_t>(level);
    };
    for (const PlanStep& step : plan.steps()) {
        switch (step.op) {
            case PlanOp::Item: levels[static_cast<size_t>(++depth)] = {Source::Kind::Item, step.index}; break;
            case PlanOp::Literal:
                levels[static_cast<size_t>(++depth)] = {Source::Kind::Literal,
                                                        static_cast<uint32_t>(program.m_literals.size())};
                program.m_literals.push_back(Scalar::of(plan.literal(literal++)));
                break;
            case PlanOp::Push: functionLevels[step.slot] = step.level; break;
            case PlanOp::Apply: {
                const int level = step.level;
                if (depth != level || level - 1 <= 0 || step.code == kUnaryMinus || !isScalarOperator(step.code))
                    return std::nullopt;
                const Source first = levels[static_cast<size_t>(level - 1)];
                const Source second = levels[static_cast<size_t>(level)];
                program.m_operations.push_back({Op::Binary, step.code, result(level - 1), true, first, second});
                depth = level - 1;
                break;
            }
            case PlanOp::Argument:
                if (depth < functionLevels[step.slot]) return std::nullopt;
                break;
            case PlanOp::Final: {
                const int level = functionLevels[step.slot];
                if (depth < level) return std::nullopt;
                const Source first = levels[static_cast<size_t>(level)];
                const Source second = depth > level ? levels[static_cast<size_t>(level + 1)] : Source{};
                program.m_operations.push_back({Op::Maths, step.code, result(level), depth > level, first, second});
                depth = level;
                break;
            }
            case PlanOp::Vacant: break;
            case PlanOp::Empty: return std::nullopt;
        }
    }
    if (depth <= 0) return std::nullopt;
    program.m_result = levels[static_cast<size_t>(depth)];
    return program;
}

bool NumericProgram::fetch(const Source& source, std::span<const Value* const> cells, const Scalar* results,
                           Scalar& operand) const {
    switch (source.kind) {
        case Source::Kind::Result: operand = results[source.index]; return true;
        case Source::Kind::Literal: operand = m_literals[source.index]; return true;
        case Source::Kind::Item: {
            const Value& cell = *cells[source.index];
            if (!isScalarOperand(cell)) return false;
            operand = Scalar::of(cell);
            return true;
        }
    }
    return false;
}

bool NumericProgram::run(std::span<const Value* const> cells, Scalar& result) const {
    std::array<Scalar, kMaxResults> results;
    for (const Operation& operation : m_operations) {
        Scalar first;
        Scalar second;
        if (!fetch(operation.first, cells, results.data(), first)) return false;
        if (operation.hasSecond && !fetch(operation.second, cells, results.data(), second)) return false;
        if (operation.op == Op::Binary) {
            scalarBinary(operation.code, first, second);
        } else {
            first = Scalar::ofNumber(
                mathsResult(operation.code, first.asNumber(), operation.hasSecond ? second.asNumber() : 0));
        }
        results[operation.target] = first;
    }
    return fetch(m_result, cells, results.data(), result);
}

}  // namespace pardo
