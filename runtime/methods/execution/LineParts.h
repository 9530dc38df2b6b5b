#pragma once

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

class CommandLine;

/// The parts of a line's main parameter, when it is a list of calculations.
namespace line_parts {
/// How many parts the main parameter has.
int count(const CommandLine& line);
/// Part n (from 1) evaluated, owned by the caller; an empty value when there is no such part.
Value evaluated(const CommandLine& line, const ItemScope& scope, int part);
}  // namespace line_parts

}  // namespace pardo
