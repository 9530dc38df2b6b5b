/*
 * Converts decimals and doubles to and from text. A decimal passes through a 128-bit integer that
 * shares its byte layout with the val field of SQL_NUMERIC_STRUCT, so it is copied rather than
 * computed byte by byte. The parsers trim their text, take empty text as 0 and accept a comma as
 * the decimal separator; the writers append to the string they are given.
 */
#include "dbi/odbc/values/NumericText.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "kesbase/foundation/text/Numbers.h"
#include "platform/Ascii.h"

namespace dqodbc {
namespace {

namespace ascii = platform::ascii;

using Magnitude = __uint128_t;
// The memcpy calls between val and Magnitude rely on both conditions, since ODBC stores val with
// its lowest byte first.
static_assert(sizeof(Magnitude) == SQL_MAX_NUMERIC_LEN && std::endian::native == std::endian::little);

// Checked after each digit. A magnitude below 2^119 times ten, plus a digit, still fits 128 bits,
// so the check itself cannot be fooled by an overflow.
constexpr Magnitude kTooLarge = Magnitude{1} << 119U;
constexpr unsigned kBase = 10;
constexpr SQLCHAR kPositive = 1;
constexpr SQLCHAR kNegative = 0;

/// The digits of a number as they are read, without the zeros in front.
struct Digits {
    Magnitude magnitude = 0;
    int count = 0;

    /// False once there are too many.
    bool append(unsigned digit) {
        magnitude = magnitude * kBase + digit;
        // Zeros in front leave the magnitude at 0 and are not counted, so "007" has one digit.
        count += magnitude != 0 ? 1 : 0;
        return magnitude < kTooLarge;
    }
    /// False also for any other character.
    bool append(std::string_view text) {
        return std::ranges::all_of(text,
                                   [&](char c) { return ascii::isDigit(c) && append(static_cast<unsigned>(c - '0')); });
    }
};

/// The bytes of a magnitude that a number of this precision can reach. Drivers need not have cleared the others.
size_t significantBytes(SQLCHAR precision) {
    constexpr SQLCHAR kFirstPrecisionOfByte[] = {1, 3, 5, 8, 10, 13, 15, 17, 20, 22, 25, 27, 29, 32, 34, 37};
    // The number of entries not above the precision is the number of bytes. For precision 9 that
    // is 4, and 999999999 does fit in four bytes.
    return static_cast<size_t>(std::ranges::upper_bound(kFirstPrecisionOfByte, precision) - kFirstPrecisionOfByte);
}

/// Cuts the text at the first of the separators and answers what follows it.
std::optional<std::string_view> splitOff(std::string_view& text, char separator, char alternative) {
    // Without a separator the text stays whole and the answer is empty, which callers can tell
    // from a separator with nothing behind it.
    const auto at = std::ranges::find_if(text, [&](char c) { return c == separator || c == alternative; });
    if (at == text.end()) return std::nullopt;
    const std::string_view rest(at + 1, text.end());
    text = {text.begin(), at};
    return rest;
}

}  // namespace

bool textToNumeric(std::string_view text, SQL_NUMERIC_STRUCT& number) {
    text = ascii::trim(text);
    if (text.empty()) text = "0";
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);

    // The exponent has to come off first, or it would end up in the fraction.
    const auto exponent = kes::parseInteger<int16_t>(splitOff(text, 'e', 'E').value_or("0"));
    // A comma is never a thousands separator here: "1,234" is 1.234, and "1,234.5" fails at the
    // point.
    std::string_view fraction = splitOff(text, '.', ',').value_or("");
    if (!exponent || (text.empty() && fraction.empty())) return false;
    while (fraction.ends_with('0')) fraction.remove_suffix(1);

    Digits digits;
    if (!digits.append(text) || !digits.append(fraction)) return false;
    // "12.50" loses its last zero and becomes 125 with scale 1. A zero gets scale 0 whatever its
    // exponent.
    int64_t scale = digits.magnitude == 0 ? 0 : std::ssize(fraction) - *exponent;
    // A negative scale is written out as zeros: "1.5e3" starts as 15 with scale -2 and ends as
    // 1500 with scale 0. A huge exponent ends the loop early, once the magnitude is too large.
    for (; scale < 0; ++scale) {
        if (!digits.append(0U)) return false;
    }
    if (scale > kMostNumericDigits) return false;

    // Precision may not be less than scale: 0.001 has one digit but scale 3, so its precision is
    // 3. The structure is written only from here on, and a failure leaves it untouched.
    number.precision = static_cast<SQLCHAR>(std::max<int64_t>({digits.count, scale, 1}));
    number.scale = static_cast<SQLSCHAR>(scale);
    number.sign = negative ? kNegative : kPositive;
    std::memcpy(number.val, &digits.magnitude, sizeof number.val);
    return true;
}

void numericToText(const SQL_NUMERIC_STRUCT& number, std::string& out) {
    if (number.precision == 0) {
        out += '0';
        return;
    }
    Magnitude magnitude = 0;
    std::memcpy(&magnitude, number.val, significantBytes(number.precision));
    std::array<char, kMostNumericDigits + 1> buffer;
    const std::string_view digits(buffer.data(), fmt::format_to(buffer.data(), FMT_COMPILE("{}"), magnitude));

    if (number.sign == kNegative) out += '-';
    if (number.scale <= 0) {
        // A negative scale stands for zeros at the end: 5 with scale -2 gives "500". Zero itself
        // gets none.
        out.append(digits).append(magnitude == 0 ? 0 : static_cast<size_t>(-number.scale), '0');
        return;
    }
    const auto scale = static_cast<size_t>(number.scale);
    // 12345 with scale 2 gives "123.45"; 5 with scale 3 takes the other branch and gives "0.005".
    if (digits.size() > scale) {
        const size_t whole = digits.size() - scale;
        out.append(digits.substr(0, whole)).append(1, '.').append(digits.substr(whole));
    } else {
        out.append("0.").append(scale - digits.size(), '0').append(digits);
    }
}

std::optional<double> textToDouble(std::string_view text) {
    using Limits = std::numeric_limits<double>;
    text = ascii::trim(text);
    if (text.empty()) return 0;
    if (const auto value = kes::parseDouble(text)) return value;
    // These three names are the ones doubleToText() writes, and their case matters.
    if (text == "NaN") return Limits::quiet_NaN();
    if (text == "Infinity") return Limits::infinity();
    if (text == "-Infinity") return -Limits::infinity();
    // The comma is replaced only after the text has failed as it stands.
    std::string withPoint(text);
    std::ranges::replace(withPoint, ',', '.');
    return kes::parseDouble(withPoint);
}

void doubleToText(double value, int decimals, std::string& out) {
    constexpr size_t kLongestFixedText = 49;
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // The string may already hold other text, so only what is added from here on is measured or
    // taken back.
    const size_t start = out.size();
    kes::appendFixed(value, decimals, out);
    const std::string_view fixed = std::string_view(out).substr(start);
    // The fixed form stays only if it reads back as the same double. With two decimals 0.5 passes,
    // while 0.125 would be rounded and is written by appendDouble() instead.
    if (fixed.size() <= kLongestFixedText && kes::parseDouble(fixed) == value) return;
    out.resize(start);
    kes::appendDouble(value, out);
}

}  // namespace dqodbc
