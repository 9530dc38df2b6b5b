#pragma once

#include <cstdint>
#include <span>

namespace pardo {

/// The position (1 to count) of `number` among entries 1 to count of the table, 0 when it is not there. Entry 0 is
/// not searched. A binary search comes first, for sorted tables; a scan from the start finds it in any other.
int32_t findNumberInTable(int32_t count, std::span<const int32_t> table, int32_t number);

}  // namespace pardo
