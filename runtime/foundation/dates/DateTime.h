#pragma once

#include <cstdint>
#include <optional>

namespace pardo {

constexpr int kHundredthsPerSecond = 100;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kHoursPerDay = 24;
constexpr int kNoon = kHoursPerDay / 2;
constexpr int kDaysPerWeek = 7;
constexpr int kMonthsPerYear = 12;
constexpr int kYearsPerCentury = 100;
constexpr int kLastYear = 9999;

/// A date, a time of day or both; a flag says which parts are present. Without any it is the empty date.
struct DateTime {
    int16_t year = 0;
    int8_t month = 0;
    int8_t day = 0;
    int8_t hour = 0;
    int8_t minute = 0;
    int8_t second = 0;
    int8_t hundredths = 0;
    bool hasDate = false;
    bool hasTime = false;  ///< Hour and minute.
    bool hasSeconds = false;
    bool hasHundredths = false;

    static constexpr DateTime ofDate(int year, int month, int day) { return DateTime().withDate(year, month, day); }
    static constexpr DateTime ofTime(int hour, int minute) { return DateTime().withTime(hour, minute); }

    constexpr DateTime withDate(int newYear, int newMonth, int newDay) const {
        DateTime result = *this;
        result.year = static_cast<int16_t>(newYear);
        result.month = static_cast<int8_t>(newMonth);
        result.day = static_cast<int8_t>(newDay);
        result.hasDate = true;
        return result;
    }
    constexpr DateTime withTime(int newHour, int newMinute) const {
        DateTime result = *this;
        result.hour = static_cast<int8_t>(newHour);
        result.minute = static_cast<int8_t>(newMinute);
        result.hasTime = true;
        return result;
    }
    constexpr DateTime withSecond(int newSecond) const {
        DateTime result = *this;
        result.second = static_cast<int8_t>(newSecond);
        result.hasSeconds = true;
        return result;
    }
    constexpr DateTime withHundredths(int newHundredths) const {
        DateTime result = *this;
        result.hundredths = static_cast<int8_t>(newHundredths);
        result.hasHundredths = true;
        return result;
    }

    constexpr bool isEmpty() const { return !hasDate && !hasTime && !hasSeconds && !hasHundredths; }
    bool operator==(const DateTime&) const = default;
};

/// The day number of a record without a date.
constexpr int32_t kNoDayNumber = -10000000;

/// Days in the Gregorian calendar, 1 January 1901 being day 1.
int32_t dayNumber(const DateTime& date);
/// The inverse: empty for kNoDayNumber and below, and never later than the year 9999.
DateTime dayNumberToDate(int32_t number);

/// 1 for Monday to 7 for Sunday.
int weekday(const DateTime& date);
int daysInMonth(int year, int month);
int dayOfYear(const DateTime& date);
/// Nothing when the year has no such day.
std::optional<DateTime> monthDayFromDayOfYear(int year, int day);
/// The runtime's own numbering of weeks, which applications rely on; it is not that of ISO 8601.
int weekOfYear(const DateTime& date);
int weekOfMonth(const DateTime& date);

/// The host's date and time, to the second.
DateTime localDateTime();

}  // namespace pardo
