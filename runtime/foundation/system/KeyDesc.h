#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/foundation/system/KeyCode.h"

namespace pardo {

/// A keystroke in the two bytes that methods store, and its name as dialogs and method text write it: "Ctrl-Alt-F5".
struct KeyDesc {
    enum Flag : uint8_t { Shift = 1, Alt = 2, Control = 4, Special = 8 };

    uint8_t key = 0;  ///< A character, or a KeyNumber if the flag Special is set.
    uint8_t flags = 0;

    static KeyDesc fromKeyCode(KeyCode code);
    KeyCode toKeyCode() const;

    /// Names are compared without regard to case.
    static std::optional<KeyDesc> parse(std::string_view name);
    CountedString format() const;

    bool operator==(const KeyDesc&) const = default;
};

inline CountedString formatKeyCode(KeyCode code) {
    return KeyDesc::fromKeyCode(code).format();
}

/// Reads "F1" to "F16".
std::optional<KeyNumber> functionKeyNamed(std::string_view name);

}  // namespace pardo
