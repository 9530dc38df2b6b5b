#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pardo::sql {

/// The text in the runtime's upper case.
std::string upperCopy(std::string_view text);

/// The text of a fixed field that a NUL ends unless it is full.
std::string_view fieldText(const char* field, size_t size);

}  // namespace pardo::sql
