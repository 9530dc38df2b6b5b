/*
 * Turns numbers into text and text into numbers, with the rounding that printing and measurements
 * rely on. Printing runs from numberToText() through plainNumberText(), which picks the fixed,
 * exponent or floating form and works with "." throughout; the separator of settings() goes in as
 * the last step. Reading splits the text at the exponent letter, rebuilds a plain number from the
 * pieces and leaves the conversion to std::from_chars. Measurements use both paths and add the
 * step between inches and centimetres.
 */
#include "runtime/foundation/text/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/Ascii.h"
#include "runtime/foundation/core/Settings.h"

namespace pardo {
namespace {

using platform::ascii::isDigit;

constexpr double kTolerance = 1e-12;
// The tolerance is added before scaling, so at 9 decimals it is a thousandth of the last place,
// but at 12 it would be a whole unit of it.
constexpr int kMostDecimalsWithTolerance = 9;
constexpr int kMostSignificantDigits = 15;
constexpr int kLargestExponent = 100;
constexpr std::string_view kUnprintable = "?";

constexpr double kThousandths = 1000;
constexpr double kCentimetresPerInch = 2.54;

/// Those that a double holds exactly.
constexpr auto kExactPowersOfTen = [] {
    std::array<double, 23> powers{1};
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// The exponent must be 0 or more, because it indexes the table. The table ends at 10^22; larger
// powers come from std::pow.
double powerOfTen(int exponent) {
    return exponent < std::ssize(kExactPowersOfTen) ? kExactPowersOfTen[exponent] : std::pow(10.0, exponent);
}

/// What may stand between the digits of a number without meaning anything.
bool isFiller(char character) {
    // Without the cast, codes from 0x80 on would count as blanks wherever char is signed.
    return static_cast<uint8_t>(character) <= ' ' || character == '+' || character == settings().thousandsSeparator;
}

bool isDecimalPoint(char character) {
    return character == settings().decimalSeparator || (character == '.' && settings().thousandsSeparator != '.');
}

std::optional<int> readExponent(std::string_view text) {
    std::optional<int> magnitude;
    bool negative = false;
    for (const char character : text) {
        if (isDigit(character)) {
            magnitude = magnitude.value_or(0) * 10 + (character - '0');
            // Checking after each digit also keeps the magnitude from overflowing on a long run of
            // digits.
            if (*magnitude > kLargestExponent) return std::nullopt;
        } else if (character == '-') {
            negative = true;
        } else if (!isFiller(character)) {
            return std::nullopt;
        }
    }
    // An exponent letter needs at least one digit behind it, so "1e" is no number.
    if (!magnitude) return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

struct Mantissa {
    // The leading zero makes a text without digits read as 0 and changes no other value.
    std::string digits = "0";
    int64_t decimals = 0;
    bool negative = false;
};

std::optional<Mantissa> readMantissa(std::string_view text) {
    Mantissa mantissa;
    bool afterPoint = false;
    for (const char character : text) {
        if (isDigit(character)) {
            mantissa.digits += character;
            if (afterPoint) ++mantissa.decimals;
        } else if (character == '-') {
            mantissa.negative = true;
        } else if (!isFiller(character)) {
            // A second decimal point makes the text no number. Fillers were passed over before
            // this test, so the thousands separator never gets here.
            if (afterPoint || !isDecimalPoint(character)) return std::nullopt;
            afterPoint = true;
        }
    }
    return mantissa;
}

/// The significant digits of a magnitude without trailing zeros, and how many of them come before the point.
struct Significand {
    std::string digits;
    int pointPosition = 0;
};

// Lets the exponent form do the rounding and takes it apart: 1234.5 prints as "1.2345" with
// trailing zeros and "e+03", which gives the digits "12345" and a point position of 3 + 1 = 4. For
// 0.05 the digits are "5" and the position is -1, one zero after the point. Zero keeps its single
// digit, at position 1.
Significand significandOf(double magnitude, int digitCount) {
    const CountedString printed = numberPrintf(magnitude, NumberStyle::Exponent, digitCount - 1);
    const size_t exponentAt = printed.view().find('e');
    Significand result{std::string(printed.view().substr(0, exponentAt))};
    std::erase(result.digits, '.');
    while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
    result.pointPosition = std::stoi(std::string(printed.view().substr(exponentAt + 1))) + 1;
    return result;
}

// With a budget of 10, 0.05 gives ".05", 0.5 gives ".5", 100 gives "100" (digit "1" and two zeros
// appended) and 1.5e20 gives "1.5e20", since its point position of 21 exceeds the budget. A small
// number takes an exponent once its zeros and digits together reach the budget.
std::string floatingText(double magnitude, int budget) {
    auto [digits, point] = significandOf(magnitude, std::min(budget, kMostSignificantDigits));
    const int count = static_cast<int>(digits.size());
    if (point < 0 && count - point < budget) return "." + std::string(-point, '0') + digits;
    if (point < 0 || point > budget) {
        if (count > 1) digits.insert(1, ".");
        return digits + "e" + std::to_string(point - 1);
    }
    return point < count ? digits.insert(point, ".") : digits.append(point - count, '0');
}

CountedString plainNumberText(double number, int decimals, int budget) {
    if (!std::isfinite(number)) return kUnprintable;
    if (decimals < kFloatingDecimals) {
        if (std::fabs(number) >= kLargestFixedNumber) return kUnprintable;
        // Rounding comes first because std::to_chars works from the exact binary value: 2.675 is
        // stored slightly below the half and would print as "2.67" instead of "2.68".
        return numberPrintf(roundToDecimals(number, decimals), NumberStyle::Fixed, decimals);
    }
    // A budget of -5 asks for 4 decimals, which with the digit before the point makes five.
    if (budget < 0) return numberPrintf(number, NumberStyle::Exponent, -budget - 1);
    CountedString text(number < 0 ? "-" : "");
    text.append(floatingText(std::fabs(number), std::max(budget, 1)));
    return text;
}

}  // namespace

CountedString intToText(int32_t number) {
    return std::string_view(std::to_string(number));
}

std::optional<int32_t> textToInt(std::string_view text) {
    constexpr int kMostDigits = 10;
    int64_t magnitude = 0;
    int digitCount = 0;
    bool negative = false;
    for (const char character : text) {
        if (isDigit(character)) {
            magnitude = magnitude * 10 + (character - '0');
            // Leading zeros count towards the ten digits. The limit applies to the magnitude, so
            // -2147483648 is refused too.
            if (++digitCount > kMostDigits || magnitude > INT32_MAX) return std::nullopt;
        } else if (character == '-' && !negative) {
            negative = true;
        } else if (!isFiller(character)) {
            return std::nullopt;
        }
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

CountedString numberToText(double number, int decimals, int digitBudget) {
    CountedString text = plainNumberText(number, decimals, digitBudget);
    // The position counts from 1, with 0 for no point, hence the step back by one. An unprintable
    // number has no point and passes unchanged.
    if (const int point = pascalFindChar('.', text)) text.mutableBytes()[point - 1] = settings().decimalSeparator;
    return text;
}

std::optional<ParsedNumber> textToNumber(std::string_view text) {
    // A lone sign, point or blank is no number, although an empty text is 0.
    if (text.size() == 1 && !isDigit(text.front())) return std::nullopt;
    const size_t exponentAt = text.find_first_of("Ee");
    const bool hasExponent = exponentAt != std::string_view::npos;
    const std::optional<Mantissa> mantissa = readMantissa(text.substr(0, exponentAt));
    const std::optional<int> exponent = hasExponent ? readExponent(text.substr(exponentAt + 1)) : 0;
    if (!mantissa || !exponent) return std::nullopt;

    // The decimals move into the exponent, so the value is rounded only once, in from_chars. With
    // "," between thousands, "1,234.50" becomes "0123450e-2", read as 1234.5 with 2 decimals.
    const std::string plain = mantissa->digits + "e" + std::to_string(*exponent - mantissa->decimals);
    ParsedNumber number;
    if (std::from_chars(plain.data(), plain.data() + plain.size(), number.value).ec != std::errc()) return std::nullopt;
    // Leaving zero alone keeps "-0" from becoming a negative zero.
    if (mantissa->negative && number.value != 0) number.value = -number.value;
    number.decimals =
        hasExponent ? kFloatingDecimals : static_cast<int>(std::min<int64_t>(mantissa->decimals, kFloatingDecimals));
    return number;
}

CountedString numberPrintf(double number, NumberStyle style, int precision) {
    std::array<char, CountedString::kMaxCapacity> text;
    const auto format = style == NumberStyle::Fixed ? std::chars_format::fixed : std::chars_format::scientific;
    // Precision may arrive as -1 for a whole number and is raised to 0. Digits that do not fit the
    // buffer give "?".
    const auto [end, error] = std::to_chars(text.begin(), text.end(), number, format, std::max(precision, 0));
    return error == std::errc() ? std::string_view(text.begin(), end) : kUnprintable;
}

// Works on the magnitude and restores the sign at the end, so both signs round alike: -2.675 at 2
// decimals becomes 267.5000000001 after tolerance and scaling, then 268, then -2.68.
double roundToDecimals(double number, int decimals) {
    constexpr double kNoFractionFrom = 0x1p52;
    const double scale = powerOfTen(std::max(decimals, 0));
    const double scaled = (std::fabs(number) + (decimals <= kMostDecimalsWithTolerance ? kTolerance : 0)) * scale;
    // From 2^52 on a double has no fraction left to round. Put this way round, the test also
    // returns NaN unchanged, and it keeps the cast below within int64_t.
    if (!(scaled < kNoFractionFrom)) return number;
    const auto whole = static_cast<int64_t>(scaled + 0.5);
    return static_cast<double>(number < 0 ? -whole : whole) / scale;
}

double truncateNumber(double number) {
    return std::trunc(number);
}

int32_t roundToInt32(double number) {
    constexpr double kLimit = INT32_MAX;
    // NaN is sorted out first because clamping would let it through to the cast, where it has no
    // defined result.
    return std::isnan(number) ? 0 : static_cast<int32_t>(std::clamp(roundToDecimals(number, -1), -kLimit, kLimit));
}

int signWithTolerance(double number, int decimals) {
    const double tolerance = decimals <= kMostDecimalsWithTolerance ? kTolerance : 0;
    return (number > tolerance) - (number < -tolerance);
}

// Divides for a negative difference instead of multiplying by a fraction such as 0.01, which a
// double cannot hold exactly.
double scaleByPowerOfTen(double number, int a, int b) {
    return a >= b ? number * powerOfTen(a - b) : number / powerOfTen(b - a);
}

CountedString measurementToText(int length, bool withUnit) {
    constexpr int kDecimals = 2;
    const bool metric = settings().metric;
    const double amount = length * (metric ? kCentimetresPerInch : 1) / kThousandths;
    // Two decimals select the fixed form, so the digit budget has no effect here: 1500 gives
    // "1.50", or "3.81" in metric.
    CountedString text = numberToText(amount, kDecimals, settings().digitBudget);
    if (withUnit) text.append(metric ? " cms" : " ins");
    return text;
}

std::optional<double> textToThousandths(std::string_view text) {
    // Half of the 2.54 units in a thousandth of an inch is 1.27. Adding slightly less makes the
    // caller's cut act as rounding: "1" cm is 1000 units, and 1001.26 / 2.54 = 394.2 is cut to
    // 394, the nearest to 393.7.
    constexpr double kJustUnderHalfAUnit = 1.26;
    constexpr int kExactDecimals = 6;
    const std::optional<ParsedNumber> number = textToNumber(text);
    if (!number) return std::nullopt;
    // The product may fall a hair short of the whole number that the text means.
    const double scaled = roundToDecimals(number->value * kThousandths, kExactDecimals);
    return settings().metric ? (scaled + kJustUnderHalfAUnit) / kCentimetresPerInch : scaled;
}

std::optional<int16_t> textToMeasurement(std::string_view text) {
    const std::optional<double> length = textToThousandths(text);
    // The limit applies to the cut value, so 30000.9 still passes as 30000. The range also
    // guarantees that the result fits int16_t.
    if (!length || *length < 0 || truncateNumber(*length) > kMaxMeasurement) return std::nullopt;
    return static_cast<int16_t>(*length);
}

}  // namespace pardo
