#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/foundation/dates/DateFormat.h"
#include "runtime/foundation/text/Resources.h"

/// Dates as text.
namespace pardo {

/// Empty when the date has none of the parts that the format shows.
CountedString formatDate(const DateTime& date, const DateFormat& format);

/// Reads what a user typed, leniently: the format only says in which order the numbers come, and a missing month or
/// year is the current one. A blank text is the empty date; nothing is answered for one that is not a date.
std::optional<DateTime> parseDateText(std::string_view text, uint8_t formatNumber, const DateFormat& format);

/// Empty for a month outside 1 to 12.
std::string_view monthName(int month);
std::string_view monthAbbreviation(int month);
/// The "st", "nd", "rd" or "th" of a day of the month.
std::string_view ordinalSuffix(int day);

constexpr TextId kAmText{718};
constexpr TextId kPmText{719};

/// What the week tokens print before their numbers.
constexpr std::string_view kWeekOfYearPrefix = "wy-";
constexpr std::string_view kWeekOfMonthPrefix = "wm-";

}  // namespace pardo
