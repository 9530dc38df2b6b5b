#pragma once

#include <string_view>
#include <variant>

#include "dbi/odbc/core/CallInterface.h"

namespace dqodbc {

/// How the values of a table are sent.
struct WriteSettings {
    bool convert = false;           ///< numbers, dates and times are converted here, not by the driver
    bool numericStruct = false;     ///< the driver takes SQL_NUMERIC_STRUCT
    bool forceNumericChar = false;  ///< decimals stay text all the same
    bool deferLongData = true;      ///< long values are sent when the driver asks for them
};

struct NullValue {};
/// The cell goes as it is: a structure would lose part of it.
struct KeptText {};

/// A cell in the form in which the driver gets it.
using ParameterValue = std::variant<NullValue, KeptText, SQL_NUMERIC_STRUCT, double, SQL_DATE_STRUCT, SQL_TIME_STRUCT,
                                    SQL_TIMESTAMP_STRUCT>;

/// Whether values for a marker of this type go through int_convertFromString().
bool isConverted(int sqlType, const WriteSettings& settings);

/// Throws ODBCException for a text that is no value of the type. The empty text is 0 as a number, and null as a date.
ParameterValue int_convertFromString(std::string_view text, int sqlType, const WriteSettings& settings);

/// The catalogue says only SQL_DATETIME of dates, times and timestamps. This tells them apart by the length of a value;
/// SQL_DATETIME stays when it is none of theirs.
SQLSMALLINT dateTimeTypeOf(std::string_view text);

}  // namespace dqodbc
