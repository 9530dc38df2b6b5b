/*
 * Reads typed text as a date in two stages. First scan() collects numbers and words without
 * judging their order; then DateParser walks the tokens of the format and gives their fields the
 * first unused numbers that fit. After that parse() applies a day of the year, fills gaps from the
 * clock and rejects text whose numbers do not work out. The steps share the field values, where 0
 * and kMissing mean different things, so their order matters.
 */
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/Ascii.h"
#include "runtime/foundation/dates/DateText.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/NumberText.h"

namespace pardo {
namespace {

using platform::ascii::isDigit;

/// One or two digits of the text.
struct TypedNumber {
    int value = 0;
    // Set when the run of digits went on after this pair.
    bool joinedToNext = false;
    bool used = false;
};

/// What a text holds, before anything is known about the order of its numbers.
struct TypedDate {
    static constexpr size_t kMaxNumbers = 10;

    std::vector<TypedNumber> numbers;
    int month = 0;  ///< From a word.
    int dayOfYear = 0;
    bool am = false;
    bool pm = false;
};

template <class Predicate>
std::string_view takeWhile(std::string_view& text, Predicate matches) {
    const std::string_view taken = text.substr(0, std::find_if_not(text.begin(), text.end(), matches) - text.begin());
    text.remove_prefix(taken.size());
    return taken;
}

void noteDigits(std::string_view digits, const DateFormat& format, TypedDate& typed) {
    constexpr size_t kDayOfYearDigits = 3;
    if (digits.size() == kDayOfYearDigits && format.has(DateToken::DayOfYear)) {
        typed.dayOfYear = *textToInt(digits);
        return;
    }
    // Runs are cut into pairs from the left: 2024 becomes 20, joined to the next, and 24; 199
    // becomes 19 and 9.
    for (size_t at = 0; at < digits.size() && typed.numbers.size() < TypedDate::kMaxNumbers; at += 2)
        typed.numbers.push_back({*textToInt(digits.substr(at, 2)), at + 2 < digits.size()});
}

void noteWord(std::string_view word, TypedDate& typed) {
    // The first month word in the text wins; later ones are ignored.
    for (int month = 1; month <= kMonthsPerYear && typed.month == 0; ++month) {
        if (sameText(word, monthAbbreviation(month), true) || sameText(word, monthName(month), true))
            typed.month = month;
    }
    typed.am |= sameText(word, resourceText(kAmText), true);
    typed.pm |= sameText(word, resourceText(kPmText), true);
}

/// A week says nothing that the other fields do not.
bool skipWeek(std::string_view& text, std::string_view prefix) {
    if (!platform::ascii::startsWithNoCase(text, prefix)) return false;
    text.remove_prefix(prefix.size());
    takeWhile(text, isDigit);
    return true;
}

TypedDate scan(std::string_view text, const DateFormat& format) {
    TypedDate typed;
    while (!text.empty()) {
        // Weeks must be tried before digits and words, or the number of the week would be shared
        // out among the fields.
        if (format.has(DateToken::WeekOfYear) && skipWeek(text, kWeekOfYearPrefix)) continue;
        if (format.has(DateToken::WeekOfMonth) && skipWeek(text, kWeekOfMonthPrefix)) continue;
        if (isDigit(text.front())) {
            noteDigits(takeWhile(text, isDigit), format, typed);
        } else if (isAlphaChar(text.front())) {
            noteWord(takeWhile(text, isAlphaChar), typed);
        } else {
            text.remove_prefix(1);
        }
    }
    return typed;
}

/// A token that takes a number from the text, and the numbers that it accepts.
struct NumberToken {
    DateToken token;
    DateField field;
    int lowest;
    int highest;
};

// Years are listed as 0 to 99 because numbers come in pairs; readYear() joins two pairs into a
// four-digit year. The 12-hour token also accepts hours up to 23.
constexpr NumberToken kNumberTokens[] = {
    {DateToken::ShortYear, DateField::Year, 0, 99},
    {DateToken::Year, DateField::Year, 0, 99},
    {DateToken::Century, DateField::Year, 0, 99},
    {DateToken::Month, DateField::Month, 1, 12},
    {DateToken::MonthAbbreviation, DateField::Month, 1, 12},
    {DateToken::MonthName, DateField::Month, 1, 12},
    {DateToken::Day, DateField::Day, 1, 31},
    {DateToken::OrdinalDay, DateField::Day, 1, 31},
    {DateToken::Hour24, DateField::Hour, 0, 23},
    {DateToken::Hour12, DateField::Hour, 0, 23},
    {DateToken::Minute, DateField::Minute, 0, 59},
    {DateToken::Second, DateField::Second, 0, 59},
    {DateToken::Hundredths, DateField::Hundredths, 0, 99},
};

/// Shares out what was typed among the fields of a format and fills in the rest.
class DateParser {
public:
    DateParser(std::string_view text, uint8_t formatNumber, const DateFormat& format)
        : m_format(format), m_formatNumber(formatNumber), m_textLength(text.size()), m_typed(scan(text, format)) {}

