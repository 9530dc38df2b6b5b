#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/foundation/dates/DateTime.h"
#include "runtime/foundation/text/CountedString.h"

namespace pardo {

/// The fields of a date, smallest first.
enum class DateField : uint8_t { Hundredths, Second, Minute, Hour, Day, Month, Year };

/// The fields that a format shows; bit n stands for DateField n.
struct DateFields {
    uint8_t bits = 0;

    static constexpr DateFields of(DateField field) { return {static_cast<uint8_t>(1 << static_cast<int>(field))}; }
    constexpr bool has(DateField field) const { return (bits & of(field).bits) != 0; }
    constexpr DateFields operator|(DateFields other) const { return {static_cast<uint8_t>(bits | other.bits)}; }
};

/// The byte that stands for each token in a coded format. The text of token n is resource text 16000 + n.
enum class DateToken : char {
    ShortYear = 1,
    Year,
    Century,
    Month,
    MonthAbbreviation,
    MonthName,
    Day,
    OrdinalDay,
    WeekdayNumber,
    WeekdayName,
    Hour24,
    Hour12,
    Minute,
    Second,
    Hundredths,
    AmPm,
    WeekdayAbbreviation,
    DayOfYear,
    WeekOfYear,
    WeekOfMonth,
};

/// The token that a byte of a coded format stands for; nothing for literal text.
constexpr std::optional<DateToken> dateTokenOf(char code) {
    const auto token = static_cast<DateToken>(code);
    return token >= DateToken::ShortYear && token <= DateToken::WeekOfMonth ? std::optional(token) : std::nullopt;
}

/// A date display format in its coded form: the text with one byte for each token, then the byte of its DateFields
/// and the byte 1. It decides how a date prints, how typed text is read, and the unit of a date as a number.
class DateFormat {
public:
    static constexpr int kMaxTextLength = 80;

    /// The empty format, which shows no field.
    DateFormat();
    /// Takes a format as the user writes it, or one that is coded already.
    explicit DateFormat(std::string_view text);

    std::string_view coded() const { return m_coded; }
    /// The format as the user writes it.
    CountedString text() const;
    /// The tokens and literal text that print.
    std::string_view pattern() const;
    bool has(DateToken token) const;
    /// A format may end in a four-digit year, which does not print: the base for reading two-digit years.
    std::optional<int> centuryBase() const;

    DateFields fields() const { return {static_cast<uint8_t>(coded()[coded().size() - kTrailerLength])}; }
    void setFields(DateFields fields);

private:
    static constexpr size_t kTrailerLength = 2;

    std::string_view body() const { return coded().substr(0, coded().size() - kTrailerLength); }

    CountedString m_coded;
};

/// Codes a format in place or, with `decode`, turns a coded one back into text.
void codeDateFormat(CountedString& format, bool decode);

/// The subtype of a date is a format number. Its low three bits are one of these; with DateAndTime and its
/// like, the bits above them name an entry of the library's table of formats.
namespace date_format {
constexpr uint8_t kFrom1900 = 0;
constexpr uint8_t kFrom1980 = 1;
constexpr uint8_t kFrom2000 = 2;
constexpr uint8_t kDateAndTime = 4;
constexpr uint8_t kTime = 6;
}  // namespace date_format

DateFormat dateFormatOfNumber(uint8_t number);
/// The same as dateFormatOfNumber(number).fields(), without copying a built-in format.
DateFields dateFieldsOfNumber(uint8_t number);
/// The first of the hundred years that a two-digit year can stand for.
int centuryBaseOf(uint8_t number, const DateFormat& format);

/// Whether the user's locale writes the month before the day.
bool shortDateMonthFirst();

}  // namespace pardo
