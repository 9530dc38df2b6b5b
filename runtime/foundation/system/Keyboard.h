#pragma once

#include <cstdint>

#include "runtime/foundation/system/Desktop.h"

/// The runtime's numbers for the keys that type no character, and the live state of the keyboard.
namespace pardo {

enum class KeyNumber : uint8_t {
    None = 0,
    F1 = 1,
    F16 = 16,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home = 25,
    End,
    Tab,
    Enter,
    KeypadEnter,
    Backspace,
    Escape = 32,
    Delete = 34,
    Insert,
    Cancel,
    FirstCommand,  ///< From here to LastCommand: Control with a character of the table of commands.
    LastCommand = 52,
    Application,
};

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool control = false;

    bool operator==(const Modifiers&) const = default;
};

Modifiers modifiersDown();
bool isShiftDown();
bool isAltDown();
bool isControlDown();
bool isControlOnly();
bool isKeyNumberDown(KeyNumber number);

VirtualKey keyNumberToVirtualKey(KeyNumber number);
/// While Control alone is down, this also knows the keys of the commands.
KeyNumber virtualKeyToKeyNumber(VirtualKey key);

/// The character that, with Control, gives a command's key number; 0 for any other number.
char commandCharacter(KeyNumber number);
void setKeyTableEntry(KeyNumber command, char character);

}  // namespace pardo
