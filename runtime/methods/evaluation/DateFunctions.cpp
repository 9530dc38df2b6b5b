/*
 * Carries out the date functions of calculations directly on the value they are given: conversion
 * to a date, extraction of a part and the shift by months. A part comes back as an integer with a
 * cached text beside it, such as a month's number and its name, which setPart stores together.
 * Names and day suffixes come from the text resources. Without a date, datePart gives 0 and
 * addMonths leaves the value alone.
 */
#include <string>

#include "runtime/foundation/dates/DateNumber.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/evaluation/BuiltinFunctions.h"

namespace pardo::dates {
namespace {

constexpr uint8_t kDateSubtype = 1;
constexpr uint8_t kTimeSubtype = date_format::kTime;
constexpr uint8_t kFormattedSubtype = date_format::kDateAndTime;
// The three sets adjoin without overlapping, because months and weekdays are added counting from
// 1: suffixes at 720, month names at 721 to 732, day names at 733 to 739.
constexpr TextId kOrdinalSuffixes{720};
constexpr TextId kMonthNames{720};
constexpr TextId kDayNames{732};
constexpr char kSuffixMark = '$';
// A multiple of seven (60 * 7), so it does not alter the remainder that gives the weekday.
constexpr int32_t kWeekdayOffset = 420;
constexpr int32_t kLastWeekdayNumber = 9999999;
constexpr int kMostMonths = 120000;
constexpr int kYearDigits = 4;
constexpr int kShortYearDigits = 2;

enum Part : uint8_t { Day = 27, Month = 28, ShortYear = 29, Weekday = 36, Year = 73 };

/// The suffix of a day: the entry "$" day suffix for that day, else the default in front of the first entry.
std::string ordinalSuffix(int day) {
    const std::string_view suffixes = resourceText(kOrdinalSuffixes);
    const std::string sought = std::string(1, kSuffixMark) + std::to_string(day);
    size_t at = suffixes.find(kSuffixMark);
    while (at != std::string_view::npos) {
        const size_t next = suffixes.find(kSuffixMark, at + 1);
        const std::string_view entry = suffixes.substr(at, next == std::string_view::npos ? next : next - at);
        if (entry.starts_with(sought)) {
            const std::string_view rest = entry.substr(sought.size());
            // A digit here means the entry is for a longer number: day 1 seeks "$1", which also
            // begins "$11th", but the rest "1th" rules that entry out.
            if (rest.empty() || rest[0] < '0' || rest[0] > '9') return std::string(rest);
        }
        at = next;
    }
    // With "th$1st$2nd", day 5 gets "th". A text without any "$" is the default as a whole.
    return std::string(suffixes.substr(0, suffixes.find(kSuffixMark)));
}

std::string padded(int number, int digits) {
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return text;
}

// Gives 1 to 7. The second remainder brings negative numbers into range: -3 gives -3, then 4, and
// so 5.
int weekdayOf(const DateTime& date) {
    const int32_t shifted = dayNumber(date) + kWeekdayOffset;
    if (shifted > kLastWeekdayNumber) return 1;
    return static_cast<int>(((shifted % kDaysPerWeek) + kDaysPerWeek) % kDaysPerWeek) + 1;
}

void setPart(Value& value, int number, std::string text) {
    value.setInt(number);
    if (inboundMap().isActive())
        for (char& character : text) character = inboundMap().mapChar(character);
    value.setTextCache(text);
}

}  // namespace

void convertToDate(uint8_t code, Value& value, const Value* format) {
    constexpr uint8_t kToDate = 20;
    // Without a format, the code alone chooses between the date and the time subtype; a given
    // format replaces both with the formatted one.
    const uint8_t standard = code == kToDate ? kDateSubtype : kTimeSubtype;
    const DateFormat chosen =
        format ? DateFormat(std::string(ExtendedValue(*format).textPointer())) : dateFormatOfNumber(standard);
    value.setDateFormat(chosen.coded());
    value.toDate(format ? kFormattedSubtype : standard);
    // The date is stored again after being reduced according to the format's fields.
    const DateTime date = keepFormatFields(value.getDate(), chosen.fields());
    value.setDate(date, format ? kFormattedSubtype : standard);
    value.setDateFormat(chosen.coded());
}

void datePart(uint8_t code, Value& value) {
    const DateTime date = value.getDate();
    if (!date.hasDate) return value.setInt(0);
    switch (code) {
        case Day: return setPart(value, date.day, std::to_string(date.day) + ordinalSuffix(date.day));
        case Month: return setPart(value, date.month, std::string(resourceText(kMonthNames + date.month)));
        case ShortYear: {
            const int year = date.year % kYearsPerCentury;
            return setPart(value, year, padded(year, kShortYearDigits));
        }
        case Weekday: {
            const int day = weekdayOf(date);
            return setPart(value, day, std::string(resourceText(kDayNames + day)));
        }
        default: return setPart(value, date.year, padded(date.year, kYearDigits));
    }
}

void addMonths(Value& value, int32_t months) {
    const uint8_t subtype = value.type() == DataType::Date ? value.subtype() : kFormattedSubtype;
    DateTime date = value.getDate();
    if (!date.hasDate) return;
    // Months are counted from January of year 0, in 64 bits so that a large shift cannot overflow.
    // 31 January 2023 plus 1 gives 24277, which splits into year 2023 and month 2, and the day
    // drops to 28.
    const int64_t count = int64_t{date.month} + int64_t{kMonthsPerYear} * date.year - 1 + months;
    if (count <= 0) {
        date = date.withDate(0, 1, 1);
    } else {
        // The cap comes before the narrowing to int; 120000 months are year 10000.
        const int limited = static_cast<int>(std::min<int64_t>(count, kMostMonths));
        const int year = limited / kMonthsPerYear;
        const int month = limited % kMonthsPerYear + 1;
        if (year > kLastYear)
            date = date.withDate(kLastYear, kMonthsPerYear, daysInMonth(kLastYear, kMonthsPerYear));
        else
            date = date.withDate(year, month, std::min<int>(date.day, daysInMonth(year, month)));
    }
    value.setDate(date, subtype);
}

}  // namespace pardo::dates
