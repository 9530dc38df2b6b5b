#pragma once

#include <cstdint>

namespace pardo {

class Library;
class Value;

/// The answers of sys(): false for a code it does not know, which leaves the result as it was.
bool sys(Library* library, int32_t code, Value& result);

/// The commands that switch the engine's own settings (breaks, record checks, keyboard shortcuts), post the
/// settings and about windows' commands and test a method reference.
void registerApplicationCommands();

}  // namespace pardo
