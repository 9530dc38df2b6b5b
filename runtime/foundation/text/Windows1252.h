#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Inside the runtime all text is Windows-1252; it meets the system as UTF-8. The five codes that the character set
/// leaves open stand for the control characters of the same numbers, so every text makes the round trip.
namespace pardo {

std::string toUtf8(std::string_view text);

/// Malformed input and characters that Windows-1252 lacks become "?".
std::string fromUtf8(std::string_view utf8);

/// Nothing when the conversion would lose something.
std::optional<std::string> fromUtf8Exactly(std::string_view utf8);

}  // namespace pardo
