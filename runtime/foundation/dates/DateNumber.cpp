/*
 * Converts a date to a count of the smallest unit that its format shows, and back. Both directions
 * take the range of units from FieldRange and walk the same table of time units, from the hour
 * down to build the count and from the smallest up to take it apart. Whatever lies above the hour
 * goes through a separate count of days, months or years.
 */
#include "runtime/foundation/dates/DateNumber.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "runtime/foundation/text/NumberText.h"

namespace pardo {
namespace {

/// A part of the time of day, and how many of it make the next larger unit.
struct TimeUnit {
    DateField field;
    int perLargerUnit;
    int8_t DateTime::*value;
    bool DateTime::*present;
};

constexpr TimeUnit kTimeUnits[] = {
    {DateField::Hundredths, kHundredthsPerSecond, &DateTime::hundredths, &DateTime::hasHundredths},
    {DateField::Second, kSecondsPerMinute, &DateTime::second, &DateTime::hasSeconds},
    {DateField::Minute, kMinutesPerHour, &DateTime::minute, &DateTime::hasTime},
    {DateField::Hour, kHoursPerDay, &DateTime::hour, &DateTime::hasTime},
};

/// A format without fields counts in days.
struct FieldRange {
    explicit FieldRange(DateFields fields) {
        // The remainder drops the bit above Year. For year, month and day the bits are 112: four
        // zeros at the low end give Day, and a width of 7 gives Year.
        const unsigned known = fields.bits % (2U * DateFields::of(DateField::Year).bits);
        if (known == 0) return;
        smallest = static_cast<DateField>(std::countr_zero(known));
        largest = static_cast<DateField>(std::bit_width(known) - 1);
    }

    DateField smallest = DateField::Day;
    DateField largest = DateField::Year;
};

int32_t datePart(const DateTime& date, FieldRange range) {
    if (range.largest < DateField::Day || !date.hasDate || date.month == 0) return 0;
    if (range.smallest == DateField::Year) return date.year;
    // March 2024 gives 2024 * 12 + 2 = 24290; dateOfCount() divides by 12 again and gets year 2024
    // and remainder 2, which is March.
    if (range.smallest == DateField::Month) return date.year * kMonthsPerYear + date.month - 1;
    return dayNumber(date);
}

DateTime dateOfCount(int64_t count, DateField unit) {
    if (unit == DateField::Year)
        return DateTime::ofDate(static_cast<int>(std::clamp<int64_t>(count, 0, kLastYear)), 1, 1);
    if (unit == DateField::Month) {
        const auto months = static_cast<int>(std::clamp<int64_t>(count, 0, (kLastYear + 1) * kMonthsPerYear - 1));
        return DateTime::ofDate(months / kMonthsPerYear, months % kMonthsPerYear + 1, 1);
    }
    return dayNumberToDate(static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX)));
}

}  // namespace

double dateToNumber(const DateTime& date, DateFields fields) {
    const FieldRange range(fields);
    double count = datePart(date, range);
    for (auto unit = std::rbegin(kTimeUnits); unit != std::rend(kTimeUnits); ++unit) {
        // Units between the smallest and the largest count even if the format does not show them.
        // A time of 10:30 in hours and minutes gives 10 * 60 + 30 = 630.
        if (unit->field >= range.smallest && unit->field <= range.largest)
            count = count * unit->perLargerUnit + date.*unit->value;
    }
    return count;
}

DateTime numberToDate(double number, DateFields fields) {
    constexpr double kBeyondAnyDate = 1e17;
    if (std::isnan(number)) return {};
    const FieldRange range(fields);
    // The clamp comes before the cast, because converting a double beyond the range of int64_t is
    // undefined.
    auto count = static_cast<int64_t>(std::clamp(roundToDecimals(number, -1), -kBeyondAnyDate, kBeyondAnyDate));

    DateTime date;
    for (const TimeUnit& unit : kTimeUnits) {
        if (unit.field < range.smallest) continue;
        // The remainder is made positive so that negative counts borrow from the next unit: -1
        // minute gives minute 59 and carries -1, which gives hour 23. Without a date the carry
        // past the hour is dropped, so times wrap at midnight.
        const int64_t part = (count % unit.perLargerUnit + unit.perLargerUnit) % unit.perLargerUnit;
        date.*unit.value = static_cast<int8_t>(part);
        date.*unit.present = true;
        count = (count - part) / unit.perLargerUnit;
    }
    if (range.largest < DateField::Day) return date;
    const DateTime day = dateOfCount(count, range.smallest);
    return day.hasDate ? date.withDate(day.year, day.month, day.day) : DateTime();
}

DateTime keepFormatFields(DateTime date, DateFields fields) {
    using enum DateField;
    if (!fields.has(Hundredths)) {
        date.hundredths = 0;
        date.hasHundredths = false;
    }
    if (!fields.has(Second)) {
        date.second = 0;
        date.hasSeconds = false;
    }
    if (!fields.has(Minute)) date.minute = 0;
    if (!fields.has(Hour)) date.hour = 0;
    date.hasTime = date.hasTime && (fields.has(Hour) || fields.has(Minute));
    date.hasDate = date.hasDate && (fields.has(Day) || fields.has(Month) || fields.has(Year));
    // A date that remains needs a valid day and month, so the hidden ones become 1. This reads
    // hasDate after it was updated above.
    if (!fields.has(Day)) date.day = date.hasDate ? 1 : 0;
    if (!fields.has(Month)) date.month = date.hasDate ? 1 : 0;
    if (!fields.has(Year)) date.year = 0;
    return date;
}

}  // namespace pardo
