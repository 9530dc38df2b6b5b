#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kes {

/// The letters of a date format, each standing for one field.
enum class DateLetter : char {
    ShortYear = 'Y',
    Year = 'y',
    Century = 'C',
    Month = 'M',
    ShortMonthName = 'm',
    MonthName = 'n',
    Day = 'D',
    OrdinalDay = 'd',
    Hour = 'H',
    ClockHour = 'h',
    Minute = 'N',
    Second = 'S',
    Hundredths = 's',
    HalfOfDay = 'A',
    Weekday = 'W',
    ShortWeekdayName = 'V',
    WeekdayName = 'w',
    DayOfYear = 'E',
    WeekOfYear = 'G',
    WeekOfMonth = 'F',
};

/// A date format taken apart into its fields and the literal text around them. It points into the
/// format text. For convertDateText only.
class DateFormat {
public:
    struct Field {
        DateLetter letter;
        std::string_view literalBefore;
        std::string_view literalAfter;
    };

    /// Nothing for a format that is too long.
    static std::optional<DateFormat> parse(std::string_view format);

    const std::vector<Field>& fields() const noexcept { return m_fields; }
    bool has(DateLetter letter) const;

    /// The text of the first field with this letter in `date`, a number padded to its width. Nothing
    /// when the format lacks it, or when it or a field before it cannot be read.
    std::optional<std::string> read(std::string_view date, DateLetter letter) const;

    /// A number as the field of this letter shows it.
    static std::string padded(DateLetter letter, int value);

private:
    std::vector<Field> m_fields;
};

}  // namespace kes
