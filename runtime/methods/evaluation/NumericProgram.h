#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/methods/evaluation/Operators.h"
#include "runtime/methods/evaluation/WholeCode.h"

namespace pardo {

class CalculationPlan;

/// A scalar plan whose every operator meets two numbers side by side, as operations on numbers: the levels that the
/// plan's steps take are known from the steps alone, so each operator and maths function becomes one operation whose
/// operands are its items, its literals or the results of earlier operations, without values or a value stack. It
/// gives what the plan gives, by the same operators.
///
/// A program whose literals are whole numbers and whose operations are sums, differences, products, comparisons and
/// mod() also has a form on whole numbers: while its items hold integers, every value it meets is a whole number, and
/// the type and places of each result follow from the operation alone. That form works on 64-bit integers and hands
/// over to the general one, for the same run, as soon as an item holds anything else or a value would leave the range
/// in which a number holds every whole number exactly (or a sum of integers the range of integers).
class NumericProgram {
public:
    /// Null for a plan that is not scalar or has a step that needs more than numbers side by side.
    static std::optional<NumericProgram> make(CalculationPlan& plan);

    /// Runs on the cells of the plan's items, in the plan's order; false, with nothing changed, when one holds no plain
    /// integer or number.
    bool run(std::span<const Value* const> cells, calc::Scalar& result) const {
        return (m_whole && m_whole->run(cells, result)) || runGeneral(cells, result);
    }
    /// The form on whole numbers alone, where the program has one: the whole number that run() would give, as an
    /// integer where integerResults() says so and else as a number. False, with nothing given, where run() must run.
    bool runWhole(std::span<const Value* const> cells, int64_t& whole) const {
        return m_whole && m_whole->runWhole(cells, whole);
    }
    bool integerResults() const { return m_whole && m_whole->integerResults(); }
    /// The result that run() gives where runWhole() gave `whole`.
    void wholeResult(int64_t whole, calc::Scalar& result) const { m_whole->toScalar(whole, result); }
    /// run() by the general form alone, which gives the same, for a caller that has seen the form on whole numbers
    /// hand over.
    bool runGeneral(std::span<const Value* const> cells, calc::Scalar& result) const;
    /// Whether it has an operation to compute, rather than giving one of its items or literals as it stands.
    bool computes() const { return !m_operations.empty(); }
    bool hasWholeForm() const { return m_whole.has_value(); }
    /// For a loop that keeps its items in registers of its own: appends the form on whole numbers to the loop's code,
    /// reading item n from register `items[n]` and giving the result to register `target` where a column of integers
    /// takes it as it stands; the code hands over at that operation where the column would not. False where the
    /// program has no such form or the code's registers run out; the code is then of no use.
    bool appendWhole(WholeCode& code, std::span<const uint8_t> items, uint8_t target) const {
        return m_whole && m_whole->appendTo(code, items, target);
    }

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

    /// The form on whole numbers. Its registers hold the items' integers, then the literals, then the results.
    class WholeForm {
    public:
        /// Null when the program has no such form.
        static std::optional<WholeForm> make(const NumericProgram& program);
        /// False, with the result unset, where the general form must run.
        bool run(std::span<const Value* const> cells, calc::Scalar& result) const;
        /// Inline, as it runs at every pass of a loop.
        bool runWhole(std::span<const Value* const> cells, int64_t& whole) const;
        bool integerResults() const { return m_resultKind.type == DataType::Integer; }
        void toScalar(int64_t whole, calc::Scalar& result) const;
        bool appendTo(WholeCode& code, std::span<const uint8_t> items, uint8_t target) const;

    private:
        /// The type and places of a value on whole numbers.
        struct Kind {
            DataType type = DataType::Integer;
            uint8_t subtype = 0;
        };

        /// Whether every result of the operation, where it gives one, is one that a column of integers takes.
        bool alwaysTaken(const WholeCode::Operation& operation) const;
        /// The code of an operator; null for one that this form does not take.
        static std::optional<WholeCode::Code> codeOf(uint8_t op, bool integers);

        WholeCode m_code;
        uint8_t m_items = 0;
        uint8_t m_result = 0;
        Kind m_resultKind;
    };

    bool fetch(const Source& source, std::span<const Value* const> cells, const calc::Scalar* results,
               calc::Scalar& operand) const;

    std::vector<Operation> m_operations;
    std::vector<calc::Scalar> m_literals;
    Source m_result;
    std::optional<WholeForm> m_whole;
};

inline bool NumericProgram::WholeForm::runWhole(std::span<const Value* const> cells, int64_t& whole) const {
    int64_t* const registers = m_code.registers();
    for (size_t item = 0; item < m_items; ++item) {
        const Value& cell = *cells[item];
        if (cell.type() != DataType::Integer || !cell.isPlainScalar()) return false;
        registers[item] = cell.getInt();
    }
    if (m_code.run() != m_code.operations().size()) return false;
    whole = registers[m_result];
    return true;
}

}  // namespace pardo
