#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/values/Value.h"

/// The operands of calculations in token form, as the evaluator and the compiler both read them.
namespace pardo::calc {

inline constexpr uint8_t kEnd = 0;
inline constexpr uint8_t kOpen = 5;
inline constexpr uint8_t kClose = 6;
inline constexpr uint8_t kAnd = 13;
inline constexpr uint8_t kOr = 14;
inline constexpr uint8_t kFirstFunction = 15;
inline constexpr uint8_t kSeparator = 19;
inline constexpr uint8_t kUnaryMinus = 25;
inline constexpr uint8_t kQuote = '\'';
inline constexpr uint8_t kDoubleQuoted = 1;
inline constexpr uint8_t kEmbeddedEnd = ']';
inline constexpr uint8_t kFirstItemByte = 126;
inline constexpr uint8_t kHighestCodeByte = ' ';

/// Marks of the compiled form: the operand of a step.
inline constexpr uint8_t kPathStep = '0';
inline constexpr uint8_t kItemStep = '1';
inline constexpr uint8_t kLiteralStep = '2';
/// The forms of a literal step.
inline constexpr uint8_t kIntegerLiteral = 'i';
inline constexpr uint8_t kNumberLiteral = 'n';
inline constexpr uint8_t kTextLiteral = 't';

/// A lone reference this long or shorter is read without the evaluator.
inline constexpr size_t kLongestShortReference = 2;

/// A number of the compiled form, which holds them in the machine's order.
template <class T>
T readMachineOrder(Bytes bytes, size_t position) {
    T value{};
    if (position + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + position, sizeof(T));
    return value;
}

/// Whether the operand behind the code is taken as bytes, as long as the multi-part block that stands there.
constexpr bool takesRawOperand(uint8_t code) {
    constexpr uint8_t kFirstRaw = 87;
    constexpr uint8_t kLastRaw = 91;
    constexpr uint8_t kRawStoredAs91 = 100;
    return (code >= kFirstRaw && code <= kLastRaw) || code == kRawStoredAs91;
}

enum class OperandKind : uint8_t { None, Literal, Digits, Item, Raw };

/// One operand and the code behind it.
struct Operand {
    OperandKind kind = OperandKind::None;
    size_t begin = 0;  ///< the operand's bytes; a literal's without its quotes
    size_t end = 0;
    size_t codePosition = 0;  ///< the text's length when it ended
    uint8_t code = kEnd;
    bool escapes = false;  ///< a literal that holds doubled quotes
};

/// Reads the operand that starts at the position. An item's length is what `itemLength` gives for its bytes.
template <class ItemLength>
Operand lexOperand(Bytes text, size_t position, bool raw, ItemLength itemLength);

/// The text of a literal or the number of digits, into the value.
void setLiteral(Bytes text, const Operand& operand, Value& value);

}  // namespace pardo::calc

#include "runtime/methods/evaluation/OperandLexer.inl"
