/*
 * Converts between a Value and the fixed-width bytes of a stored field, with the StorageCode
 * choosing the form. Writing asks the value for the kind of content that the form holds, clamps
 * what could leave the range and stores the result. Reading begins in the inline readFixedField,
 * which settles the common codes and passes the others to readRareFixedField; what that does not
 * name goes on to readOldNumber. Field offsets and number offsets are shared by both directions,
 * so a change to one side needs the same change on the other.
 */
#include "runtime/foundation/values/FixedField.h"

#include <algorithm>
#include <cmath>

#include "runtime/foundation/items/ItemRef.h"

namespace pardo {
namespace {

constexpr int kHundredthsDecimals = 2;

// The old number forms add an offset, so that they are never negative and order as unsigned bytes.
constexpr int64_t kDecimalOffset = 99'999'999'999;
// Added to a clamped number it gives 0 to 1,999,999,998, which still fits a signed 32-bit word.
constexpr int32_t kIntegerOffset = 999'999'999;
constexpr int kBitsPerDigit = 4;

// The old dates are a word with the years since a base, the month and the day.
constexpr int kOldMonthFactor = 32;
// The day takes the low 5 bits, the month the next 4 and the year the rest. 7 March 1985 counted
// from 1980 is 5 * 512 + 3 * 32 + 7 = 2663.
constexpr int kOldYearFactor = 512;

// The year fills bytes 0 and 1, which is why the month starts at 2; the hundredths are then byte
// 7, the last of eight.
enum DateTimeOffset { Year = 0, Month = 2, Day, Hour, Minute, Second, Hundredths };

int oldBaseYear(StorageCode code) {
    return code == StorageCode::OldDate1900 ? 1900 : 1980;
}

// The code itself carries the decimals: 42 is OldDecimal with 2, 63 is OldInteger with 3. Only
// codes from OldDecimal on give a meaningful count.
int decimalsOf(StorageCode code) {
    const StorageCode first = code < StorageCode::OldInteger ? StorageCode::OldDecimal : StorageCode::OldInteger;
    return static_cast<int>(code) - static_cast<int>(first);
}

// The year offset is 1 in a DateTime, whose reader takes year 0 as absent, and 0 in a Date, whose
// reader tests the month instead.
void writeDate(const DateTime& date, int yearOffset, MutableBytes field) {
    storeBig<int16_t>(field, Year, static_cast<int16_t>(date.year + yearOffset));
    field[Month] = date.month;
    field[Day] = date.day;
}

// Only the hour is shifted by 1, since it alone marks presence; the minute is stored as it is.
// 14:05 becomes 15, 5, and a missing time becomes 1, 0, which is midnight.
void writeTime(const DateTime& date, MutableBytes field) {
    field[0] = date.hasTime ? date.hour + 1 : 1;
    field[1] = date.hasTime ? date.minute : 0;
}

/// Each part is stored as its value plus 1, 0 meaning absent. From the first part that is present, all are.
void writeDateTime(const DateTime& date, MutableBytes field) {
    // Once set, this stays set, so every later part is written even if the date lacks it. A date
    // alone gets 1, 0, 1, 1 behind it and reads back with a time of midnight. Parts before the
    // first present one are not touched and rely on the field being zeroed.
    bool present = date.hasDate;
    if (present) writeDate(date, 1, field);
    if (present |= date.hasTime; present) writeTime(date, field.subspan(Hour));
    if (present |= date.hasSeconds; present) field[Second] = date.hasSeconds ? date.second + 1 : 1;
    if (present |= date.hasHundredths; present) field[Hundredths] = date.hasHundredths ? date.hundredths + 1 : 1;
}

DateTime readTime(DateTime date, Bytes field) {
    return field[0] == 0 ? date : date.withTime(field[0] - 1, field[1]);
}

DateTime readDateTime(Bytes field) {
    DateTime date;
    if (const int year = loadBig<int16_t>(field, Year)) date = date.withDate(year - 1, field[Month], field[Day]);
    date = readTime(date, field.subspan(Hour));
    if (field[Second] != 0) date = date.withSecond(field[Second] - 1);
    return field[Hundredths] != 0 ? date.withHundredths(field[Hundredths] - 1) : date;
}

// A date that is missing or before the base year becomes 0, the empty word. One more than 99 years
// after the base becomes 31 December of the 99th year: 99 * 512 + 12 * 32 + 31 = 51103.
uint16_t oldDateWord(DateTime date, int baseYear) {
    constexpr DateTime kLatest = DateTime::ofDate(99, 12, 31);
    if (!date.hasDate || date.year < baseYear) return 0;
    date = date.year - baseYear > kLatest.year ? kLatest : date.withDate(date.year - baseYear, date.month, date.day);
    return static_cast<uint16_t>(date.year * kOldYearFactor + date.month * kOldMonthFactor + date.day);
}

// Month 0 marks an empty date. 2663 with base 1980 gives month 103 / 32 = 3, day 7 and year 1980 +
// 5.
DateTime oldDateOf(uint16_t word, int baseYear) {
    const int month = word % kOldYearFactor / kOldMonthFactor;
    return month == 0 ? DateTime() : DateTime::ofDate(baseYear + word / kOldYearFactor, month, word % kOldMonthFactor);
}

// Clamping comes before rounding, so that the sum is 0 to 199,999,999,998 and fits the twelve
// digits of six bytes; NaN counts as 0. The digits are filled in from the back, two to a byte. A
// scaled 1234 becomes 100,000,001,233, stored as the hex bytes 10 00 00 00 12 33.
void writePackedDigits(double scaled, MutableBytes field) {
    const double limit = kDecimalOffset;
    int64_t rest = std::llround(std::clamp(std::isnan(scaled) ? 0 : scaled, -limit, limit) + limit);
    for (size_t i = field.size(); i-- > 0; rest /= 100)
        field[i] = static_cast<uint8_t>(rest / 10 % 10 << kBitsPerDigit | rest % 10);
}

// The offset is taken off after all digits are joined, so a field of zero bytes is the lowest
// number, -99,999,999,999, and not 0.
int64_t readPackedDigits(Bytes field) {
    int64_t number = 0;
    for (const uint8_t pair : field) number = number * 100 + (pair >> kBitsPerDigit) * 10 + pair % (1 << kBitsPerDigit);
    return number - kDecimalOffset;
}

void writeOldNumber(StorageCode code, double number, MutableBytes field) {
    const double scaled = scaleByPowerOfTen(number, decimalsOf(code), 0);
    if (code < StorageCode::OldInteger) return writePackedDigits(scaled, field);
    // The clamp keeps the sum from going below 0 or past 32 bits. 1.5 with one decimal is scaled
    // to 15 and stored as 1,000,000,014.
    storeBig<int32_t>(field, 0, std::clamp(roundToInt32(scaled), -kIntegerOffset, kIntegerOffset) + kIntegerOffset);
}

void readOldNumber(StorageCode code, Bytes field, Value& value) {
    // The difference is taken in 64 bits because a negative word less the offset can leave the
    // 32-bit range.
    const int64_t scaled =
        code < StorageCode::OldInteger ? readPackedDigits(field) : int64_t{loadBig<int32_t>(field)} - kIntegerOffset;
    // Only OldInteger without decimals gives an integer. OldDecimal without decimals still gives a
    // number, in agreement with dataTypeOfStorageCode().
    if (code == StorageCode::OldInteger) return value.setInt(roundToInt32(static_cast<double>(scaled)));
    const int decimals = decimalsOf(code);
    value.setNumber(scaleByPowerOfTen(static_cast<double>(scaled), 0, decimals), static_cast<uint8_t>(decimals));
}

void writeShortReference(const Value& value, MutableBytes field) {
    const ItemRef reference = value.toItemRef({});
    field[0] = static_cast<uint8_t>(reference.groupCode());
    field[1] = static_cast<uint8_t>(reference.itemNumber());
}

void writeDateField(StorageCode code, const Value& value, MutableBytes field) {
    // Absent parts are skipped below and must read as 0, so whatever the field held before has to
    // go first.
    zeroBytes(field);
    if (code == StorageCode::Date) return writeDate(value.getDate(date_format::kFrom1980), 0, field);
    if (code == StorageCode::DateTime) return writeDateTime(value.getDate(date_format::kDateAndTime), field);
    if (code == StorageCode::Time) {
        // writeTime() would turn a missing time into midnight, so the field is left zero instead.
        if (const DateTime time = value.getDate(date_format::kTime); time.hasTime) writeTime(time, field);
        return;
    }
    const uint8_t format = code == StorageCode::OldDate1900 ? date_format::kFrom1900 : date_format::kFrom1980;
    // This word is little-endian, unlike the years of the other date forms.
    storeLittle<uint16_t>(field, 0, oldDateWord(value.getDate(format), oldBaseYear(code)));
}

}  // namespace

// The field must have the width that storageCodeWidth() gives. Codes of variable length must not
// come here, since the default treats each code not listed as an old number.
void writeFixedField(StorageCode code, const Value& value, MutableBytes field) {
    switch (code) {
        case StorageCode::Double: return storeLittle<double>(field, 0, value.getNumber());
        case StorageCode::Int32:
        case StorageCode::Sequence: return storeBig<int32_t>(field, 0, value.getInt());
        case StorageCode::Hundredths:
            return storeBig<int32_t>(field, 0,
                                     roundToInt32(scaleByPowerOfTen(value.getNumber(), kHundredthsDecimals, 0)));
        case StorageCode::Byte: return storeBig<uint8_t>(field, 0, std::clamp(value.getInt(), 0, UINT8_MAX));
        case StorageCode::Int16:
        case StorageCode::Constant:
            // The range is symmetric, so -32768 is stored as -32767.
            return storeBig<int16_t>(field, 0, std::clamp(value.getInt(), -INT16_MAX, INT16_MAX));
        case StorageCode::Boolean: return storeBig<uint8_t>(field, 0, static_cast<uint8_t>(value.getBoolean()));
        case StorageCode::Date:
        case StorageCode::Time:
        case StorageCode::DateTime:
        case StorageCode::OldDate1900:
        case StorageCode::OldDate1980: return writeDateField(code, value, field);
        case StorageCode::Calculation: return writeShortReference(value, field);
        case StorageCode::OldFloat: return zeroBytes(field);
        default: return writeOldNumber(code, value.getNumber(), field);
    }
}

// Called for what readFixedField does not settle itself. A common code such as Double passed here
// directly would be read as packed digits.
void readRareFixedField(StorageCode code, Bytes field, uint8_t subtype, Value& value) {
    switch (code) {
        case StorageCode::Hundredths:
            return value.setNumber(scaleByPowerOfTen(loadBig<int32_t>(field), 0, kHundredthsDecimals),
                                   kHundredthsDecimals);
        case StorageCode::Constant: return value.setInt(loadBig<int16_t>(field));
        case StorageCode::Time: return value.setDate(readTime({}, field), subtype);
        case StorageCode::DateTime: return value.setDate(readDateTime(field), subtype);
        case StorageCode::OldDate1900:
        case StorageCode::OldDate1980:
            return value.setDate(oldDateOf(loadLittle<uint16_t>(field), oldBaseYear(code)), subtype);
        case StorageCode::Calculation: return value.setShortReference({field[0], field[1]});
        case StorageCode::OldFloat: return value.setNumber(0, subtype);
        default: return readOldNumber(code, field, value);
    }
}

}  // namespace pardo
