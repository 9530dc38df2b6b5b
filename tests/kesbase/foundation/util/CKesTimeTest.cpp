#include "kesbase/foundation/util/CKesTime.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class CKesTimeInCentralEurope : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
};

TEST_F(CKesTimeInCentralEurope, AnswersTheTrueHour) {
    CKesTime time(std::time_t{1075590309});
    EXPECT_EQ(time.getHour(), 23);
    EXPECT_EQ(time.getString(ETimeFormat::DateTime), "2004-01-31 23:05:09");
    time.useLocalTime(true);
    EXPECT_EQ(time.getString(ETimeFormat::Digits), "20040201000509");
    EXPECT_EQ(time.getString(ETimeFormat{7}), "<format error>");
}

TEST_F(CKesTimeInCentralEurope, ReadsDigitsAsLocalTime) {
    struct Case {
        const char* digits;
        const char* utc;
        int milliseconds = 0;
    };
    const Case cases[] = {
        {"20040131100509123", "2004-01-31 09:05:09", 123},
        {"20400701100509", "2040-07-01 08:05:09"},
        {"2004013110", "2004-01-31 09:00:00"},
        {"2004", "2003-12-30 23:00:00"},
    };
    CKesTime time;
    for (const auto& [digits, utc, milliseconds] : cases) {
        EXPECT_TRUE(time.setDate(digits));
        EXPECT_EQ(time.getString(ETimeFormat::DateTime), utc);
        EXPECT_EQ(time.getMilliSecond(), milliseconds);
    }
    EXPECT_FALSE(time.setDate(""));
}

TEST_F(CKesTimeInCentralEurope, MovesByDays) {
    const CKesTime start(std::time_t{1075590309});
    CKesTime time = start;
    time.setDay(2);
    EXPECT_EQ(time.getString(ETimeFormat::DateTime), "2004-01-02 23:05:09");
    time.setDayRelative(30);
    time.addSeconds(43200);
    EXPECT_EQ(start.getDayDifference(time), 1.5);
    EXPECT_TRUE(time.isPast() && !time.isFuture() && time.getDaysFromNow() < 0);
    time.setToNow();
    time.setDayRelative(1);
    EXPECT_TRUE(time.isFuture());
}

TEST(CKesTime, WritesDurations) {
    EXPECT_EQ(CKesTime(std::time_t{2 * 86400 + 3600 + 65}).getString(ETimeFormat::Duration),
              "2 day(s) 61 min 5.000 sec ");
}

}  // namespace
