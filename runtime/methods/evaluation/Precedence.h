#pragma once

#include <cstdint>
#include <optional>

#include "runtime/methods/evaluation/OperandLexer.h"

/// Which pending codes an incoming code of a calculation reduces: the precedence that the evaluator and the plans of
/// calculations both follow.
namespace pardo::calc {

constexpr uint32_t codeBit(int code) {
    return uint32_t{1} << code;
}

constexpr uint32_t codeRange(int first, int last) {
    uint32_t bits = 0;
    for (int code = first; code <= last; ++code) bits |= codeBit(code);
    return bits;
}

/// Codes above this one are never in a set and stop every reduction that has one.
inline constexpr int kLastSetCode = 31;
inline constexpr uint32_t kProducts = codeRange(3, 4) | codeBit(kUnaryMinus);
inline constexpr uint32_t kArithmetic = codeRange(1, 4) | codeBit(kUnaryMinus);
inline constexpr uint32_t kComparisons = kArithmetic | codeRange(7, 12);
inline constexpr uint32_t kLogic = kArithmetic | codeRange(7, 14);

/// The stacked codes that an incoming code reduces; nothing for codes that reduce every entry.
constexpr std::optional<uint32_t> reducedBy(uint8_t incoming) {
    if (incoming == 1 || incoming == 2) return kArithmetic;
    if (incoming == 3 || incoming == 4) return kProducts;
    if (incoming >= 7 && incoming <= 12) return kComparisons;
    if (incoming == kAnd || incoming == kOr || incoming == kSeparator) return kLogic;
    if (incoming == kOpen || incoming == kUnaryMinus) return 0;
    return std::nullopt;
}

/// Whether a reduction by `incoming` stops at a pending code.
constexpr bool stopsReduction(const std::optional<uint32_t>& set, uint8_t pending) {
    return set && (pending > kLastSetCode || (*set & codeBit(pending)) == 0);
}

/// A binary operator, or the unary minus; everything else that is pending is a bracket or a function.
constexpr bool isOperator(uint8_t code) {
    return (code >= 1 && code <= kOr && code != kOpen && code != kClose) || code == kUnaryMinus;
}

}  // namespace pardo::calc
