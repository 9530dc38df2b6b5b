/*
 * Reads numbers from text and appends them to strings through from_chars and to_chars, so the
 * user's locale plays no part. parseDouble accepts only a text that is a finite number as a whole.
 * The leading functions trim the text, take the number it starts with, give 0 when there is none
 * and stop at the limits of the type.
 */
#include "kesbase/foundation/text/Numbers.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "platform/Ascii.h"

namespace kes {
namespace {

namespace ascii = platform::ascii;

/// Room for a sign, a point and an exponent around the digits, or for the shortest form of any double.
constexpr size_t kNumberFrame = 32;

/// The text as std::from_chars wants it, which takes a minus sign but no plus sign.
std::string_view withoutPlus(std::string_view text) noexcept {
    // "+5" becomes "5", but "+-5" keeps its plus, so that from_chars refuses it instead of reading
    // -5.
    return text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
}

/// from_chars does not say which way a number left the range of double; strtod does.
double nearestDouble(std::string_view text) {
    static const locale_t kPlainLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const double value = strtod_l(std::string(text).c_str(), nullptr, kPlainLocale);
    // strtod gives infinity for "1e999", which becomes the largest double, while "1e-999" ends up
    // as 0.
    return std::clamp(value, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
}

template <typename... Format>
void appendFormatted(std::string& out, size_t digits, double value, Format... format) {
    const size_t oldSize = out.size();
    // Grows the string to an upper bound, writes in place and cuts off the rest. The result code
    // is not looked at, so digits must cover whatever the format can need beyond the frame.
    out.resize(oldSize + digits + kNumberFrame);
    const char* end = std::to_chars(out.data() + oldSize, out.data() + out.size(), value, format...).ptr;
    out.resize(static_cast<size_t>(end - out.data()));
}

}  // namespace

std::optional<double> parseDouble(std::string_view text) noexcept {
    text = withoutPlus(text);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The end test refuses "12abc", and the finite test refuses "inf" and "nan", which from_chars
    // reads as numbers.
    if (result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

int64_t leadingInteger(std::string_view text) noexcept {
    text = withoutPlus(ascii::trim(text));
    int64_t value = 0;
    // "12abc" gives 12. Without any digits from_chars leaves value at 0.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        return text.starts_with('-') ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    return value;
}

double leadingDouble(std::string_view text) noexcept {
    text = withoutPlus(ascii::trim(text));
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        return nearestDouble(text);
    }
    return std::isfinite(value) ? value : 0;  // Words such as "Nancy" and "info" are not numbers.
}

bool isNumericText(std::string_view text) noexcept {
    // One leading sign or point may go, as in "-5" or ".5"; a lone "-" then fails for want of
    // digits, and "1e5" for its letter.
    if (text.starts_with('+') || text.starts_with('-') || text.starts_with('.')) text.remove_prefix(1);
    const auto digits = static_cast<size_t>(std::count_if(text.begin(), text.end(), ascii::isDigit));
    const auto points = static_cast<size_t>(std::count(text.begin(), text.end(), '.'));
    return digits > 0 && points <= 1 && digits + points == text.size();
}

void appendDouble(double value, std::string& out) {
    std::array<char, kNumberFrame> text;
    out.append(text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr);
}

void appendGeneral(double value, int significantDigits, std::string& out) {
    significantDigits = std::max(significantDigits, 1);
    appendFormatted(out, static_cast<size_t>(significantDigits), value, std::chars_format::general, significantDigits);
}

void appendFixed(double value, int decimals, std::string& out) {
    constexpr double kFitsTheFrame = 1e20;
    decimals = std::max(decimals, 0);
    // Below 1e20 the whole part fits the frame. A larger double can have 309 digits in fixed form,
    // so room for 308 more is added.
    const int wholeDigits = std::abs(value) < kFitsTheFrame ? 0 : std::numeric_limits<double>::max_exponent10;
    appendFormatted(out, static_cast<size_t>(wholeDigits) + static_cast<size_t>(decimals), value,
                    std::chars_format::fixed, decimals);
}

}  // namespace kes
