#pragma once

#include <cstdint>

namespace pardo {

/// Lengths of class definitions are kept in thousandths of an inch (16-bit, at most kLongestLength) and shown in
/// inches, or in centimetres while the process-wide metric setting is on.
inline constexpr int32_t kLongestLength = 30000;
inline constexpr int kLengthDecimals = 3;

/// False, with -1 given, for a length below 0 or beyond kLongestLength.
bool userUnitsToInternal(double length, int32_t& internal);
double internalToUserUnits(int32_t internal);

}  // namespace pardo
