#include "externals/taskdeck/TriggerCalendar.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <ctime>

namespace taskdeck {
namespace {

using namespace std::chrono;

constexpr int64_t kMinutesPerDay = 24 * 60;
constexpr uint32_t kLastWeek = 5;
constexpr uint32_t kDaysPerWeek = 7;
/// How far ahead a trigger is searched for its next start: long enough for one that fires on a 29th of February.
constexpr int kHorizonDays = 366 * 9;

constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
constexpr std::array<const char*, 5> kWeekNames = {"first", "second", "third", "fourth", "last"};

bool hasBit(uint32_t mask, unsigned bit) {
    return bit < 32 && (mask >> bit & 1U) != 0;
}

sys_days dayOf(uint32_t year, uint32_t month, uint32_t day) {
    return sys_days(
        year_month_day{std::chrono::year(static_cast<int>(year)), std::chrono::month(month), std::chrono::day(day)});
}

sys_days beginDay(const Trigger& t) {
    return dayOf(t.beginYear, t.beginMonth, t.beginDay);
}

/// The Sunday on which the day's week starts.
sys_days weekStart(sys_days day) {
    return day - (weekday(day) - Sunday);
}

bool isOnTime(const Trigger& t) {
    switch (t.type) {
        case TriggerType::Once:
        case TriggerType::Daily:
        case TriggerType::Weekly:
        case TriggerType::MonthlyDate:
        case TriggerType::MonthlyDayOfWeek: return (t.flags & TriggerDisabled) == 0;
        default: return false;
    }
}

bool firesOn(const Trigger& t, sys_days day) {
    const sys_days begin = beginDay(t);
    if (day < begin) return false;
    if ((t.flags & HasEndDate) != 0 && day > dayOf(t.endYear, t.endMonth, t.endDay)) return false;
    const year_month_day date(day);
    const unsigned weekdayBit = weekday(day).c_encoding();
    const auto dayOfMonth = static_cast<unsigned>(date.day());
    const auto monthBit = static_cast<unsigned>(date.month()) - 1;
    switch (t.type) {
        case TriggerType::Once: return day == begin;
        case TriggerType::Daily: return (day - begin).count() % std::max<uint32_t>(t.daysInterval, 1) == 0;
        case TriggerType::Weekly: {
            const int64_t weeks = (weekStart(day) - weekStart(begin)).count() / kDaysPerWeek;
            return hasBit(t.daysOfWeek, weekdayBit) && weeks % std::max<uint32_t>(t.weeksInterval, 1) == 0;
        }
        case TriggerType::MonthlyDate: return hasBit(t.months, monthBit) && hasBit(t.daysOfMonth, dayOfMonth - 1);
        case TriggerType::MonthlyDayOfWeek: {
            if (!hasBit(t.months, monthBit) || !hasBit(t.daysOfWeek, weekdayBit)) return false;
            const auto lastDay =
                static_cast<unsigned>(year_month_day_last(date.year(), month_day_last(date.month())).day());
            if (t.whichWeek == kLastWeek) return dayOfMonth + kDaysPerWeek > lastDay;
            return (dayOfMonth - 1) / kDaysPerWeek + 1 == t.whichWeek;
        }
        default: return false;
    }
}

/// The local minute at which the trigger's start on that day falls.
Minute startOn(const Trigger& t, sys_days day) {
    const year_month_day date(day);
    return minuteOf({.year = static_cast<uint32_t>(static_cast<int>(date.year())),
                     .month = static_cast<unsigned>(date.month()),
                     .day = static_cast<unsigned>(date.day()),
                     .hour = t.startHour,
                     .minute = t.startMinute});
}

sys_days localDayOf(Minute minute) {
    const LocalTime time = localTimeOf(minute);
    return dayOf(time.year, time.month, time.day);
}

std::string dateText(uint32_t year, uint32_t month, uint32_t day) {
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

template <size_t Count>
std::string namesOf(uint32_t mask, const std::array<const char*, Count>& names) {
    std::string text;
    for (size_t bit = 0; bit < Count; ++bit) {
        if (!hasBit(mask, static_cast<unsigned>(bit))) continue;
        if (!text.empty()) text += ", ";
        text += names[bit];
    }
    return text.empty() ? "no day" : text;
}

std::string daysOfMonthText(uint32_t mask) {
    std::string text;
    for (unsigned bit = 0; bit < 31; ++bit) {
        if (hasBit(mask, bit)) text += (text.empty() ? "" : ", ") + std::to_string(bit + 1);
    }
    return text.empty() ? "no day" : text;
}

std::string whenText(const Trigger& t) {
    switch (t.type) {
        case TriggerType::Once: return fmt::format("on {}", dateText(t.beginYear, t.beginMonth, t.beginDay));
        case TriggerType::Daily: return t.daysInterval > 1 ? fmt::format("every {} days", t.daysInterval) : "every day";
        case TriggerType::Weekly:
            return fmt::format("every {} of {}", namesOf(t.daysOfWeek, kDayNames),
                               t.weeksInterval > 1 ? fmt::format("every {} weeks", t.weeksInterval) : "every week");
        case TriggerType::MonthlyDate:
            return fmt::format("on day {} of {}", daysOfMonthText(t.daysOfMonth), namesOf(t.months, kMonthNames));
        case TriggerType::MonthlyDayOfWeek:
            return fmt::format("on the {} {} of {}",
                               t.whichWeek >= 1 && t.whichWeek <= kLastWeek ? kWeekNames[t.whichWeek - 1] : "?",
                               namesOf(t.daysOfWeek, kDayNames), namesOf(t.months, kMonthNames));
        default: return {};
    }
}

}  // namespace

Minute currentMinute() {
    return duration_cast<minutes>(system_clock::now().time_since_epoch()).count();
}

LocalTime localTimeOf(std::time_t seconds, uint32_t millisecond) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return {.year = static_cast<uint32_t>(local.tm_year + 1900),
            .month = static_cast<uint32_t>(local.tm_mon + 1),
            .day = static_cast<uint32_t>(local.tm_mday),
            .hour = static_cast<uint32_t>(local.tm_hour),
            .minute = static_cast<uint32_t>(local.tm_min),
            .second = static_cast<uint32_t>(local.tm_sec),
            .millisecond = millisecond};
}

LocalTime localTimeOf(Minute minute) {
    return localTimeOf(static_cast<std::time_t>(minute * 60), 0);
}

LocalTime localTimeNow() {
    const auto now = system_clock::now();
    const auto millisecond = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return localTimeOf(system_clock::to_time_t(now), static_cast<uint32_t>(millisecond));
}

Minute minuteOf(const LocalTime& time) {
    std::tm local{};
    local.tm_year = static_cast<int>(time.year) - 1900;
    local.tm_mon = static_cast<int>(time.month) - 1;
    local.tm_mday = static_cast<int>(time.day);
    local.tm_hour = static_cast<int>(time.hour);
    local.tm_min = static_cast<int>(time.minute);
    local.tm_isdst = -1;
    return static_cast<Minute>(std::mktime(&local)) / 60;
}

std::vector<Minute> dueMinutes(const Trigger& t, Minute from, Minute to, size_t limit) {
    std::vector<Minute> due;
    if (!isOnTime(t) || from >= to) return due;
    const bool repeats = t.minutesInterval > 0 && t.minutesDuration > 0;
    const int64_t spanDays = repeats ? t.minutesDuration / kMinutesPerDay + 1 : 0;
    for (sys_days day = localDayOf(from) - days(spanDays + 1); day <= localDayOf(to); day += days(1)) {
        if (!firesOn(t, day)) continue;
        const Minute start = startOn(t, day);
        const Minute end = repeats ? start + t.minutesDuration : start + 1;
        const Minute step = repeats ? t.minutesInterval : 1;
        for (Minute minute = start; minute < end; minute += step) {
            if (minute < from || minute >= to) continue;
            if (!due.empty() && minute <= due.back()) continue;  // a repetition that reaches the next day's start
            due.push_back(minute);
            if (due.size() == limit) return due;
        }
    }
    return due;
}

std::optional<Minute> nextDueMinute(const Trigger& trigger, Minute from) {
    const std::vector<Minute> due = dueMinutes(trigger, from, from + kHorizonDays * kMinutesPerDay, 1);
    if (due.empty()) return std::nullopt;
    return due.front();
}

std::optional<Minute> nextDueMinute(const std::vector<Trigger>& triggers, Minute from) {
    std::optional<Minute> next;
    for (const Trigger& trigger : triggers) {
        const std::optional<Minute> due = nextDueMinute(trigger, from);
        if (due && (!next || *due < *next)) next = due;
    }
    return next;
}

std::optional<Minute> durationEnd(const Trigger& t, Minute start) {
    if ((t.flags & KillAtDurationEnd) == 0 || t.minutesDuration == 0) return std::nullopt;
    // The run belongs to the repetition span that began on the day's start at or before it.
    for (sys_days day = localDayOf(start); day >= localDayOf(start) - days(t.minutesDuration / kMinutesPerDay + 1);
         day -= days(1)) {
        const Minute first = startOn(t, day);
        if (first <= start && start < first + std::max<Minute>(t.minutesDuration, 1)) return first + t.minutesDuration;
    }
    return start + t.minutesDuration;
}

std::string describe(const Trigger& t) {
    switch (t.type) {
        case TriggerType::OnIdle: return "When the computer is idle";
        case TriggerType::AtSystemStart: return "At system start";
        case TriggerType::AtLogon: return "At logon";
        default: break;
    }
    std::string text = fmt::format("At {:02}:{:02} {}", t.startHour, t.startMinute, whenText(t));
    if (t.minutesInterval > 0 && t.minutesDuration > 0)
        text += fmt::format(", every {} minutes for {} minutes", t.minutesInterval, t.minutesDuration);
    if (t.type != TriggerType::Once) text += ", starting " + dateText(t.beginYear, t.beginMonth, t.beginDay);
    if ((t.flags & HasEndDate) != 0) text += ", until " + dateText(t.endYear, t.endMonth, t.endDay);
    if ((t.flags & TriggerDisabled) != 0) text += " (disabled)";
    return text;
}

}  // namespace taskdeck
