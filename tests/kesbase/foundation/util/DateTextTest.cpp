/*
 * Runs date texts through a conversion from one format to another and compares the results with a
 * table. A second test covers the overload that writes into a caller's buffer and answers with a
 * number instead of an optional.
 */
#include "kesbase/foundation/util/DateText.h"

#include <gtest/gtest.h>

namespace {

TEST(DateText, ConvertsBetweenFormats) {
    struct Case {
        const char* date;
        const char* from;
        const char* to;
        const char* result;
    };
    // Stands in for a refused conversion through value_or, so refusals and results share one
    // column.
    const char* const kFails = "(fails)";
    // Two-digit years turn at 30: 29 is read as 2029, 30 as 1930. Week 01 opens with the first
    // Monday, so Sunday, 2 January 2005 still belongs to week 53.
    const Case cases[] = {
        {"31.12.2004", "D.M.y", "y-M-D", "2004-12-31"},
        {"31.12.2004", "D.M.y", "w, d n y", "Friday, 31st December 2004"},
        {"12.03.1999", "D.M.y", "d m C Y V W E H:N:S.s h", "12th MAR 19 99 Fri 5 071 00:00:00.00 00"},
        {"07/04/29", "M/D/Y", "y", "2029"},
        {"07/04/30", "M/D/Y", "y", "1930"},
        {"1805", "CY", "y", "1805"},
        {"2nd sept, 2004", "d n, y", "D.M. n", "02.09. sept"},
        {"5-feb", "W-m", "w M", "Friday 02"},
        {"MONDAY", "w", "W V", "1 Mon"},
        {"2004 366", "y E", "D.M.", "31.12."},
        {"2003 366", "y E", "D.M.", kFails},
        {"12:30 PM", "h:N A", "H", "12"},
        {"12:30 am", "h:N A", "H:N", "00:30"},
        {"00", "H", "h A", "12 AM"},
        {"13", "H", "h A", "01 PM"},
        {"12:30", "h:N", "H", kFails},
        {"23:60", "H:N", "H", kFails},
        {"20050102", "yMD", "G F", "53 1"},  // The Sunday before the first Monday
        {"20050103", "yMD", "G F", "01 1"},
        {"20050104", "yMD", "G F", "01 2"},
        {"20081229", "yMD", "G F", "01 5"},
        {"29.02.2000", "D.M.y", "E", "060"},
        {"29.02.1900", "D.M.y", "y", kFails},
        {"01.01.1581", "D.M.y", "y", kFails},
        {"31-12-2004", "D.M.y", "y", kFails},
        {"31.12.", "D.M.y", "M", "12"},
        {"31.12.", "D.M.y", "y", kFails},
        {"2004", "y", "(y)", "2004)"},
        {"2004", "y", "--", ""},
    };
    for (const auto& [date, from, to, result] : cases) {
        EXPECT_EQ(convertDateText(date, from, to).value_or(kFails), result) << date << " as " << to;
    }
    // Each y yields four characters, so 49 of them make 196 and 50 make 200; the limit lies
    // between the two.
    EXPECT_TRUE(convertDateText("2004", "y", std::string(49, 'y')));
    EXPECT_FALSE(convertDateText("2004", "y", std::string(50, 'y')));
}

TEST(DateText, StaysWithinTheBuffer) {
    char result[8] = "?";
    EXPECT_EQ(convertDateText("31.12.2004", "D.M.y", "y-M", result, sizeof result), 1);
    // Seven characters and the terminator fill the eight bytes exactly.
    EXPECT_STREQ(result, "2004-12");
    EXPECT_EQ(convertDateText("31.12.2004", "D.M.y", "D.M.y", result, sizeof result), 0);
    // The year would need four more characters than there is room for, so the text ends, still
    // terminated, after the last part that fits.
    EXPECT_STREQ(result, "31.12.");
    EXPECT_EQ(convertDateText(nullptr, "y", "y", result, sizeof result), 0);
}

}  // namespace
