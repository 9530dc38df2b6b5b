#include "runtime/foundation/system/Desktop.h"

#include "platform/Ascii.h"
#include "runtime/foundation/core/Ticks.h"

namespace pardo {

VirtualKey Desktop::keyOfCharacter(char character) const {
    switch (character) {
        case ';': return VirtualKey::Semicolon;
        case '+': return VirtualKey::Plus;
        case '-': return VirtualKey::Minus;
        case '/': return VirtualKey::Slash;
        case '\'': return VirtualKey::Apostrophe;
        default: break;
    }
    if (!platform::ascii::isLetterOrDigit(character)) return VirtualKey::None;
    return static_cast<VirtualKey>(platform::ascii::toUpper(character));
}

int doubleClickTime60ths() {
    return static_cast<int>(ticksOfMilliseconds(desktop().metrics().doubleClickMilliseconds));
}

}  // namespace pardo
