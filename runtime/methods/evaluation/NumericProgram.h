#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/methods/evaluation/CalculationEvaluator.h"
#include "runtime/methods/evaluation/Operators.h"

namespace pardo {

class CalculationPlan;

/// A scalar plan whose every operator meets two numbers side by side, as operations on numbers in registers: the
/// levels that the plan's steps take are known from the steps alone, so each becomes a register, and each step an
/// operation on them, without values or a value stack. It gives what the plan gives, by the same operators.
class NumericProgram {
public:
    /// Null for a plan that is not scalar or has a step that needs more than numbers side by side.
    static std::optional<NumericProgram> make(CalculationPlan& plan);

    /// Runs on the items that the rows hold, in the plan's order; false, with nothing changed, when one holds no plain
    /// integer or number where it lies.
    bool run(std::span<const CalculationEvaluator::HeldItem> held, calc::Scalar& result) const;

private:
    enum class Op : uint8_t { Item, Literal, Binary, Maths };
    static constexpr uint8_t kNoRegister = UINT8_MAX;
    struct Operation {
        Op op;
        uint8_t code;    ///< Binary, Maths: the operator or function
        uint8_t target;  ///< the register that receives the result
        uint8_t second;  ///< Binary, Maths: the other operand's register, or kNoRegister
        uint32_t index;  ///< Item: the plan's item; Literal: the literal
    };

    std::vector<Operation> m_operations;
    std::vector<calc::Scalar> m_literals;
    uint8_t m_result = 0;
    uint8_t m_registers = 0;
};

}  // namespace pardo
