#pragma once

#include <cstdint>

#include "runtime/foundation/values/Constants.h"
#include "runtime/foundation/values/Value.h"

namespace pardo::paths {

/// The constants that name the data types; their values are the type codes.
inline constexpr ConstantRange kDataTypeConstants{30, 49};

/// The constant by which a method reads a value's data type (request 4), subtype (5) or length (6).
void dataTypeConstant(int16_t request, DataType type, uint8_t subtype, int32_t length, Value& out);
/// The subtype that a value set for a data type's subtype stands for.
uint8_t subtypeFromConstant(DataType type, const Value& value);

}  // namespace pardo::paths
