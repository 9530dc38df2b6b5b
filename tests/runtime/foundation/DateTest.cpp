/*
 * Checks conversions between calendar dates, day numbers, printed text and counts of units, with
 * the standard calendar as the independent judge for two centuries of days. The other tests are
 * tables: each row gives a format, an input and the expected result, and one loop runs them all.
 * Parsing fills in what a text leaves out from June 2001, so the expected dates depend on the
 * clock that the shared fixture provides.
 */
#include <chrono>

#include "Support.h"
#include "runtime/foundation/dates/DateNumber.h"
#include "runtime/foundation/dates/DateText.h"

namespace pardo {
namespace {

using Dates = RuntimeTest;

// Lies in the month that the parse cases fall back on: the text "7" alone is expected to give 7
// June 2001.
constexpr DateTime kFriday = DateTime::ofDate(2001, 6, 15);

DateTime day(int year, int month, int dayOfMonth) {
    return DateTime::ofDate(year, month, dayOfMonth);
}

// Walks 73,414 consecutive days, so the missing leap days of 1900 and 2100 and the present one of
// 2000 are all crossed.
TEST_F(Dates, EveryDayFrom1900To2100MakesTheRoundTrip) {
    namespace chrono = std::chrono;
    const DateFormat formats[] = {DateFormat("D m Y"), DateFormat("M/D/Y")};
    // Day zero is the last day of 1900, not the first. Dates in 1900 therefore have numbers from
    // -364 to 0, and 1 January 1901 is day 1.
    const chrono::sys_days dayZero = chrono::year(1900) / 12 / 31;
    for (chrono::sys_days today = chrono::year(1900) / 1 / 1; today <= chrono::sys_days(chrono::year(2100) / 12 / 31);
         today += chrono::days(1)) {
        const chrono::year_month_day civil(today);
        const DateTime date = day(int(civil.year()), unsigned(civil.month()), unsigned(civil.day()));
        const int32_t number = (today - dayZero).count();
        ASSERT_EQ(dayNumber(date), number);
        ASSERT_EQ(dayNumberToDate(number), date);
        // The ISO encoding counts from Monday as 1 to Sunday as 7.
        ASSERT_EQ(weekday(date), static_cast<int>(chrono::weekday(today).iso_encoding()));
        ASSERT_EQ(dayOfYear(date), (today - chrono::sys_days(civil.year() / 1 / 1)).count() + 1);
        ASSERT_EQ(monthDayFromDayOfYear(date.year, dayOfYear(date)), date);
        // Both formats print the year with its century, so the 1980 window given to the parser
        // must not move a date such as 1900 or 2100.
        for (const DateFormat& format : formats)
            ASSERT_EQ(parseDateText(formatDate(date, format), date_format::kFrom1980, format), date);
    }
}

// The limits are not symmetrical: the lowest number gives an empty DateTime, the highest is held
// at the last day of 9999. A value with only a time has no day number, and 2100 has no day 366
// because it is not a leap year.
TEST_F(Dates, DayNumbersOutOfRange) {
    EXPECT_EQ(dayNumber(DateTime::ofTime(1, 2)), kNoDayNumber);
    EXPECT_EQ(dayNumberToDate(INT32_MIN), DateTime());
    EXPECT_EQ(dayNumberToDate(INT32_MAX), day(9999, 12, 31));
    EXPECT_EQ(monthDayFromDayOfYear(2100, 366), std::nullopt);
}

// These are not ISO weeks. In 2001, which begins on a Monday, Saturday 13 January is still in week
// 1 and Sunday 14 opens week 2. In 2002, which begins on a Tuesday, Sunday 6 January is already in
// week 2.
TEST_F(Dates, WeeksFollowTheRuntimesOwnFormula) {
    EXPECT_EQ(weekOfYear(day(2001, 1, 1)), 1);
    EXPECT_EQ(weekOfYear(day(2001, 1, 13)), 1);
    EXPECT_EQ(weekOfYear(day(2001, 1, 14)), 2);
    EXPECT_EQ(weekOfYear(day(2002, 1, 6)), 2);
    EXPECT_EQ(weekOfMonth(kFriday), 3);
}

TEST_F(Dates, Print) {
    const DateTime moment = day(2001, 2, 3).withTime(0, 5).withSecond(7).withHundredths(9);
    // A year after the format, as in "D.M.y  1950", is not printed. Midnight is 12 on the
    // twelve-hour clock, and 13 takes "th" although it ends in 3. A value without a date prints
    // zeros for the date fields if the format also shows a time, but an empty text if it shows
    // only the date.
    const std::tuple<DateTime, std::string_view, std::string_view> cases[] = {
        {moment, "D/M/y C", "03/02/01 20"},
        {moment, "w D m Y", "Sat 3 Feb 2001"},
        {moment, "W (u), B d", "Saturday (6), February 3rd"},
        {moment, "H:N:S.f h P", "00:05:07.09 12 AM"},
        {moment, "J K k", "034 wy-04 wm-1"},
        {moment, "D.M.y  1950", "03.02.01"},
        {day(2001, 2, 13).withTime(13, 0), "d h P", "13th 1 PM"},
        {day(2001, 2, 22), "d H:N", "22nd 00:00"},
        {DateTime::ofTime(9, 30), "D m Y H:N", "00 000 00 09:30"},
        {DateTime::ofTime(9, 30), "D m Y", ""},
        {DateTime(), "K k", "wy-?? wm-?"},
    };
    for (const auto& [date, format, text] : cases) EXPECT_EQ(formatDate(date, DateFormat(format)), text) << format;
}

TEST_F(Dates, Parse) {
    // A single number is the day whatever the order of the format, and 25/12 is swapped under "M D
    // Y" because there is no month 25. With the window from 1980, 79 means 2079 and 80 means 1980,
    // unless the format has its own first year. Digits without separators are split by the format.
    // A blank text is an empty date, whereas an impossible or unreadable one gives nullopt.
    const std::tuple<std::string_view, std::string_view, std::optional<DateTime>> cases[] = {
        {"D M", "7/4", day(2001, 4, 7)},
        {"D M Y", "7/4", day(2001, 4, 7)},
        {"D M Y", "7", day(2001, 6, 7)},
        {"M D Y", "7", day(2001, 6, 7)},
        {"M D Y", "25/12/99", day(1999, 12, 25)},
        {"D M Y", "7/4/79", day(2079, 4, 7)},
        {"D M Y", "7/4/80", day(1980, 4, 7)},
        {"D M y 1950", "7/4/60", day(1960, 4, 7)},
        {"D M Y", "070499", day(1999, 4, 7)},
        {"Y M D", "990407", day(1999, 4, 7)},
        {"Y M D", "20230407", day(2023, 4, 7)},
        {"D m Y", "Friday 15th JUNE 2001", kFriday},
        {"m Y", "mar 2005", day(2005, 3, 1)},
        {"J Y", "060 2004", day(2004, 2, 29)},
        {"K D M Y", "wy-09 1/3/2004", day(2004, 3, 1)},
        {"h:N P", "12:05 am", DateTime::ofTime(0, 5)},
        {"h:N P", "1 pm", DateTime::ofTime(13, 0)},
        {"D M Y H:N:S.f", "15/6/2001 1:02:03.04", kFriday.withTime(1, 2).withSecond(3).withHundredths(4)},
        {"D M Y H:N", "15/6/2001", kFriday},
        {"D M Y", " ", DateTime()},
        {"D M Y", "31/2/2001", std::nullopt},
        {"D M Y", "29/2/1900", std::nullopt},
        {"H:N", "12:75", std::nullopt},
        {"D M Y", "soon", std::nullopt},
        {"D M Y", "1/1/10000", std::nullopt},
        {"D M Y", "1/1/9999", day(9999, 1, 1)},
    };
    for (const auto& [format, text, date] : cases)
        EXPECT_EQ(parseDateText(text, date_format::kDateAndTime, DateFormat(format)), date) << text;
    EXPECT_EQ(parseDateText("1/1/05", date_format::kFrom1900, DateFormat("D M Y")), day(1905, 1, 1));
    EXPECT_EQ(parseDateText("1/1/99", date_format::kFrom2000, DateFormat("D M Y")), day(2099, 1, 1));
}

TEST_F(Dates, CountInTheSmallestUnitShown) {
    // The last field shown sets the unit. With minutes, 12:30 on day 36160 is 36160 * 1440 + 750.
    // 23:59 on 30 December 1900 is -1440 + 1439 = -1, so the way back must round down and not
    // towards zero. Months count from January as 0, which makes March 2000 equal to 2000 * 12 + 2.
    const std::tuple<std::string_view, DateTime, double> cases[] = {
        {"D M Y", day(2000, 1, 1), 36160},
        {"D H:N", day(2000, 1, 1).withTime(12, 30), 36160.0 * 1440 + 750},
        {"D H:N", day(1900, 12, 30).withTime(23, 59), -1},
        {"D H:N:S.f", day(2000, 1, 1).withTime(0, 0).withSecond(1).withHundredths(2), 36160.0 * 8640000 + 102},
        {"H:N", DateTime::ofTime(1, 30), 90},
        {"M Y", day(2000, 3, 1), 2000 * 12 + 2},
        {"Y", day(2000, 1, 1), 2000},
    };
    for (const auto& [format, date, number] : cases) {
        EXPECT_EQ(dateToNumber(date, DateFormat(format).fields()), number) << format;
        EXPECT_EQ(numberToDate(number, DateFormat(format).fields()), date) << format;
    }
    // A double this large fits no integer type, so it has to be limited before it is converted.
    EXPECT_EQ(numberToDate(1e300, DateFormat("Y").fields()), day(9999, 1, 1));
}

// A date field that is not shown falls back to its first value, here day 1, while a format with
// only a time drops the date and the seconds.
TEST_F(Dates, KeepOnlyTheFieldsShown) {
    const DateTime moment = kFriday.withTime(14, 30).withSecond(45);
    EXPECT_EQ(keepFormatFields(moment, DateFormat("M Y").fields()), day(2001, 6, 1));
    EXPECT_EQ(keepFormatFields(moment, DateFormat("H:N").fields()), DateTime::ofTime(14, 30));
}

TEST_F(Dates, FormatsAreCodedAndDecoded) {
    CountedString format("D-m H");
    codeDateFormat(format, false);
    EXPECT_EQ(hexOf(asBytes(format)), "07 2D 05 20 0B 38 01");
    // Coding a format that is already coded must change nothing; otherwise the single decoding
    // below would not bring the text back.
    codeDateFormat(format, false);
    codeDateFormat(format, true);
    EXPECT_EQ(format, "D-m H");
    // Eighty characters are cut to 72 bytes when coded.
    EXPECT_EQ(DateFormat(std::string(80, '-')).coded().size(), 72U);
}

TEST_F(Dates, FormatNumbersChooseSettingsOrTheLibrarysTable) {
    const std::pair<uint8_t, std::string_view> cases[] = {
        {2, "D m Y"}, {6, "H:N"}, {4, "D m Y H:N:S"}, {2 * 8 + 4, "Y-M"}, {3 * 8 + 4, "D m Y H:N:S"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(dateFormatOfNumber(number).text(), text);
    // Each pass builds a new Settings after changing the host's pattern. A month-first pattern and
    // an empty one lead to the same format.
    for (const char* pattern : {"%m/%d/%y", ""}) {
        m_host.datePattern = pattern;
        EXPECT_EQ(Settings().dateFormat.text(), "m D Y");
    }
}

}  // namespace
}  // namespace pardo
