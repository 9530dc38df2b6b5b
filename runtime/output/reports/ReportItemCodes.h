#pragma once

#include <cstdint>

#include "runtime/foundation/text/Resources.h"

// What the parts of a report run share about the items of a report class.
namespace pardo::report_detail {

enum Alignment : int16_t { kLeft = 0, kRight = 1, kCentre = 2, kUnlimited = 3 };

/// The text that an empty sort field or field prints for a null value.
inline constexpr TextId kNullText{25015};

}  // namespace pardo::report_detail
