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
/// Gives the type the number that follows its subtype where a variable is defined: the length of character and
/// binary types (0 to 10,000,000), the display format of a date (1 to 30; 0 leaves none). Other numbers change
/// nothing.
void applyTypeNumber(TypeDesc& type, int32_t number);

}  // namespace pardo::paths
