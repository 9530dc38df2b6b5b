#pragma once

#include <cstdint>
#include <ctime>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

enum class ETimeFormat : int32_t {
    Digits = 0,    ///< 20040131100509
    DateTime = 1,  ///< 2004-01-31 10:05:09, the time stamp of log lines
    Duration = 2,  ///< the time since 1970 as "2 day(s) 5 min 9.000 sec "; hours count as minutes
};

/// A point in time, to the second, with its calendar fields. The getters answer in UTC unless
/// useLocalTime() was called, whereas fields and digits that are given to it are read as local time.
class KES_API CKesTime {
public:
    /// Now.
    CKesTime();
    explicit CKesTime(const std::tm& localFields);
    explicit CKesTime(std::time_t secondsSince1970, int milliseconds = 0);

    /// Computes the point in time from the fields, read as local time; false when they give none.
    bool update_time();
    /// Derives the fields from the point in time; false leaves them as they were.
    bool update_tm();
    void useLocalTime(bool local) noexcept { m_local = local; }

    /// Reads "yyyymmddhhmmss" and three optional digits of milliseconds. A shorter text sets the leading
    /// parts only; without a day it means the last day of the month before.
    bool setDate(const char* digits);
    /// Changes the day of the month that getDay() answers, and keeps the time of day.
    bool setDay(uint16_t day);
    bool setDayRelative(uint16_t days);
    void addSeconds(int64_t seconds);
    bool setToNow();
    bool reset() { return setToNow(); }

    /// From this time to `other`, in seconds and in days.
    double getDifference(const CKesTime& other) const noexcept { return std::difftime(other.m_when, m_when); }
    double getDayDifference(const CKesTime& other) const noexcept;
    /// Positive for a time in the future.
    double getDaysFromNow() const { return CKesTime().getDayDifference(*this); }
    /// Seconds from this time to now.
    double getLifetime() const { return getDifference(CKesTime()); }
    bool isPast() const { return getLifetime() > 0; }
    bool isFuture() const { return getLifetime() < 0; }

    int getYear() const;
    /// 1 to 12.
    int getMonth() const { return derived().tm_mon + 1; }
    int getDay() const { return derived().tm_mday; }
    int getHour() const { return derived().tm_hour; }
    int getMinute() const { return derived().tm_min; }
    int getSecond() const { return derived().tm_sec; }
    /// 0 unless the constructor or setDate() gave milliseconds.
    int getMilliSecond() const noexcept { return m_milliseconds; }
    KesString getString(ETimeFormat format) const;

private:
    bool derive(std::tm& fields) const;
    std::tm derived() const;
    KesString durationText() const;

    std::tm m_fields{};
    std::time_t m_when = 0;
    int m_milliseconds = 0;
    bool m_local = false;
};
