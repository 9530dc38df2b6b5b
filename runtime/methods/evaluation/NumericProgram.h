#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/methods/evaluation/Operators.h"

namespace pardo {

class CalculationPlan;

/// A scalar plan whose every operator meets two numbers side by side, as operations on numbers: the levels that the
/// plan's steps take are known from the steps alone, so each operator and maths function becomes one operation whose
/// operands are its items, its literals or the results of earlier operations, without values or a value stack. It
/// gives what the plan gives, by the same operators.
class NumericProgram {
public:
    /// Null for a plan that is not scalar or has a step that needs more than numbers side by side.
    static std::optional<NumericProgram> make(CalculationPlan& plan);

    /// Runs on the cells of the plan's items, in the plan's order; false, with nothing changed, when one holds no plain
    /// integer or number.
    bool run(std::span<const Value* const> cells, calc::Scalar& result) const;

private:
    /// Where an operand comes from: the result of an earlier operation, an item's cell or a literal.
    struct Source {
        enum class Kind : uint8_t { Result, Item, Literal } kind = Kind::Result;
        uint32_t index = 0;
    };
    enum class Op : uint8_t { Binary, Maths };
    struct Operation {
        Op op;
        uint8_t code;    ///< the operator or function
        uint8_t target;  ///< the result's slot
        bool hasSecond;  ///< a maths function may take one argument only
        Source first;
        Source second;
    };

    bool fetch(const Source& source, std::span<const Value* const> cells, const calc::Scalar* results,
               calc::Scalar& operand) const;

    std::vector<Operation> m_operations;
    std::vector<calc::Scalar> m_literals;
    Source m_result;
};

}  // namespace pardo
