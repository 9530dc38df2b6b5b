/*
 * Converts between calendar dates, consecutive day numbers, weekdays, days of the year and week
 * numbers. dayNumberOf holds the calendar arithmetic, which dayNumberToDate inverts by searching;
 * the week functions build on dayOfYear and firstWeekStart.
 */
#include "runtime/foundation/dates/DateTime.h"

#include <algorithm>
#include <chrono>

#include "runtime/foundation/core/Host.h"

namespace pardo {
namespace {

constexpr int kDaysInFourYears = 1461;
constexpr int kLongestMonth = 31;

int32_t dayNumberOf(int year, int month, int day) {
    // Years are counted from March, which puts the leap day at their end and makes a month 30.6 days on average.
    constexpr int kMarch = 3;
    constexpr int kDaysInTenMonths = 306;
    constexpr int kDaysBeforeDayOne = 694388;
    // January and February become months 13 and 14 of the year before. For 1 January 1901 the sum
    // is 693975 + 428 + 1 - 15 - 694388 = 1.
    if (month < kMarch) {
        --year;
        month += kMonthsPerYear;
    }
    const int skippedLeapDays = (year / kYearsPerCentury + 1) * 3 / 4;
    return year * kDaysInFourYears / 4 + (month + 1) * kDaysInTenMonths / 10 + day - skippedLeapDays -
           kDaysBeforeDayOne;
}

int32_t lastDayNumberOf(int year) {
    return dayNumberOf(year, kMonthsPerYear, kLongestMonth);
}

/// The day of the year, 1 to 7, from which weeks are counted.
int firstWeekStart(int year) {
    const int start = ((year / 4 * 23 + 3) % kDaysPerWeek - year % 4 + 6) % kDaysPerWeek;
    return start == 0 ? kDaysPerWeek : start;
}

}  // namespace

int32_t dayNumber(const DateTime& date) {
    return date.hasDate && date.month != 0 ? dayNumberOf(date.year, date.month, date.day) : kNoDayNumber;
}

DateTime dayNumberToDate(int32_t number) {
    constexpr int kQuarterDaysBeforeDayZero = 2776000;
    if (number <= kNoDayNumber) return {};
    number = std::min(number, lastDayNumberOf(kLastYear));

    // This estimate can fall short, so the loop below moves it on: number 1 gives 1900, whose last
    // day is 0, and so 1901.
    int year = (4 * number + kQuarterDaysBeforeDayZero) / kDaysInFourYears;
    while (lastDayNumberOf(year) < number) ++year;
    int month = kMonthsPerYear;
    while (month > 1 && dayNumberOf(year, month, 1) > number) --month;
    return DateTime::ofDate(year, month, number - dayNumberOf(year, month, 1) + 1);
}

int weekday(const DateTime& date) {
    const int32_t number = dayNumber(date);
    // The second remainder brings negative numbers into range: -1 gives 6 + 1 = 7, a Sunday.
    return number == kNoDayNumber ? 1 : (number % kDaysPerWeek + kDaysPerWeek) % kDaysPerWeek + 1;
}

int daysInMonth(int year, int month) {
    if (month < 1 || month > kMonthsPerYear) return 0;
    return static_cast<int>(unsigned((std::chrono::year(year) / month / std::chrono::last).day()));
}

int dayOfYear(const DateTime& date) {
    int day = date.day;
    for (int month = 1; month < date.month; ++month) day += daysInMonth(date.year, month);
    return day;
}

// Takes off whole months until the rest fits: day 60 of 2023 becomes 29, then 1, which is 1 March.
// A day below 1 or past December gives nothing.
std::optional<DateTime> monthDayFromDayOfYear(int year, int day) {
    for (int month = 1; month <= kMonthsPerYear && day >= 1; day -= daysInMonth(year, month++)) {
        if (day <= daysInMonth(year, month)) return DateTime::ofDate(year, month, day);
    }
    return std::nullopt;
}

int weekOfYear(const DateTime& date) {
    const int start = firstWeekStart(date.year);
    const int day = dayOfYear(date);
    if (day < start) return 1;
    const bool yearBeginsWithShortWeek = start > 1 && start < kDaysPerWeek;
    // With a start from 2 to 6 the days before it are week 1, so the start opens week 2. With a
    // start of 7 nothing is added, and days 1 to 13 are all week 1.
    return (day - start) / kDaysPerWeek + 1 + (yearBeginsWithShortWeek ? 1 : 0);
}

int weekOfMonth(const DateTime& date) {
    return weekOfYear(date) - weekOfYear(date.withDate(date.year, date.month, 1)) + 1;
}

DateTime localDateTime() {
    return host().now();
}

}  // namespace pardo
