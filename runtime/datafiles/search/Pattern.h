#pragma once

#include <string_view>

namespace pardo {

/// Whether the whole text fits a pattern in which "%" stands for any run of characters and "_" for any one. Case
/// counts. An empty pattern matches nothing, and only "%" matches an empty text.
bool matchPattern(std::string_view pattern, std::string_view text);

/// What every text that fits the pattern begins with.
std::string_view patternPrefix(std::string_view pattern);

}  // namespace pardo
