#pragma once

#include <cstdint>

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/methods/code/CommandLine.h"

namespace pardo {

class Library;
class MethodEditBuffer;
class MethodList;

/// Turns a comment line back into the command its text spells, the reverse of EditableCommandLine::toComment. The
/// text is compiled as a method line in the context's class, knowing the target's class and local variables; the
/// variables it declares go into the target method list's class and the target edit buffer (either may be null), and
/// the library variables into the library. Gives 0; 1 when the line is no comment, its text is empty (the line is
/// then emptied) or its text does not compile (the line is then unchanged).
int16_t fromComment(EditableCommandLine& line, Library& library, const ItemScope& context, MethodList* targetList,
                    MethodEditBuffer* targetBuffer);

}  // namespace pardo
