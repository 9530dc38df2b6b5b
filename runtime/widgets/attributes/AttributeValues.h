#pragma once

#include <cstdint>
#include <optional>

#include "runtime/methods/scope/PropertyRequest.h"

namespace pardo {

/// The argument of an assignment as an integer, a number or a truth value; nothing when it is none.
std::optional<int32_t> argumentInt(const Value& argument);
std::optional<double> argumentNumber(const Value& argument);
std::optional<bool> argumentBoolean(const Value& argument);

/// Answers a successful assignment: true.
bool answeredTrue(PropertyRequest& request);
/// Answers a type query for a number with decimals.
bool answerNumberType(PropertyRequest& request, int decimals);

}  // namespace pardo
