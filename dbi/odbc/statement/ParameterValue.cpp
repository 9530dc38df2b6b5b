/*
 * Turns the text of a cell into the structure or double that suits the type of its marker.
 * isConverted() decides by type and settings whether that happens at all, and
 * int_convertFromString() then passes the text to toDateTime() or toNumber(). Text that cannot be
 * read ends in an ODBCException.
 */
#include "dbi/odbc/statement/ParameterValue.h"

#include <cstddef>

#include "dbi/odbc/core/Column.h"
#include "dbi/odbc/core/ODBCException.h"
#include "dbi/odbc/values/DateTimeText.h"
#include "dbi/odbc/values/NumericText.h"
#include "kesbase/foundation/log/Log.h"
#include "platform/Ascii.h"

namespace dqodbc {
namespace {

constexpr SQLUINTEGER kMillisecond = 1'000'000;

[[noreturn]] void refuseNumber(std::string_view text) {
    throw ODBCException(kes::format("Could not convert numeric value '{}'", text));
}

[[noreturn]] void refuseDateTime(std::string_view text) {
    const KesString value = KesString::fromUtf8(text);
    KES_LOG_ERROR("DATETIME data '%s' found.", value);
    throw ODBCException("Invalid value for DATETIME field found", value);
}

ParameterValue toNumber(std::string_view text, bool asStruct) {
    if (asStruct) {
        if (SQL_NUMERIC_STRUCT number{}; textToNumeric(text, number)) return number;
    } else if (const auto value = textToDouble(text)) {
        return *value;
    }
    refuseNumber(text);
}

// Answers KeptText where the structure would lose digits: a time of 10:20:30.5, or a timestamp
// ending in .1234, whose 123400000 nanoseconds are no whole number of milliseconds.
ParameterValue toDateTime(std::string_view text, int sqlType) {
    if (text.empty()) return NullValue();
    if (sqlType == SQL_DATETIME) sqlType = dateTimeTypeOf(text);
    const auto value = sqlType == SQL_TYPE_TIME ? textToTime(text) : textToTimestamp(text);
    // The type is still SQL_DATETIME here if the length of the text fitted none of the three
    // kinds.
    if (!value || sqlType == SQL_DATETIME) refuseDateTime(text);

    // A time behind the date is checked by the parser and then dropped.
    if (sqlType == SQL_TYPE_DATE) return SQL_DATE_STRUCT{value->year, value->month, value->day};
    // The structure of a time has no fraction, and some drivers take only the milliseconds from that of a timestamp.
    if (sqlType == SQL_TYPE_TIME ? value->fraction != 0 : value->fraction % kMillisecond != 0) return KeptText();
    if (sqlType == SQL_TYPE_TIMESTAMP) return *value;
    return SQL_TIME_STRUCT{value->hour, value->minute, value->second};
}

}  // namespace

bool isConverted(int sqlType, const WriteSettings& settings) {
    if (!settings.convert) return false;
    // forceNumericChar outweighs numericStruct. With neither, decimals are converted to doubles.
    if (isDecimalType(sqlType)) return !settings.forceNumericChar;
    return isFloatingType(sqlType) ? settings.numericStruct : isDateTimeType(sqlType);
}

ParameterValue int_convertFromString(std::string_view text, int sqlType, const WriteSettings& settings) {
    if (isDateTimeType(sqlType)) return toDateTime(platform::ascii::trim(text), sqlType);
    return toNumber(text, isDecimalType(sqlType) && settings.numericStruct);
}

SQLSMALLINT dateTimeTypeOf(std::string_view text) {
    // Both "2024-05-01" and "10:20:30.5" have ten characters; the third is a digit only in the
    // date.
    if (text.size() == SQL_DATE_LEN) {
        constexpr size_t kAfterHours = 2;  // a time with one decimal is as long as a date
        return platform::ascii::isDigit(text[kAfterHours]) ? SQL_TYPE_DATE : SQL_TYPE_TIME;
    }
    // A time with nine decimals has 18 characters and so stays below the 19 of a timestamp.
    if (text.size() >= SQL_TIMESTAMP_LEN) return SQL_TYPE_TIMESTAMP;
    const bool isTime = text.size() == SQL_TIME_LEN || (text.size() > SQL_TIME_LEN && text[SQL_TIME_LEN] == '.');
    return isTime ? SQL_TYPE_TIME : SQL_DATETIME;
}

}  // namespace dqodbc
