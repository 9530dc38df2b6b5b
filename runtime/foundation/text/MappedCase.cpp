#include "runtime/foundation/text/MappedCase.h"

#include <algorithm>

#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

char changeCase(char character, char (*change)(char)) {
    const CharMap& outbound = outboundMap();
    return outbound.isActive() ? inboundMap().mapChar(change(outbound.mapChar(character))) : change(character);
}

}  // namespace

char upperCaseChar(char character) {
    return changeCase(character, upperChar);
}

char lowerCaseChar(char character) {
    return changeCase(character, lowerChar);
}

void upperCaseBuffer(MutableBytes bytes) {
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(upperCaseChar(static_cast<char>(byte)));
}

bool samePString(std::string_view first, std::string_view second, bool ignoreCase) {
    return ignoreCase ? std::ranges::equal(first, second, {}, upperCaseChar, upperCaseChar) : first == second;
}

}  // namespace pardo
