#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/foundation/text/CountedString.h"

/// Numbers as text, under the separators of settings(), and the runtime's rounding.
namespace pardo {

/// The count of decimal places that means "as many as it takes".
constexpr int kFloatingDecimals = 24;
/// A number from this magnitude on has no fixed-point text.
constexpr double kLargestFixedNumber = 1e100;

struct ParsedNumber {
    double value = 0;
    int decimals = 0;  ///< kFloatingDecimals when the text had an exponent.
};

CountedString intToText(int32_t number);

/// Skips blanks, "+" and thousands separators. An empty text is 0.
std::optional<int32_t> textToInt(std::string_view text);

/// With fewer than kFloatingDecimals decimals the number is rounded and printed with exactly that many. Otherwise it
/// gets at most `digitBudget` significant digits, or for a negative budget exactly that many and an exponent.
/// A number that cannot be printed gives "?".
CountedString numberToText(double number, int decimals, int digitBudget);

/// Skips what textToInt() skips; a "-" may stand anywhere. An empty text is 0.
std::optional<ParsedNumber> textToNumber(std::string_view text);

enum class NumberStyle { Fixed, Exponent };

/// The number's digits as the C locale prints them, with `precision` decimals.
CountedString numberPrintf(double number, NumberStyle style, int precision);

/// Halves go away from zero; below 10 decimals, so does what falls short of a half by 1e-12 or less.
/// Decimals of -1 mean a whole number.
double roundToDecimals(double number, int decimals);
double truncateNumber(double number);
/// Clamped to plus or minus 2147483647.
int32_t roundToInt32(double number);
/// -1, 0 or 1. With up to 9 decimals, a magnitude of 1e-12 or less counts as 0.
int signWithTolerance(double number, int decimals);
/// The number times ten to the power of (a - b).
double scaleByPowerOfTen(double number, int a, int b);

/// Lengths are thousandths of an inch; their texts are inches, or centimetres under the metric setting.
constexpr int kMaxMeasurement = 30000;
CountedString measurementToText(int length, bool withUnit);
std::optional<int16_t> textToMeasurement(std::string_view text);
/// The length that a text means, in thousandths of an inch and not yet cut to a whole number; nothing for a text that
/// is no number.
std::optional<double> textToThousandths(std::string_view text);

}  // namespace pardo
