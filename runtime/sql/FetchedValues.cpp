/*
 * Reads dates and times in the form of SQL servers and uses them to convert fetched values. Small
 * readers share one position in the text: each moves it past what it has read and leaves the rest
 * to the next, and serverDateTime accepts a text only when they have used it up to the end. Both
 * convert functions apply this reading to a non-null text meant as a date, and only
 * convertFetchedValue goes on to the general conversion.
 */
#include "runtime/sql/FetchedValues.h"

#include <charconv>

namespace pardo::sql {
namespace {

/// Reads a number of exactly `digits` digits at `at`, which moves past it.
bool readDigits(std::string_view text, size_t& at, size_t digits, int& number) {
    if (at + digits > text.size()) return false;
    const char* start = text.data() + at;
    const auto [end, problem] = std::from_chars(start, start + digits, number);
    // A shorter run of digits ends the conversion early, so "9:" where two digits are due fails
    // and the position stays put.
    if (problem != std::errc() || end != start + digits) return false;
    at += digits;
    return true;
}

bool readSeparator(std::string_view text, size_t& at, char separator) {
    if (at >= text.size() || text[at] != separator) return false;
    ++at;
    return true;
}

constexpr size_t kYearDigits = 4;
constexpr size_t kPartDigits = 2;
constexpr int kHundredthsDigits = 2;

bool readDate(std::string_view text, size_t& at, DateTime& date) {
    int year = 0;
    int month = 0;
    int day = 0;
    if (!readDigits(text, at, kYearDigits, year) || !readSeparator(text, at, '-') ||
        !readDigits(text, at, kPartDigits, month) || !readSeparator(text, at, '-') ||
        !readDigits(text, at, kPartDigits, day))
        return false;
    // The date is set only when all three parts have been read, so a text that turns out to be a
    // time leaves it untouched.
    date = date.withDate(year, month, day);
    return true;
}

/// "13:45", "13:45:09" or "13:45:09.25"; the fraction is kept to hundredths.
bool readTime(std::string_view text, size_t& at, DateTime& date) {
    int hour = 0;
    int minute = 0;
    if (!readDigits(text, at, kPartDigits, hour) || !readSeparator(text, at, ':') ||
        !readDigits(text, at, kPartDigits, minute))
        return false;
    date = date.withTime(hour, minute);
    if (!readSeparator(text, at, ':')) return true;
    int second = 0;
    if (!readDigits(text, at, kPartDigits, second)) return false;
    date = date.withSecond(second);
    if (!readSeparator(text, at, '.')) return true;
    int hundredths = 0;
    // Runs twice whatever the text holds, so that ".5" becomes 50 and not 5; ".257" gives 25 and
    // the loop below skips the 7.
    for (int place = 0; place < kHundredthsDigits; ++place) {
        int digit = 0;
        hundredths *= 10;
        if (readDigits(text, at, 1, digit)) hundredths += digit;
    }
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    date = date.withHundredths(hundredths);
    return true;
}

bool isServerDateText(const Value& value, const TypeDesc& type) {
    return type.type == DataType::Date && value.type() == DataType::Character && !value.isNull();
}

bool setFromServerDate(Value& value, const TypeDesc& type) {
    CountedString scratch;
    const std::optional<DateTime> date = serverDateTime(value.peekText(scratch));
    if (!date) return false;
    value.setDate(*date, type.subtype);
    return true;
}

}  // namespace

std::optional<DateTime> serverDateTime(std::string_view text) {
    DateTime date;
    size_t at = 0;
    if (readDate(text, at, date)) {
        if (at == text.size()) return date;
        if (!readSeparator(text, at, ' ') && !readSeparator(text, at, 'T')) return {};
    } else {
        at = 0;
    }
    if (!readTime(text, at, date) || at != text.size()) return {};
    return date;
}

void convertFetchedValue(Value& value, const TypeDesc& type) {
    if (value.isNull()) return;
    // A text that is no server date falls through with its value unchanged, since the date is
    // stored only after a full read.
    if (isServerDateText(value, type) && setFromServerDate(value, type)) return;
    value.convertTo(type.type, type.subtype);
}

void convertFetchedDate(Value& value, const TypeDesc& type) {
    if (isServerDateText(value, type)) (void)setFromServerDate(value, type);
}

}  // namespace pardo::sql
