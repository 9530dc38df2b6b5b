/*
 * Fills a value from an operand that the lexer has already delimited, choosing by its kind between
 * quoted text, digits and raw bytes. Only the operand's begin, end and escapes mark are used, so
 * they must belong to the same text.
 */
#include "runtime/methods/evaluation/OperandLexer.h"

#include <array>
#include <string>

#include "runtime/foundation/core/Settings.h"

namespace pardo::calc {
namespace {

/// Longer digit runs are no number anyway; they read as what their first digits give.
constexpr size_t kLongestNumber = 64;

void setNumberFromDigits(Bytes digits, Value& value) {
    if (digits.size() == 1 && lexer_detail::isDigit(digits[0])) return value.setInt(digits[0] - '0');
    std::array<char, kLongestNumber> buffer{};
    const size_t length = std::min(digits.size(), buffer.size());
    const char decimal = settings().decimalSeparator;
    // The token form writes the decimal point as a dot, while the value gets the separator from
    // the settings: with a comma there, 12.5 is passed on as 12,5.
    for (size_t i = 0; i < length; ++i) buffer[i] = digits[i] == '.' ? decimal : static_cast<char>(digits[i]);
    value.setText(std::string_view(buffer.data(), length));
    value.settleCachedText();
}

void setLiteralText(Bytes text, const Operand& operand, Value& value) {
    const Bytes inside = text.subspan(operand.begin, operand.end - operand.begin);
    if (!operand.escapes) return value.setText(DataType::Character, inside);
    std::string unescaped;
    unescaped.reserve(inside.size());
    for (size_t i = 0; i < inside.size(); ++i) {
        unescaped += static_cast<char>(inside[i]);
        // Skips the second quote of a doubled pair, so it''s becomes it's.
        if (inside[i] == kQuote) ++i;
    }
    value.setText(unescaped);
}

}  // namespace

void setLiteral(Bytes text, const Operand& operand, Value& value) {
    switch (operand.kind) {
        case OperandKind::Literal: return setLiteralText(text, operand, value);
        case OperandKind::Digits:
            return setNumberFromDigits(text.subspan(operand.begin, operand.end - operand.begin), value);
        case OperandKind::Raw:
            return value.setText(DataType::Character, text.subspan(operand.begin, operand.end - operand.begin));
        // An item or an absent operand only clears the value; no item is looked up here.
        default: value.clear();
    }
}

}  // namespace pardo::calc
