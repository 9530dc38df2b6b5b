#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/foundation/text/Resources.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class MethodList;

/// Writes method `index` of a class from numbered texts, one command line a text from `firstText` up to the first
/// empty text: the command number, its variant and the kind of its parameter, each followed by ",", then the
/// parameter's text, in which "$" stands for `mentioned` (the class that the line is about). Without `firstText` the
/// method only gets its name. A text with fewer than three commas gives no line. 0, or the first error: a parameter
/// that does not read, or code too long for a method.
int16_t writeDefaultMethod(MethodList& methods, const ClassRef& owner, int index, std::optional<TextId> firstText,
                           std::string_view name, std::string_view mentioned = {});

/// The methods that every generated window class gets, 0 and 500. An error is shown as an alert and given back.
int16_t addDefaultWindowMethods(const ClassRef& windowClass);

}  // namespace pardo
