#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"

/// Converts a date or time text from one letter format to another, such as "D.M.y" to "w, d n y";
/// docs/date-formats.md lists the letters. Fields that the input has are copied and the others are
/// computed. Literal text before the first letter of the output format is not written.
///
/// Answers 1 and a zero-terminated result, or 0 for a null pointer, an impossible date, a field that
/// cannot be made or a result that does not fit; `result` then holds the fields before the failing one.
KES_API int convertDateText(const char* date, const char* inputFormat, const char* outputFormat, char* result,
                            int resultSize);

/// The same without a size limit; nothing on failure.
KES_API std::optional<std::string> convertDateText(std::string_view date, std::string_view inputFormat,
                                                   std::string_view outputFormat);