    std::optional<DateTime> parse() {
        for (const char code : m_format.pattern()) {
            const auto token = std::ranges::find(kNumberTokens, static_cast<DateToken>(code), &NumberToken::token);
            if (token != std::end(kNumberTokens)) readField(*token);
        }
        if (!applyDayOfYear()) return std::nullopt;
        if (m_format.has(DateToken::DayOfYear) || m_format.has(DateToken::WeekOfYear) ||
            m_format.has(DateToken::WeekOfMonth))
            fillZerosFromClock();
        // completeDate() must come last: it replaces the kMissing values that hasStrayNumber()
        // counts.
        if (m_read.bits == 0 || hasStrayNumber() || cutsDigitRun() || (hasDate() && !completeDate()))
            return std::nullopt;
        return result();
    }

private:
    using enum DateField;

    /// A field that the format has but the text lacks. One that the format lacks stays 0.
    static constexpr int kMissing = -1;

    int& valueOf(DateField field) { return m_fields[static_cast<size_t>(field)]; }
    bool shows(DateField field) const { return m_format.fields().has(field); }
    bool hasDate() const { return m_read.has(Year) || m_read.has(Month) || m_read.has(Day); }

    void set(DateField field, int value) {
        valueOf(field) = value;
        m_read = m_read | DateFields::of(field);
    }

    void readField(const NumberToken& token) {
        if (m_read.has(token.field)) return;
        if (token.field == Month && m_typed.month != 0) return set(Month, m_typed.month);
        valueOf(token.field) = kMissing;
        // With the year first in the format, "4 5" must leave both numbers to month and day. The
        // year gets one only if there are more numbers than those two need.
        if (token.field == Year && !hasNumberForYear()) return;

        // A number out of range is passed over, not refused. In the order month, day, year, "25 12
        // 99" gives month 12, then day 25, then year 99.
        const auto number = std::ranges::find_if(m_typed.numbers, [&](const TypedNumber& candidate) {
            return !candidate.used && candidate.value >= token.lowest && candidate.value <= token.highest;
        });
        if (number == m_typed.numbers.end()) return;
        number->used = true;
        set(token.field, token.field == Year ? readYear(number) : number->value);
    }

    bool hasNumberForYear() const {
        if (m_typed.dayOfYear != 0) return true;
        return std::ssize(m_typed.numbers) > shows(Day) + (shows(Month) && m_typed.month == 0);
    }

    /// Digits typed without separators, such as 070499, have a two-digit year even though more digits follow it.
    bool isRunTogether() const {
        // In the order year, month, day, 990407 must give year 99 and not 9904. Four characters
        // are a whole year only when the format shows neither day nor month.
        return (m_textLength == 6 && shows(Day) && shows(Month)) || (m_textLength == 4 && (shows(Day) || shows(Month)));
    }

    int readYear(std::vector<TypedNumber>::iterator number) {
        // A run cut off at kMaxNumbers can end in a joined number with nothing after it, hence the
        // check for the end.
        if (const auto next = number + 1; number->joinedToNext && next != m_typed.numbers.end() && !isRunTogether()) {
            next->used = true;
            return number->value * kYearsPerCentury + next->value;
        }
        const int base = centuryBaseOf(m_formatNumber, m_format);
        // With base 1980, 99 gives 1999, while 05 gives 1905, which is before the base and so
        // becomes 2005.
        const int year = base - base % kYearsPerCentury + number->value;
        return year < base ? year + kYearsPerCentury : year;
    }

