#pragma once

#include <string>
#include <string_view>

namespace pardo {

/// The runtime's Windows-1252 text as the desktop's UTF-16. The five codes that the character set leaves open stand
/// for the control characters of the same numbers.
std::u16string toUtf16(std::string_view text);

}  // namespace pardo
