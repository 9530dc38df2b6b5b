#include "kesbase/foundation/util/DateText.h"

#include <algorithm>
#include <chrono>
#include <span>

#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/util/DateFormat.h"
#include "platform/Ascii.h"

namespace {

namespace ascii = platform::ascii;
namespace chrono = std::chrono;
using kes::DateFormat;
using Letter = kes::DateLetter;
using Number = std::optional<int>;
using Text = std::optional<std::string>;

constexpr int kFirstYear = 1582;
constexpr int kLastYear = 9366;
constexpr int kYearsPerCentury = 100;
constexpr int kPivotYear = 30;  ///< Two-digit years below it lie in the 21st century.
constexpr int kMaxDay = 31;
constexpr int kDaysPerWeek = 7;
constexpr int kHoursPerHalfDay = 12;
constexpr int kMaxHour = 23;
constexpr int kMaxMinuteOrSecond = 59;
constexpr size_t kShortNameLength = 3;

constexpr std::string_view kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool within(Number value, int lowest, int highest) {
    return value && *value >= lowest && *value <= highest;
}

template <typename Matches>
Number findName(std::span<const std::string_view> names, int firstNumber, Matches matches) {
    const auto name = std::ranges::find_if(names, matches);
    return name == names.end() ? Number() : Number(firstNumber + static_cast<int>(name - names.begin()));
}

Number findShortName(std::span<const std::string_view> names, int firstNumber, std::string_view text) {
    return findName(names, firstNumber,
                    [text](auto name) { return ascii::equalsNoCase(name.substr(0, kShortNameLength), text); });
}

const char* ordinalSuffix(int day) {
    switch (day) {
        case 1:
        case 21:
        case 31: return "st";
        case 2:
        case 22: return "nd";
        case 3:
        case 23: return "rd";
        default: return "th";
    }
}

int dayOfYear(chrono::sys_days date) {
    const chrono::sys_days newYear = chrono::year_month_day(date).year() / chrono::January / 1;
    return static_cast<int>((date - newYear).count()) + 1;
}

/// An ISO 8601 week belongs to the year of its Thursday.
int isoWeek(chrono::sys_days date) {
    const chrono::sys_days monday = date - (chrono::weekday(date) - chrono::Monday);
    return (dayOfYear(monday + (chrono::Thursday - chrono::Monday)) - 1) / kDaysPerWeek + 1;
}

/// Week 1 ends with the month's first Monday.
int weekOfMonth(chrono::sys_days date) {
    const chrono::year_month_day parts(date);
    const chrono::sys_days first = parts.year() / parts.month() / 1;
    const chrono::sys_days weekOneStart = first - (chrono::weekday(first) - chrono::Tuesday);
    return static_cast<int>((date - weekOneStart).count()) / kDaysPerWeek + 1;
}

/// A date text read along its format. It gives the text of any field that it holds or can compute.
class InputDate {
public:
    InputDate(std::string_view text, const DateFormat& format) : m_text(text), m_format(format) {}

    /// False when a part that the format names is missing or impossible.
    bool readParts() {
        return readDay() && readMonth() && readYear() && readHour() && checkSixtieth(Letter::Minute) &&
               checkSixtieth(Letter::Second) && checkDate();
    }

    Text field(Letter letter) const {
        if (Text copied = text(letter)) return copied;
        const Number value = computed(letter);
        return value ? Text(spell(letter, *value)) : Text();
    }

private:
    Text text(Letter letter) const { return m_format.read(m_text, letter); }

    Number number(Letter letter) const {
        const Text digits = text(letter);
        return digits ? Number(static_cast<int>(kes::leadingInteger(*digits))) : Number();
    }

    template <typename... Letters>
    bool hasAny(Letters... letters) const {
        return (m_format.has(letters) || ...);
    }

    bool readDay() {
        if (!hasAny(Letter::Day, Letter::OrdinalDay)) return true;
        m_day = number(Letter::Day);
        if (const Text ordinal = m_day ? Text() : text(Letter::OrdinalDay)) {
            m_day = static_cast<int>(kes::leadingInteger(ordinal->substr(0, 2)));
        }
        return within(m_day, 1, kMaxDay);
    }

    bool readMonth() {
        if (!hasAny(Letter::Month, Letter::ShortMonthName, Letter::MonthName)) return true;
        if (const Number digits = number(Letter::Month)) {
            m_month = digits;
        } else if (const Text shortName = text(Letter::ShortMonthName)) {
            m_month = findShortName(kMonths, 1, *shortName);
        } else if (const Text start = text(Letter::MonthName)) {
            m_month = findName(kMonths, 1, [&](auto name) { return ascii::startsWithNoCase(name, *start); });
        }
        return within(m_month, 1, std::size(kMonths));
    }

    bool readYear() {
        if (!hasAny(Letter::Year, Letter::ShortYear)) return true;
        m_year = number(Letter::Year);
        if (const Number inCentury = m_year ? Number() : number(Letter::ShortYear)) {
            const int century = number(Letter::Century).value_or(*inCentury < kPivotYear ? 20 : 19);
            m_year = century * kYearsPerCentury + *inCentury;
        }
        return (m_day && m_month) || !hasAny(Letter::DayOfYear) || readDayOfYear();
    }

    bool readDayOfYear() {
        const Number ordinal = number(Letter::DayOfYear);
        if (!ordinal || !within(m_year, kFirstYear, kLastYear)) return false;
        const chrono::year year(*m_year);
        const chrono::year_month_day date = chrono::sys_days(year / chrono::January / 1) + chrono::days(*ordinal - 1);
        m_month = static_cast<unsigned>(date.month());
        m_day = static_cast<unsigned>(date.day());
        return date.year() == year;
    }

