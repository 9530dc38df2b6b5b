#pragma once

#include <array>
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
    /// Whether it has an operation to compute, rather than giving one of its items or literals as it stands.
    bool computes() const { return !m_operations.empty(); }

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

    private:
        static constexpr size_t kRegisters = 64;
        /// What an operation does, with what its operands' kinds and a literal divisor allow already chosen.
        enum class Code : uint8_t {
            SumOfIntegers,         ///< stays in the integers' range
            DifferenceOfIntegers,  ///< likewise
            Sum,
            Difference,
            Product,
            Remainder,
            RemainderByLiteral,  ///< by a literal divisor from 1 to below 2^32, through its reciprocal
            Greater,
            Less,
            NotEqual,
            Equal,
            NotLess,
            NotGreater,
        };
        struct Operation {
            Code code;
            uint8_t target;
            uint8_t first;
            uint8_t second;
            /// For RemainderByLiteral: 2^64 / divisor, rounded up, with which a remainder takes two products.
            uint64_t reciprocal = 0;
        };
        /// The type and places of a value on whole numbers.
        struct Kind {
            DataType type = DataType::Integer;
            uint8_t subtype = 0;
        };

        /// The code of an operator; null for one that this form does not take.
        static std::optional<Code> codeOf(uint8_t op, bool integers);

        /// Up to this size a number holds every whole number exactly, and so do the sums and products on numbers
        /// that stay within it.
        static constexpr int64_t kExactWhole = int64_t{1} << 53;
        /// The divisors below this have a reciprocal with which every dividend below it takes its remainder exactly.
        static constexpr int64_t kReciprocalLimit = int64_t{1} << 32;
        static bool isExactWhole(int64_t n) { return n >= -kExactWhole && n <= kExactWhole; }
        static bool fitsInteger(int64_t n) { return n >= INT32_MIN && n <= INT32_MAX; }
        static int64_t remainder(int64_t dividend, int64_t divisor, uint64_t reciprocal) {
            // A dividend from 0 to below 2^32 takes its remainder from two products; any other the division.
            if (static_cast<uint64_t>(dividend) >= static_cast<uint64_t>(kReciprocalLimit)) return dividend % divisor;
            __extension__ using Wide = unsigned __int128;
            const uint64_t fraction = reciprocal * static_cast<uint64_t>(dividend);
            return static_cast<int64_t>((static_cast<Wide>(fraction) * static_cast<uint64_t>(divisor)) >> 64);
        }

        std::vector<Operation> m_operations;
        /// The literals stand in their registers from the first; the others are filled by each run, which takes
        /// them as scratch space (a program never runs inside another run of itself).
        mutable std::array<int64_t, kRegisters> m_registers{};
        uint8_t m_items = 0;
        uint8_t m_result = 0;
        Kind m_resultKind;
    };

    bool runGeneral(std::span<const Value* const> cells, calc::Scalar& result) const;
    bool fetch(const Source& source, std::span<const Value* const> cells, const calc::Scalar* results,
               calc::Scalar& operand) const;

    std::vector<Operation> m_operations;
    std::vector<calc::Scalar> m_literals;
    Source m_result;
    std::optional<WholeForm> m_whole;
};

inline bool NumericProgram::WholeForm::runWhole(std::span<const Value* const> cells, int64_t& whole) const {
    int64_t* const registers = m_registers.data();
    for (size_t item = 0; item < m_items; ++item) {
        const Value& cell = *cells[item];
        if (cell.type() != DataType::Integer || !cell.isPlainScalar()) return false;
        registers[item] = cell.getInt();
    }
    // Each operation gives what the general form would give, or hands over where that is something this form cannot
    // hold: a sum of integers beyond the integers' range, a value beyond the exact whole numbers, a negative zero.
    for (const Operation& operation : m_operations) {
        const int64_t a = registers[operation.first];
        const int64_t b = registers[operation.second];
        int64_t out = 0;
        switch (operation.code) {
            case Code::SumOfIntegers:
                if (!fitsInteger(out = a + b)) return false;
                break;
            case Code::DifferenceOfIntegers:
                if (!fitsInteger(out = a - b)) return false;
                break;
            case Code::Sum:
                if (!isExactWhole(out = a + b)) return false;
                break;
            case Code::Difference:
                if (!isExactWhole(out = a - b)) return false;
                break;
            case Code::Product:
                if (__builtin_mul_overflow(a, b, &out) || !isExactWhole(out) || (out == 0 && (a < 0 || b < 0)))
                    return false;
                break;
            case Code::Remainder:
                // A zero divisor gives zero.
                out = b == 0 ? 0 : a % b;
                if (out == 0 && a < 0) return false;
                break;
            case Code::RemainderByLiteral:
                out = remainder(a, b, operation.reciprocal);
                if (out == 0 && a < 0) return false;
                break;
            case Code::Greater: out = a > b; break;
            case Code::Less: out = a < b; break;
            case Code::NotEqual: out = a != b; break;
            case Code::Equal: out = a == b; break;
            case Code::NotLess: out = a >= b; break;
            case Code::NotGreater: out = a <= b; break;
        }
        registers[operation.target] = out;
    }
    whole = registers[m_result];
    return true;
}

}  // namespace pardo
