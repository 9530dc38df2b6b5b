#pragma once

#include <cstdint>
#include <optional>

#include "runtime/foundation/values/Constants.h"
#include "runtime/methods/scope/PropertyRequest.h"

namespace pardo {

/// The argument of an assignment as an integer, a number or a truth value; nothing when it is none.
std::optional<int32_t> argumentInt(const Value& argument);
std::optional<double> argumentNumber(const Value& argument);
std::optional<bool> argumentBoolean(const Value& argument);
/// The argument as the value of a constant of `range`, given by name, as a constant or by its value. With `most`, a
/// plain number from 0 to `most` is taken too; a range without named constants takes the numbers of its places.
std::optional<int32_t> argumentConstant(const Value& argument, ConstantRange range, int32_t most = -1);

/// Answers a successful assignment: true.
bool answeredTrue(PropertyRequest& request);
/// Answers a type query for a number with decimals.
bool answerNumberType(PropertyRequest& request, int decimals);

}  // namespace pardo