    bool readHour() {
        if (!hasAny(Letter::Hour, Letter::ClockHour)) return true;
        m_hour = number(Letter::Hour);
        if (const Number onClock = m_hour ? Number() : number(Letter::ClockHour)) {
            const std::string half = ascii::upper(text(Letter::HalfOfDay).value_or(""));
            const int sinceTwelve = *onClock == kHoursPerHalfDay ? 0 : *onClock;
            if (half == "AM") m_hour = sinceTwelve;
            if (half == "PM") m_hour = sinceTwelve + kHoursPerHalfDay;
        }
        return within(m_hour, 0, kMaxHour);
    }

    bool checkSixtieth(Letter letter) const { return !hasAny(letter) || within(number(letter), 0, kMaxMinuteOrSecond); }

    bool checkDate() {
        if (!m_day || !m_month || !m_year) return true;
        const chrono::year_month_day date = chrono::year(*m_year) / *m_month / *m_day;
        if (!within(m_year, kFirstYear, kLastYear) || !date.ok()) return false;
        m_date = date;
        return true;
    }

    Number weekday() const {
        if (m_date) return chrono::weekday(*m_date).c_encoding();
        if (const Number digit = number(Letter::Weekday)) return within(digit, 0, kDaysPerWeek - 1) ? digit : Number();
        if (const Text shortName = text(Letter::ShortWeekdayName)) return findShortName(kWeekdays, 0, *shortName);
        const std::string word = text(Letter::WeekdayName).value_or("");
        return findName(kWeekdays, 0, [&](auto name) { return ascii::startsWithNoCase(word, name); });
    }

    /// The number behind a field that the input lacks.
    Number computed(Letter letter) const {
        switch (letter) {
            case Letter::Year: return m_year;
            case Letter::ShortYear: return m_year ? Number(*m_year % kYearsPerCentury) : Number();
            case Letter::Century: return m_year ? Number(*m_year / kYearsPerCentury) : Number();
            case Letter::Month:
            case Letter::ShortMonthName:
            case Letter::MonthName: return m_month;
            case Letter::Day:
            case Letter::OrdinalDay: return m_day;
            case Letter::Hour: return m_hour.value_or(0);
            case Letter::ClockHour: return m_hour ? (*m_hour + kHoursPerHalfDay - 1) % kHoursPerHalfDay + 1 : 0;
            case Letter::HalfOfDay: return m_hour;
            case Letter::Minute:
            case Letter::Second:
            case Letter::Hundredths: return 0;
            case Letter::Weekday:
            case Letter::ShortWeekdayName:
            case Letter::WeekdayName: return weekday();
            case Letter::DayOfYear: return m_date ? Number(dayOfYear(*m_date)) : Number();
            case Letter::WeekOfYear: return m_date ? Number(isoWeek(*m_date)) : Number();
            case Letter::WeekOfMonth: return m_date ? Number(weekOfMonth(*m_date)) : Number();
        }
        return std::nullopt;
    }

    static std::string spell(Letter letter, int value) {
        switch (letter) {
            case Letter::ShortMonthName: return ascii::upper(kMonths[value - 1].substr(0, kShortNameLength));
            case Letter::MonthName: return std::string(kMonths[value - 1]);
            case Letter::OrdinalDay: return DateFormat::padded(Letter::Day, value) + ordinalSuffix(value);
            case Letter::HalfOfDay: return value < kHoursPerHalfDay ? "AM" : "PM";
            case Letter::ShortWeekdayName: return std::string(kWeekdays[value].substr(0, kShortNameLength));
            case Letter::WeekdayName: return std::string(kWeekdays[value]);
            default: return DateFormat::padded(letter, value);
        }
    }

    std::string_view m_text;
    const DateFormat& m_format;
    Number m_year;
    Number m_month;
    Number m_day;
    Number m_hour;
    std::optional<chrono::sys_days> m_date;  ///< when year, month and day are all known
};

/// Appends field after field for as long as they can be made and fit.
bool convert(std::string_view date, std::string_view inputFormat, std::string_view outputFormat, size_t maxLength,
             std::string& result) {
    const auto from = DateFormat::parse(inputFormat);
    const auto to = DateFormat::parse(outputFormat);
    if (!from || !to) return false;
    InputDate input(date, *from);
    if (!input.readParts()) return false;
    for (const DateFormat::Field& field : to->fields()) {
        const Text text = input.field(field.letter);
        if (!text || result.size() + text->size() + field.literalAfter.size() > maxLength) return false;
        result.append(*text).append(field.literalAfter);
    }
    return true;
}

}  // namespace

int convertDateText(const char* date, const char* inputFormat, const char* outputFormat, char* result, int resultSize) {
    if (!date || !inputFormat || !outputFormat || !result || resultSize <= 0) return 0;
    std::string text;
    const bool converted = convert(date, inputFormat, outputFormat, static_cast<size_t>(resultSize) - 1, text);
    *std::copy(text.begin(), text.end(), result) = '\0';
    return converted ? 1 : 0;
}

std::optional<std::string> convertDateText(std::string_view date, std::string_view inputFormat,
                                           std::string_view outputFormat) {
    std::string text;
    if (!convert(date, inputFormat, outputFormat, text.max_size(), text)) return std::nullopt;
    return text;
}
