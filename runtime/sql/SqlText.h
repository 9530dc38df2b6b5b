#pragma once

#include <string>
#include <string_view>

namespace pardo::sql {

/// The text in the runtime's upper case.
std::string upperCopy(std::string_view text);

}  // namespace pardo::sql
