#pragma once

#include <string>
#include <string_view>

namespace kesgate {

/// The runtime's texts are Windows-1252; the interfaces speak Unicode.
std::string utf8FromWindows1252(std::string_view text);
/// Characters that Windows-1252 lacks become "?".
std::string windows1252FromUtf8(std::string_view utf8);

}  // namespace kesgate
