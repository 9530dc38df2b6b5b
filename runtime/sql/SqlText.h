#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pardo::sql {

/// The text in the runtime's upper case.
std::string upperCopy(std::string_view text);

/// The text of a fixed field that a NUL ends unless it is full.
std::string_view fieldText(const char* field, size_t size);

/// The names of the SQL text functions that statement text may call, in upper case.
std::vector<std::string_view> sqlFunctionNames();

}  // namespace pardo::sql
