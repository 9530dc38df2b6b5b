#pragma once

#include "runtime/foundation/dates/DateFormat.h"

/// Dates as numbers. A date counts in the smallest unit that its format shows: adding 1 to a date that shows minutes
/// adds a minute.
namespace pardo {

double dateToNumber(const DateTime& date, DateFields fields);
DateTime numberToDate(double number, DateFields fields);

/// The date without the parts that its format does not show.
DateTime keepFormatFields(DateTime date, DateFields fields);

}  // namespace pardo
