#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "kesbase/foundation/core/KesException.h"

/// Like KES_ASSERT_AS, but throws KesSystemException, as memory tables and columns do.
#define KES_TABLE_ASSERT(condition, conditionText) \
    ((condition) ? void() : KES_THROW_SYSTEM(::kes::kAssertionCode, "Assertion failed: " conditionText))

namespace kes {

/// False for the row number -1, in 32 or in 64 bits, and for what lies between.
constexpr bool isRowNumber(size_t row) {
    return row < std::numeric_limits<uint32_t>::max();
}

}  // namespace kes
