#include <gmock/gmock.h>
#include <utmp.h>

#include <string>
#include <vector>

#include "externals/taskdeck/JobState.h"
#include "externals/taskdeck/Launch.h"
#include "externals/taskdeck/TriggerCalendar.h"
#include "tests/support/Files.h"

namespace {

using namespace taskdeck;

std::vector<std::string> dueIn(const Trigger& trigger, const LocalTime& from, const LocalTime& to) {
    std::vector<std::string> due;
    for (const Minute minute : dueMinutes(trigger, minuteOf(from), minuteOf(to), 10000)) {
        const LocalTime t = localTimeOf(minute);
        due.push_back(std::to_string(t.day) + " " + std::to_string(t.hour) + ":" + std::to_string(t.minute));
    }
    return due;
}

constexpr LocalTime kMarch2030{.year = 2030, .month = 3, .day = 1};
constexpr LocalTime kApril2030{.year = 2030, .month = 4, .day = 1};

Trigger startingMarch(TriggerType type) {
    return {.beginYear = 2030, .beginMonth = 3, .beginDay = 1, .startHour = 10, .startMinute = 0, .type = type};
}

// 2030-03-01 is a Friday.
TEST(TriggerCalendar, GivesExactlyTheDueMinutesOfAMonth) {
    Trigger everyOtherDay = startingMarch(TriggerType::Daily);
    everyOtherDay.daysInterval = 2;
    everyOtherDay.minutesInterval = 30;
    everyOtherDay.minutesDuration = 90;
    everyOtherDay.flags = HasEndDate;
    everyOtherDay.endYear = 2030, everyOtherDay.endMonth = 3, everyOtherDay.endDay = 5;
    EXPECT_EQ(dueIn(everyOtherDay, kMarch2030, kApril2030),
              (std::vector<std::string>{"1 10:0", "1 10:30", "1 11:0", "3 10:0", "3 10:30", "3 11:0", "5 10:0",
                                        "5 10:30", "5 11:0"}));

    Trigger fortnightly = startingMarch(TriggerType::Weekly);
    fortnightly.weeksInterval = 2;
    fortnightly.daysOfWeek = 1 << 1 | 1 << 3;  // Monday, Wednesday
    EXPECT_EQ(dueIn(fortnightly, kMarch2030, kApril2030),
              (std::vector<std::string>{"11 10:0", "13 10:0", "25 10:0", "27 10:0"}));

    Trigger lastFriday = startingMarch(TriggerType::MonthlyDayOfWeek);
    lastFriday.whichWeek = 5;
    lastFriday.daysOfWeek = 1 << 5;
    lastFriday.months = 1 << 2;
    EXPECT_EQ(dueIn(lastFriday, kMarch2030, kApril2030), (std::vector<std::string>{"29 10:0"}));
    lastFriday.whichWeek = 1;
    EXPECT_EQ(dueIn(lastFriday, kMarch2030, kApril2030), (std::vector<std::string>{"1 10:0"}));

    Trigger byDate = startingMarch(TriggerType::MonthlyDate);
    byDate.daysOfMonth = 0b101;  // days 1 and 3
    byDate.months = 0xFFF;
    EXPECT_EQ(dueIn(byDate, kMarch2030, kApril2030), (std::vector<std::string>{"1 10:0", "3 10:0"}));

    Trigger once = startingMarch(TriggerType::Once);
    EXPECT_EQ(dueIn(once, kMarch2030, kApril2030), (std::vector<std::string>{"1 10:0"}));
    once.flags = TriggerDisabled;
    EXPECT_TRUE(dueIn(once, kMarch2030, kApril2030).empty());
    EXPECT_TRUE(dueIn(startingMarch(TriggerType::AtLogon), kMarch2030, kApril2030).empty());
}

TEST(TriggerCalendar, FindsTheNextStartAndKnowsWhenThereIsNone) {
    Trigger daily = startingMarch(TriggerType::Daily);
    daily.flags = HasEndDate;
    daily.endYear = 2030, daily.endMonth = 3, daily.endDay = 2;
    EXPECT_EQ(nextDueMinute(daily, minuteOf({.year = 2030, .month = 3, .day = 1, .hour = 11})),
              minuteOf({.year = 2030, .month = 3, .day = 2, .hour = 10}));
    EXPECT_EQ(nextDueMinute(daily, minuteOf({.year = 2030, .month = 3, .day = 2, .hour = 11})), std::nullopt);

    daily.minutesDuration = 60;
    daily.minutesInterval = 15;
    EXPECT_EQ(durationEnd(daily, minuteOf({.year = 2030, .month = 3, .day = 1, .hour = 10, .minute = 30})),
              std::nullopt);  // only a trigger that ends its runs has an end
    daily.flags |= KillAtDurationEnd;
    EXPECT_EQ(durationEnd(daily, minuteOf({.year = 2030, .month = 3, .day = 1, .hour = 10, .minute = 30})),
              minuteOf({.year = 2030, .month = 3, .day = 1, .hour = 11}));
}

TEST(TriggerCalendar, DescribesEachKind) {
    Trigger daily{.beginYear = 2006,
                  .beginMonth = 1,
                  .beginDay = 2,
                  .startHour = 3,
                  .startMinute = 4,
                  .type = TriggerType::Daily,
                  .daysInterval = 1};
    EXPECT_EQ(describe(daily), "At 03:04 every day, starting 2006-01-02");
    Trigger weekly = daily;
    weekly.type = TriggerType::Weekly;
    weekly.weeksInterval = 2;
    weekly.daysOfWeek = 0x22;
    EXPECT_EQ(describe(weekly), "At 03:04 every Monday, Friday of every 2 weeks, starting 2006-01-02");
    EXPECT_EQ(describe(Trigger{.type = TriggerType::AtSystemStart}), "At system start");
}

TEST(Launch, SplitsParametersAtBlanksWithQuotesGrouping) {
    EXPECT_EQ(splitArguments(R"(-c "echo a  b" x)"), (std::vector<std::string>{"-c", "echo a  b", "x"}));
    EXPECT_EQ(splitArguments(R"(  one ""  )"), (std::vector<std::string>{"one", ""}));
    EXPECT_TRUE(splitArguments("").empty());
}

TEST(Wake, StartsWhatFellDueSinceTheLastWakeAndNothingTwice) {
    constexpr Minute kNow = 30'000'000;
    constexpr Minute kMonth = 31 * 24 * 60;
    const struct {
        std::optional<Minute> lastWake;
        Minute from;
    } cases[] = {
        {std::nullopt, kNow},                // a first wake: its own minute
        {kNow - 5, kNow - 4},                // the minutes since the last
        {kNow - 2 * kMonth, kNow - kMonth},  // at most a month back
        {kNow + 60, kNow},                   // the clock went back
        {kNow, kNow + 1},                    // a second wake in the same minute starts nothing
    };
    for (const auto& [lastWake, from] : cases)
        EXPECT_EQ(firstMinuteToWake(lastWake, kNow), from) << (lastWake ? *lastWake - kNow : -1);
}

TEST(Wake, ALoginCountsOnlyWhenItIsTheOwnersOwn) {
    constexpr Minute kOwn = 29'000'000;
    const std::string owner = ownerLogin();
    const std::string other = owner + "x";
    const struct {
        short type;
        std::string user;
        Minute minute;
    } records[] = {
        {USER_PROCESS, owner, kOwn},
        {USER_PROCESS, other, kOwn + 10},  // someone else's, later
        {DEAD_PROCESS, owner, kOwn + 20},  // a session that ended
    };
    std::string file;
    for (const auto& record : records) {
        utmp entry{};
        entry.ut_type = record.type;
        record.user.copy(entry.ut_user, sizeof entry.ut_user - 1);
        entry.ut_tv.tv_sec = static_cast<int32_t>(record.minute * 60);
        file.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    }
    const test::TempDir folder;
    test::writeFile(folder / "utmp", file);
    EXPECT_EQ(latestLoginMinute(owner, folder / "utmp"), kOwn);
    EXPECT_EQ(latestLoginMinute(other + "y", folder / "utmp"), std::nullopt);
}

}  // namespace
