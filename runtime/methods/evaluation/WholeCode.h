#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pardo {

/// Operations on whole numbers in 64-bit registers, each giving what the operators on numbers give, or handing over
/// where that would be something these registers cannot hold: a sum of integers beyond the integers' range, a value
/// beyond the whole numbers that a number holds exactly, a negative zero. A program on numbers keeps its form on
/// whole numbers in one; a loop that keeps its items in registers runs the forms of all its lines in one.
///
/// The registers belong to the code: a literal stands in its register from the first, and every other register is
/// scratch space that a run fills (a code never runs inside another run of itself).
class WholeCode {
public:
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
        /// The first operand as a column of integers takes an integer, or a whole number: as it stands.
        IntoInteger,
        IntoWhole,
    };
    struct Operation {
        Code code;
        uint8_t target;
        uint8_t first;
        uint8_t second;
        /// For RemainderByLiteral: 2^64 / divisor, rounded up, with which a remainder takes two products.
        uint64_t reciprocal = 0;
    };

    /// Up to this size a number holds every whole number exactly, and so do the sums and products on numbers
    /// that stay within it.
    static constexpr int64_t kExactWhole = int64_t{1} << 53;
    /// The divisors below this have a reciprocal with which every dividend below it takes its remainder exactly.
    static constexpr int64_t kReciprocalLimit = int64_t{1} << 32;

    /// A register of its own, for a literal or for scratch; nothing when they have run out.
    std::optional<uint8_t> addRegister(int64_t value = 0) {
        if (m_used == kRegisters) return std::nullopt;
        m_registers[m_used] = value;
        return m_used++;
    }
    size_t registersUsed() const { return m_used; }
    int64_t* registers() const { return m_registers.data(); }

    void add(const Operation& operation) { m_operations.push_back(operation); }
    /// Gives the last operation's result to another register.
    void retargetLast(uint8_t target) { m_operations.back().target = target; }
    const std::vector<Operation>& operations() const { return m_operations; }

    /// Runs the operations in turn: how many ran before one handed over, which is all of them where none did.
    size_t run() const;

private:
    static bool isExactWhole(int64_t n) { return n >= -kExactWhole && n <= kExactWhole; }
    static bool fitsInteger(int64_t n) { return n >= INT32_MIN && n <= INT32_MAX; }
    /// A column of integers takes a number that is whole within these, as Value's conversion does.
    static bool fitsAsWhole(int64_t n) { return n >= -INT32_MAX && n <= INT32_MAX; }
    static int64_t remainder(int64_t dividend, int64_t divisor, uint64_t reciprocal) {
        // A dividend from 0 to below 2^32 takes its remainder from two products; any other the division.
        if (static_cast<uint64_t>(dividend) >= static_cast<uint64_t>(kReciprocalLimit)) return dividend % divisor;
        __extension__ using Wide = unsigned __int128;
        const uint64_t fraction = reciprocal * static_cast<uint64_t>(dividend);
        return static_cast<int64_t>((static_cast<Wide>(fraction) * static_cast<uint64_t>(divisor)) >> 64);
    }

    std::vector<Operation> m_operations;
    mutable std::array<int64_t, kRegisters> m_registers{};
    uint8_t m_used = 0;
};

/// Inline, as it runs at every pass of a loop: each operation either stores its result or hands over at once.
[[gnu::always_inline]] inline size_t WholeCode::run() const {
    int64_t* const registers = m_registers.data();
    const Operation* const first = m_operations.data();
    const Operation* const end = first + m_operations.size();
    for (const Operation* operation = first; operation != end; ++operation) {
        const int64_t a = registers[operation->first];
        const int64_t b = registers[operation->second];
        int64_t out = a;
        switch (operation->code) {
            case Code::SumOfIntegers:
                if (!fitsInteger(out = a + b)) return static_cast<size_t>(operation - first);
                break;
            case Code::DifferenceOfIntegers:
                if (!fitsInteger(out = a - b)) return static_cast<size_t>(operation - first);
                break;
            case Code::Sum:
                if (!isExactWhole(out = a + b)) return static_cast<size_t>(operation - first);
                break;
            case Code::Difference:
                if (!isExactWhole(out = a - b)) return static_cast<size_t>(operation - first);
                break;
            case Code::Product:
                if (__builtin_mul_overflow(a, b, &out) || !isExactWhole(out) || (out == 0 && (a < 0 || b < 0)))
                    return static_cast<size_t>(operation - first);
                break;
            case Code::Remainder:
                // A zero divisor gives zero.
                out = b == 0 ? 0 : a % b;
                if (out == 0 && a < 0) return static_cast<size_t>(operation - first);
                break;
            case Code::RemainderByLiteral:
                out = remainder(a, b, operation->reciprocal);
                if (out == 0 && a < 0) return static_cast<size_t>(operation - first);
                break;
            case Code::Greater: out = a > b; break;
            case Code::Less: out = a < b; break;
            case Code::NotEqual: out = a != b; break;
            case Code::Equal: out = a == b; break;
            case Code::NotLess: out = a >= b; break;
            case Code::NotGreater: out = a <= b; break;
            case Code::IntoInteger:
                if (!fitsInteger(a)) return static_cast<size_t>(operation - first);
                break;
            case Code::IntoWhole:
                if (!fitsAsWhole(a)) return static_cast<size_t>(operation - first);
                break;
            default: __builtin_unreachable();
        }
        registers[operation->target] = out;
    }
    return m_operations.size();
}

}  // namespace pardo
