/*
 * Reads dates and times from text field by field and writes them back with padded fields. The
 * parsers start from a zeroed SQL_TIMESTAMP_STRUCT and let one FieldReader move through the text,
 * so the order of its calls is the order of the fields. Fields that the text leaves out stay 0.
 */
#include "dbi/odbc/values/DateTimeText.h"

#include <array>
#include <cstddef>
#include <cstdlib>

#include "platform/Ascii.h"

namespace dqodbc {
namespace {

constexpr unsigned kDecimalBase = 10;
constexpr size_t kYearDigits = 4;
constexpr size_t kFieldDigits = 2;
constexpr size_t kFractionDigits = 9;
constexpr size_t kDigitsPerStep = 3;  ///< from nanoseconds to microseconds, and on to milliseconds
constexpr unsigned kStep = 1000;

constexpr unsigned kLastYear = 9999;
constexpr unsigned kLastMonth = 12;
constexpr unsigned kLastDay = 31;
// Admits 24 as an hour; minutes and seconds are not compared with it.
constexpr unsigned kLastHour = 24;
constexpr unsigned kLastMinute = 59;
constexpr unsigned kLastLeapSecond = 61;

/// Reads numbers of fixed length from left to right, each with the one separator behind it.
class FieldReader {
public:
    // Keeps only a view, so the text must outlive the reader.
    explicit FieldReader(std::string_view text) : m_rest(platform::ascii::trim(text)) {}

    bool atEnd() const { return m_rest.empty(); }

    template <typename Field>
    bool read(Field& field, size_t digits, unsigned lowest, unsigned highest) {
        unsigned value = 0;
        // The number of digits must match exactly: a year of "24" or "02024" fails. On failure the
        // field keeps its value.
        if (takeDigits(value) != digits || value < lowest || value > highest) return false;
        field = static_cast<Field>(value);
        // The separator is remembered, as readTime() has to tell a sign of a time zone from the
        // start of the next field.
        if (!atEnd()) m_separator = take();
        return true;
    }

    bool readDate(SQL_TIMESTAMP_STRUCT& value) {
        return read(value.year, kYearDigits, 0, kLastYear) && read(value.month, kFieldDigits, 1, kLastMonth) &&
               read(value.day, kFieldDigits, 1, kLastDay);
    }

    /// A time reaches to the end of the text.
    bool readTime(SQL_TIMESTAMP_STRUCT& value) {
        if (!read(value.hour, kFieldDigits, 0, kLastHour) || !read(value.minute, kFieldDigits, 0, kLastMinute)) {
            return false;
        }
        // The seconds are optional, but a sign after the minutes means a time zone, for which the
        // structure has no field. Thus "10:20" is read and "10:20+02" refused.
        if (!atEnd() && (startsTimeZone() || !read(value.second, kFieldDigits, 0, kLastLeapSecond))) return false;
        return atEnd() || (!startsTimeZone() && readFraction(value.fraction));
    }

private:
    bool startsTimeZone() const { return m_separator == '+' || m_separator == '-'; }

    bool readFraction(SQLUINTEGER& nanoseconds) {
        // Scales the digits up to nanoseconds: ".5" is read as 5 and multiplied by ten eight
        // times, to 500000000. The target must be 0 beforehand, because takeDigits() adds to what
        // it holds.
        for (size_t digits = takeDigits(nanoseconds); digits < kFractionDigits; ++digits) nanoseconds *= kDecimalBase;
        // A tenth digit is left over and makes the text invalid; it is not rounded away.
        return atEnd();
    }

    size_t takeDigits(unsigned& value) {
        size_t digits = 0;
        // Stopping after nine digits keeps the value within 32 bits.
        for (; digits < kFractionDigits && !atEnd() && platform::ascii::isDigit(m_rest.front()); ++digits) {
            value = value * kDecimalBase + static_cast<unsigned>(take() - '0');
        }
        return digits;
    }

    // The rest must not be empty; callers check atEnd() first.
    char take() {
        const char first = m_rest.front();
        m_rest.remove_prefix(1);
        return first;
    }

    std::string_view m_rest;
    char m_separator = 0;
};

void appendPadded(unsigned value, size_t digits, std::string& out) {
    // Ten places hold the largest 32-bit number, 4294967295. They are filled from the back, as the
    // last digit is found first.
    std::array<char, kFractionDigits + 1> buffer;
    size_t start = buffer.size();
    // Pads but never cuts: 7 with two digits gives "07", and 123 stays "123".
    for (; value != 0 || buffer.size() - start < digits; value /= kDecimalBase) {
        buffer[--start] = static_cast<char>('0' + value % kDecimalBase);
    }
    out.append(buffer.data() + start, buffer.size() - start);
}

void appendField(char separator, unsigned value, std::string& out) {
    out += separator;
    appendPadded(value, kFieldDigits, out);
}

}  // namespace

std::optional<SQL_TIMESTAMP_STRUCT> textToTimestamp(std::string_view text) {
    SQL_TIMESTAMP_STRUCT value{};
    FieldReader reader(text);
    if (!reader.readDate(value) || !(reader.atEnd() || reader.readTime(value))) return std::nullopt;
    return value;
}

std::optional<SQL_TIMESTAMP_STRUCT> textToTime(std::string_view text) {
    SQL_TIMESTAMP_STRUCT value{};
    if (!FieldReader(text).readTime(value)) return std::nullopt;
    return value;
}

void dateToText(const SQL_DATE_STRUCT& date, std::string& out) {
    const bool negative = date.year < 0;
    if (negative) out += '-';
    // The minus sign takes one of the four places, so the year -44 becomes "-044".
    appendPadded(static_cast<unsigned>(std::abs(date.year)), negative ? kYearDigits - 1 : kYearDigits, out);
    appendField('-', date.month, out);
    appendField('-', date.day, out);
}

void timeToText(const SQL_TIME_STRUCT& time, std::string& out) {
    appendPadded(time.hour, kFieldDigits, out);
    appendField(':', time.minute, out);
    appendField(':', time.second, out);
}

void timestampToText(const SQL_TIMESTAMP_STRUCT& timestamp, std::string& out) {
    dateToText({timestamp.year, timestamp.month, timestamp.day}, out);
    out += ' ';
    timeToText({timestamp.hour, timestamp.minute, timestamp.second}, out);
    out += '.';
    unsigned fraction = timestamp.fraction;
    size_t digits = kFractionDigits;
    // Drops zeros in groups of three, down to three digits: 120000000 ends as "120", 123456000 as
    // "123456", and 0 as "000".
    for (; digits > kDigitsPerStep && fraction % kStep == 0; digits -= kDigitsPerStep) fraction /= kStep;
    appendPadded(fraction, digits, out);
}

}  // namespace dqodbc
