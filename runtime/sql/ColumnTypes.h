#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/foundation/values/DataType.h"

namespace pardo::sql {

/// A character column that declares no length holds this many characters.
constexpr int32_t kUndeclaredTextLength = 10'000'000;

/// The runtime's type of a server's type name, found among texts 8760 on (compared in upper case); a name that none
/// of them is stands for text.
TypeDesc typeFromTypeName(std::string_view name);

/// A character column's length written as a decimal number from 0 to 10,000,000; nothing for any other text.
std::optional<int32_t> parseColumnLength(std::string_view text);

}  // namespace pardo::sql
