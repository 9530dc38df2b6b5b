#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace pardo::paths {

/// Whether a name can stand in a path as it is: letters, digits, the bytes from 128, "#", "$", "?", "_" and inner
/// spaces, not starting with "$", and not a digit followed by one of the letters or signs.
bool isPlainName(std::string_view name);
/// The name between escape markers unless it is plain.
std::string escapeNameIfNeeded(std::string_view name);
/// The text with its "$" marks replaced by the fillings in order; marks beyond them stay.
std::string fillMarks(std::string_view text, std::initializer_list<std::string_view> fillings);

}  // namespace pardo::paths