    bool applyDayOfYear() {
        // A month and day that were both read take precedence over the day of the year.
        if (m_typed.dayOfYear == 0 || (valueOf(Month) > 0 && valueOf(Day) > 0)) return true;
        const auto date =
            monthDayFromDayOfYear(valueOf(Year) > 0 ? valueOf(Year) : localDateTime().year, m_typed.dayOfYear);
        if (!date) return false;
        set(Year, date->year);
        set(Month, date->month);
        set(Day, date->day);
        return true;
    }

    void fillZerosFromClock() {
        const DateTime now = localDateTime();
        // The order must follow DateField, whose values index the array.
        const Fields clock = {now.hundredths, now.second, now.minute, now.hour, now.day, now.month, now.year};
        for (size_t i = 0; i < m_fields.size(); ++i) {
            // Fields at kMissing are passed over here; completeDate() deals with those of the
            // date.
            if (m_fields[i] == 0 && !m_read.has(static_cast<DateField>(i))) m_fields[i] = clock[i];
        }
    }

    bool hasStrayNumber() const {
        // Spare numbers are refused only while a field still lacks one. In the order day, month,
        // year, "5 40" fails because 40 fits no month, but "5 4 1999 7" passes and the 7 is
        // ignored.
        return std::ranges::count(m_fields, kMissing) != 0 && !std::ranges::all_of(m_typed.numbers, &TypedNumber::used);
    }

    /// Digits that run on past the number a field took, as the fifth of a year 10000, belong to it: a field never
    /// takes part of a run and leaves the rest.
    bool cutsDigitRun() const {
        for (size_t at = 1; at < m_typed.numbers.size(); ++at) {
            // The year takes 10 and 00 from 10000; the second pair is joined to an unused 0, so
            // the text is refused.
            const TypedNumber& before = m_typed.numbers[at - 1];
            if (before.joinedToNext && before.used && !m_typed.numbers[at].used) return true;
        }
        return false;
    }

    bool completeDate() {
        int& year = valueOf(Year);
        int& month = valueOf(Month);
        int& day = valueOf(Day);
        if (day == 0) day = 1;
        if (month == 0) month = 1;
        // A lone number is the day, whichever field took it.
        if (day == kMissing && month == kMissing) {
            day = std::exchange(year, kMissing) % kYearsPerCentury;
        } else if (day == kMissing && m_typed.month == 0) {
            // In the order month, day, year, a lone 5 was read as the month; it becomes the day,
            // and the current month and year are used. A month typed as a word stays the month, so
            // without a day the text fails.
            day = std::exchange(month, kMissing);
        }
        if (year <= 0) year = localDateTime().year;
        if (month == kMissing) month = localDateTime().month;
        // Checked once month and year are settled, since the length of February depends on the
        // year. 31 April is refused.
        return day >= 1 && day <= daysInMonth(year, month);
    }

    int hourOfDay() {
        // An hour that was not typed counts as 0. Then 12 am becomes 0, 12 pm stays 12 and 3 pm
        // becomes 15, while 15 pm stays 15.
        const int hour = std::max(valueOf(Hour), 0);
        if (m_typed.am && hour >= kNoon) return hour - kNoon;
        return m_typed.pm && hour < kNoon ? hour + kNoon : hour;
    }

    DateTime result() {
        DateTime date;
        if (hasDate()) date = date.withDate(valueOf(Year), valueOf(Month), valueOf(Day));
        if (m_read.has(Hour) || m_read.has(Minute)) date = date.withTime(hourOfDay(), std::max(valueOf(Minute), 0));
        if (m_read.has(Second)) date = date.withSecond(valueOf(Second));
        if (m_read.has(Hundredths)) date = date.withHundredths(valueOf(Hundredths));
        return date;
    }

    using Fields = std::array<int, static_cast<size_t>(Year) + 1>;

    // Held by reference, so the format must outlive the parser.
    const DateFormat& m_format;
    uint8_t m_formatNumber;
    size_t m_textLength;
    TypedDate m_typed;
    Fields m_fields{};
    // Marks fields set from the text or from a day of the year. Values filled in by default or
    // from the clock are not marked.
    DateFields m_read;
};

}  // namespace

std::optional<DateTime> parseDateText(std::string_view text, uint8_t formatNumber, const DateFormat& format) {
    // Blank text is a valid empty date, which callers can tell from the empty optional of a failed
    // parse.
    if (withoutSpaces(text, true, true).empty()) return DateTime();
    return DateParser(text, formatNumber, format).parse();
}

}  // namespace pardo
