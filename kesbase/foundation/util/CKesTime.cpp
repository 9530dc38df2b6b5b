#include "kesbase/foundation/util/CKesTime.h"

#include <chrono>
#include <string_view>
#include <utility>

#include "kesbase/foundation/text/Numbers.h"

namespace {

constexpr int kBaseYear = 1900;
constexpr int kEpochYear = 1970;
constexpr int kMinutesPerHour = 60;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int kDaylightSavingUnknown = -1;

/// The place of one number in the text that setDate() reads.
struct DigitField {
    size_t offset;
    size_t width;
    int std::tm::*field;
    int base;
};

constexpr DigitField kDigitFields[] = {
    {0, 4, &std::tm::tm_year, kBaseYear}, {4, 2, &std::tm::tm_mon, 1},  {6, 2, &std::tm::tm_mday, 0},
    {8, 2, &std::tm::tm_hour, 0},         {10, 2, &std::tm::tm_min, 0}, {12, 2, &std::tm::tm_sec, 0},
};
constexpr size_t kMillisecondOffset = 14;
constexpr size_t kLengthWithMilliseconds = 17;

std::time_t now() {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

}  // namespace

CKesTime::CKesTime() : CKesTime(now()) {}

CKesTime::CKesTime(const std::tm& localFields) : m_fields(localFields) {
    update_time();
}

CKesTime::CKesTime(std::time_t secondsSince1970, int milliseconds)
    : m_when(secondsSince1970), m_milliseconds(milliseconds) {
    update_tm();
}

bool CKesTime::update_time() {
    std::tm fields = m_fields;
    fields.tm_wday = -1;  // Stays so when mktime fails; its answer -1 is also a valid time.
    const std::time_t when = std::mktime(&fields);
    if (fields.tm_wday < 0) return false;
    m_fields = fields;
    m_when = when;
    return true;
}

bool CKesTime::derive(std::tm& fields) const {
    std::tm result{};
    if (!(m_local ? localtime_r(&m_when, &result) : gmtime_r(&m_when, &result))) return false;
    fields = result;
    return true;
}

std::tm CKesTime::derived() const {
    std::tm fields = m_fields;
    derive(fields);
    return fields;
}

bool CKesTime::update_tm() {
    return derive(m_fields);
}

bool CKesTime::setDate(const char* digits) {
    if (!digits || *digits == '\0') return false;
    const std::string_view text = digits;
    const auto number = [text](size_t offset, size_t width) {
        return static_cast<int>(kes::leadingInteger(text.substr(offset, width)));
    };
    m_fields = {};
    m_fields.tm_isdst = kDaylightSavingUnknown;
    for (const DigitField& part : kDigitFields) {
        if (text.size() >= part.offset + part.width) m_fields.*part.field = number(part.offset, part.width) - part.base;
    }
    m_milliseconds = text.size() == kLengthWithMilliseconds ? number(kMillisecondOffset, text.size()) : 0;
    return update_time();
}

bool CKesTime::setDay(uint16_t day) {
    if (!update_tm()) return false;
    if (!m_local) {
        addSeconds((day - m_fields.tm_mday) * kSecondsPerDay);
        return true;
    }
    m_fields.tm_mday = day;
    m_fields.tm_isdst = kDaylightSavingUnknown;
    return update_time();
}

bool CKesTime::setDayRelative(uint16_t days) {
    m_when += days * kSecondsPerDay;
    return update_tm();
}

void CKesTime::addSeconds(int64_t seconds) {
    m_when += seconds;
    update_tm();
}

bool CKesTime::setToNow() {
    m_when = now();
    m_milliseconds = 0;
    return localtime_r(&m_when, &m_fields) != nullptr;
}

double CKesTime::getDayDifference(const CKesTime& other) const noexcept {
    return getDifference(other) / static_cast<double>(kSecondsPerDay);
}

int CKesTime::getYear() const {
    return derived().tm_year + kBaseYear;
}

KesString CKesTime::getString(ETimeFormat format) const {
    const std::tm fields = derived();
    const auto written = [&fields](std::string_view pattern) {
        return kes::format(fmt::runtime(pattern), fields.tm_year + kBaseYear, fields.tm_mon + 1, fields.tm_mday,
                           fields.tm_hour, fields.tm_min, fields.tm_sec);
    };
    switch (format) {
        case ETimeFormat::Digits: return written("{:04}{:02}{:02}{:02}{:02}{:02}");
        case ETimeFormat::DateTime: return written("{:04}-{:02}-{:02} {:02}:{:02}:{:02}");
        case ETimeFormat::Duration: return durationText();
    }
    return "<format error>";
}

KesString CKesTime::durationText() const {
    const std::tm fields = CKesTime(m_when).m_fields;
    const std::pair<int, const char*> parts[] = {
        {fields.tm_year + kBaseYear - kEpochYear, "year(s)"},
        {fields.tm_mon, "month(s)"},
        {fields.tm_mday - 1, "day(s)"},
        {fields.tm_hour * kMinutesPerHour + fields.tm_min, "min"},
    };
    KesString text;
    for (const auto& [amount, unit] : parts) {
        if (amount != 0) text << kes::format("{} {} ", amount, unit);
    }
    return text << kes::format("{}.{:03} sec ", fields.tm_sec, m_milliseconds);
}
