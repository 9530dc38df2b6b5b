#pragma once

#include <optional>
#include <string_view>

#include "runtime/foundation/dates/DateTime.h"
#include "runtime/foundation/values/Value.h"

namespace pardo::sql {

/// A date, a time or both as SQL servers write them: "2026-12-29", "13:45:09" or "2026-12-29 13:45:09" (also with
/// a "T" between and with fractions of a second). Nothing for any other text.
std::optional<DateTime> serverDateTime(std::string_view text);

/// Makes a fetched value one of the type: a text in a server's date form becomes that date, whatever the runtime's
/// own date format reads; other values convert as values do. A null stays null.
void convertFetchedValue(Value& value, const TypeDesc& type);

/// The same for a list's column, whose cells convert themselves: only a server's date text is read here.
void convertFetchedDate(Value& value, const TypeDesc& type);

}  // namespace pardo::sql
