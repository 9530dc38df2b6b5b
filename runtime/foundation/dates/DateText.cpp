/*
 * Prints a date record as text by walking a format's pattern, and looks up the month names,
 * abbreviations and ordinal suffixes in the text resources. formatDate makes a DatePrinter for one
 * call; its print method sends token codes to printToken and copies other characters as they are.
 * Time and week tokens are handled there, the rest in printDateToken. All of them add to one text
 * and share a flag that says whether a field was printed, which decides at the end if the text is
 * kept.
 */
#include "runtime/foundation/dates/DateText.h"

#include <algorithm>
#include <string>

#include "platform/Ascii.h"
#include "runtime/foundation/text/NumberText.h"

namespace pardo {
namespace {

// The texts of month or weekday n are those with these numbers plus n.
constexpr TextId kWeekdayAbbreviations{379};
constexpr TextId kMonthNames{720};
constexpr TextId kWeekdayNames{732};

// Unlike the names, this is a single text with the abbreviations side by side, three characters
// each.
constexpr TextId kMonthAbbreviations{702};
constexpr TextId kOrdinalSuffixes{720};
constexpr size_t kAbbreviationLength = 3;

bool isMonth(int month) {
    return month >= 1 && month <= kMonthsPerYear;
}

/// Prints one date, token by token.
class DatePrinter {
public:
    DatePrinter(const DateTime& date, const DateFormat& format) : m_date(date), m_format(format) {}

    CountedString print() {
        for (const char code : m_format.pattern()) {
            if (const auto token = dateTokenOf(code)) {
                printToken(*token);
            } else {
                m_text.appendChar(code);
            }
        }
        // Literal characters and the zeros of absent parts leave the flag down, so an hour and
        // minute format gives no text, not 00:00, for a record without a time.
        if (!m_printedField) m_text.clear();
        return m_text;
    }

private:
    void printToken(DateToken token) {
        using enum DateToken;
        switch (token) {
            case Hour24: return number(timeField(m_date.hasTime, m_date.hour), 2);
            // Hours 0 and 12 both print as 12, and 13 as (13 + 11) % 12 + 1 = 1.
            case Hour12: return number((timeField(m_date.hasTime, m_date.hour) + kNoon - 1) % kNoon + 1);
            case Minute: return number(timeField(m_date.hasTime, m_date.minute), 2);
            case Second: return number(timeField(m_date.hasSeconds, m_date.second), 2);
            case Hundredths: return number(timeField(m_date.hasHundredths, m_date.hundredths), 2);
            case AmPm:
                return m_text.append(resourceText(timeField(m_date.hasTime, m_date.hour) < kNoon ? kAmText : kPmText));
            case WeekOfYear: return week(kWeekOfYearPrefix, &weekOfYear, 2);
            case WeekOfMonth: return week(kWeekOfMonthPrefix, &weekOfMonth, 1);
            default: break;
        }
        if (!m_date.hasDate) return number(0, token == MonthAbbreviation || token == MonthName ? 3 : 2);
        m_printedField = true;
        printDateToken(token);
    }

    void printDateToken(DateToken token) {
        using enum DateToken;
        switch (token) {
            case ShortYear: return number(m_date.year % kYearsPerCentury, 2);
            case Year: return number(m_date.year);
            case Century: return number(m_date.year / kYearsPerCentury, 2);
            case Month: return number(m_date.month, 2);
            case MonthAbbreviation: return m_text.append(monthAbbreviation(m_date.month));
            case MonthName: return m_text.append(monthName(m_date.month));
            // The day is padded only beside a Month token: 5 prints as 05 there and as 5
            // elsewhere.
            case Day: return number(m_date.day, m_format.has(Month) ? 2 : 1);
            case OrdinalDay: number(m_date.day); return m_text.append(ordinalSuffix(m_date.day));
            case WeekdayNumber: return number(weekday(m_date));
            case WeekdayName: return m_text.append(resourceText(kWeekdayNames + weekday(m_date)));
            case WeekdayAbbreviation: return m_text.append(resourceText(kWeekdayAbbreviations + weekday(m_date)));
            default: return number(hasWholeDate() ? dayOfYear(m_date) : 0, 3);
        }
    }

    int timeField(bool present, int value) {
        m_printedField |= present;
        return present ? value : 0;
    }

    bool hasWholeDate() const { return m_date.year != 0 && m_date.month != 0 && m_date.day != 0; }

    void week(std::string_view prefix, int (*weekOf)(const DateTime&), int width) {
        m_printedField = true;
        m_text.append(prefix);
        if (hasWholeDate()) return number(weekOf(m_date), width);
        m_text.resize(m_text.length() + width, '?');
    }

    void number(int value, int width = 1) {
        const CountedString digits = intToText(value);
        // Fills on the left, so 7 in width 2 gives 07; a number longer than the width is kept
        // whole.
        m_text.resize(m_text.length() + std::max(width - digits.length(), 0), '0');
        m_text.append(digits);
    }

    const DateTime& m_date;
    const DateFormat& m_format;
    CountedString m_text;
    bool m_printedField = false;
};

}  // namespace

CountedString formatDate(const DateTime& date, const DateFormat& format) {
    return DatePrinter(date, format).print();
}

std::string_view monthName(int month) {
    return isMonth(month) ? resourceText(kMonthNames + month) : std::string_view();
}

std::string_view monthAbbreviation(int month) {
    const std::string_view all = resourceText(kMonthAbbreviations);
    // A text too short to hold the month gives an empty result, not a cut one.
    if (!isMonth(month) || month * kAbbreviationLength > all.size()) return {};
    return all.substr((month - 1) * kAbbreviationLength, kAbbreviationLength);
}

// The table begins with the default suffix, then has entries of a dollar sign, a day and its
// suffix. In th$1st$2nd, day 2 finds its key at 6 and reads nd from 8; day 4 finds none, keeps
// start at 0 and gets th.
std::string_view ordinalSuffix(int day) {
    const std::string_view table = resourceText(kOrdinalSuffixes);
    const std::string key = "$" + std::to_string(day);
    size_t start = 0;
    for (size_t at = 0; (at = table.find(key, at)) != std::string_view::npos;) {
        at += key.size();
        // A digit behind the key belongs to a longer day, as when $1 is found in $11, so the
        // search goes on.
        if (at < table.size() && platform::ascii::isDigit(table[at])) continue;
        start = at;
        break;
    }
    return table.substr(start, table.find('$', start) - start);
}

}  // namespace pardo
