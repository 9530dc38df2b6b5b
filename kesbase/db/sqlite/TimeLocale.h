#pragma once

#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"

/// The process-wide language in which the SQL function strftime names weekdays and months. Any thread may call.
namespace kes {

enum class NameWidth { Full, Abbreviated };

/// Takes an ICU locale id such as "de_DE". The empty id, with which a process starts, stands for English.
KES_API void setTimeLocale(std::string_view localeId);

/// UTF-8; Sunday is 0.
KES_API std::string weekdayName(int weekday, NameWidth width);
/// UTF-8; January is 0.
KES_API std::string monthName(int month, NameWidth width);

}  // namespace kes
