#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dbi/odbc/core/CallInterface.h"

/// Dates and times between text, "YYYY-MM-DD HH:MM:SS.fff", and the structures in which they travel. Any character but
/// a digit may separate the fields. Whether a month has such a day is left to the database.
namespace dqodbc {

/// A date, with or without a time. The seconds may be missing; their fraction may have up to nine digits.
std::optional<SQL_TIMESTAMP_STRUCT> textToTimestamp(std::string_view text);
/// A time alone; the fields of the date are 0.
std::optional<SQL_TIMESTAMP_STRUCT> textToTime(std::string_view text);

void dateToText(const SQL_DATE_STRUCT& date, std::string& out);
void timeToText(const SQL_TIME_STRUCT& time, std::string& out);
/// The fraction has three digits, or six or nine where it needs them.
void timestampToText(const SQL_TIMESTAMP_STRUCT& timestamp, std::string& out);

}  // namespace dqodbc
