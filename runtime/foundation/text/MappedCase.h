#pragma once

#include <string_view>

#include "runtime/foundation/core/Bytes.h"

/// Case of the runtime's own text. While the outbound character map is active that text is in another character set,
/// so each character is mapped out, changed and mapped back in.
namespace pardo {

char upperCaseChar(char character);
char lowerCaseChar(char character);
void upperCaseBuffer(MutableBytes bytes);
bool samePString(std::string_view first, std::string_view second, bool ignoreCase);

}  // namespace pardo
