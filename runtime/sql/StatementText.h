#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/foundation/items/ItemScope.h"

namespace pardo {
class Value;
}

namespace pardo::sql {

class SqlCursor;

/// A marker bound to entry n of a cursor's bind list: "@[", the byte 255, n in 16 bits (low byte first) and "]".
namespace bound_marker {
constexpr std::string_view kOpening = "@[";
constexpr char kClosing = ']';
constexpr uint8_t kBoundByte = 255;
constexpr size_t kLength = 6;

std::string text(int number);
/// The entry number of the bound marker at `position`, if one is there.
std::optional<int> at(std::string_view text, size_t position);
}  // namespace bound_marker

/// Appends statement text to the cursor's statement, one carriage return after what is there: bracketed
/// calculations become their values, and "@[" name "]" markers bind the named items. A status of the runtime's
/// scale; on failure nothing is appended.
int16_t appendStatement(SqlCursor& cursor, std::string_view text, const ItemScope& scope);

}  // namespace pardo::sql
