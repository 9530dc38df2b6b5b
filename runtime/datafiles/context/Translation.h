#pragma once

#include <string_view>

#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/CharMap.h"

/// Text that crosses the runtime's boundary passes a character map if the caller asks for it and that map is active.
namespace pardo {

/// A copy of at most 255 characters; the caller's text is never changed.
inline CountedString translatedName(std::string_view name, const CharMap& map, Translate translate) {
    CountedString copy(name);
    if (translate == Translate::Yes) map.convertBuffer(copy.mutableBytes());
    return copy;
}

inline CountedString incomingName(std::string_view name, Translate translate = Translate::Yes) {
    return translatedName(name, inboundMap(), translate);
}

inline CountedString outgoingName(std::string_view name, Translate translate = Translate::Yes) {
    return translatedName(name, outboundMap(), translate);
}

}  // namespace pardo
