#pragma once

#include <string>
#include <vector>

#include "runtime/library/Library.h"

/// What a built library holds, told apart from the text that it was built from: two libraries that hold the same give
/// the same answers, however their texts named things.
namespace test {

/// A line for each method line that names items: its class, method and line, and the items that its parameters
/// name, a field by its file class and its name. What the methods bind to, whatever their text wrote.
std::vector<std::string> methodBindings(pardo::Library& library);

/// A line for each item that names items (its data name and the items of its calculation), for each of a report's
/// main file and sort fields, and for each search line that names items: what the classes' properties bind to.
std::vector<std::string> propertyBindings(pardo::Library& library);

}  // namespace test
