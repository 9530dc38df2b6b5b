#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"

/// Numbers to and from text, always with a decimal point and never through the C locale.
namespace kes {

/// The number that the whole text spells: an optional sign and digits, no blanks. Nothing when the
/// text is anything else or the number does not fit.
template <std::integral Integer>
std::optional<Integer> parseInteger(std::string_view text, int base = 10) noexcept {
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    Integer value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, base);
    if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return value;
}

/// The finite number that the whole text spells, with optional sign, fraction and exponent.
KES_API std::optional<double> parseDouble(std::string_view text) noexcept;

/// Like atol and atof: skip white space, read as far as the number goes, 0 when there is none.
/// A number that is too large gives the nearest value that fits.
KES_API int64_t leadingInteger(std::string_view text) noexcept;
KES_API double leadingDouble(std::string_view text) noexcept;
inline int32_t leadingInt32(std::string_view text) noexcept {
    using Limits = std::numeric_limits<int32_t>;
    return static_cast<int32_t>(std::clamp<int64_t>(leadingInteger(text), Limits::min(), Limits::max()));
}

/// True for an optional "+", "-" or "." followed by digits with at most one more point, and at least one digit.
KES_API bool isNumericText(std::string_view text) noexcept;

template <std::integral Integer>
void appendInteger(Integer value, std::string& out) {
    std::array<char, std::numeric_limits<Integer>::digits10 + 2> digits;
    out.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
}

/// The shortest text that reads back as the same number.
KES_API void appendDouble(double value, std::string& out);

/// As printf writes "%.*g" and "%.*f".
KES_API void appendGeneral(double value, int significantDigits, std::string& out);
KES_API void appendFixed(double value, int decimals, std::string& out);

/// The precision of a plain "%g" or "%f".
inline constexpr int kDefaultPrecision = 6;

}  // namespace kes
