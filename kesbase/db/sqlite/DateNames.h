#pragma once

#include <string>

/// Names of weekdays and months, in UTF-8 and in the language of CKesLocale. Any thread may call.
namespace kes {

enum class NameWidth { Full, Abbreviated };

/// Sunday is 0.
std::string weekdayName(int weekday, NameWidth width);
/// January is 0.
std::string monthName(int month, NameWidth width);

}  // namespace kes
