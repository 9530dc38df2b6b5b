#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dbi/odbc/core/CallInterface.h"

/// Numbers between text and the forms in which they travel. A text may have blanks around it, a sign, a point or a
/// comma, and an exponent; the empty text is 0.
namespace dqodbc {

inline constexpr int kMostNumericDigits = 38;

/// False for a text that is no number, and for one that needs 120 bits or more, or more than 38 decimals. Zeros at the
/// end of the fraction are dropped, and the precision counts all digits.
[[nodiscard]] bool textToNumeric(std::string_view text, SQL_NUMERIC_STRUCT& number);
/// Appends the number without an exponent, with as many decimals as its scale says.
void numericToText(const SQL_NUMERIC_STRUCT& number, std::string& out);

/// Nothing for a text that is no number. "NaN" and "Infinity" are numbers here.
std::optional<double> textToDouble(std::string_view text);
/// Appends the value with this many decimals where that reads back as the same value, else the shortest text that does.
void doubleToText(double value, int decimals, std::string& out);

}  // namespace dqodbc
