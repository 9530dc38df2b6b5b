#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/foundation/memory/Memory.h"

/// Case and comparison of Windows-1252 text. The tables are fixed, because stored keys depend on them.
namespace pardo {

extern const CharTable kUpperCase;
extern const CharTable kLowerCase;

inline char upperChar(char character) {
    return static_cast<char>(kUpperCase[static_cast<uint8_t>(character)]);
}

inline char lowerChar(char character) {
    return static_cast<char>(kLowerCase[static_cast<uint8_t>(character)]);
}

bool isAlphaChar(char character);
void upperBytes(MutableBytes bytes);

/// -1, 0 or 1 by unsigned bytes; a prefix comes first.
int compareText(std::string_view first, std::string_view second);
int compareBytesNoCase(std::string_view first, std::string_view second);
bool sameText(std::string_view first, std::string_view second, bool ignoreCase);

/// The text without the spaces (and only those) at the ends asked for.
std::string_view withoutSpaces(std::string_view text, bool leading, bool trailing);

}  // namespace pardo
