#pragma once

#include <cstdint>
#include <string>

#include "runtime/foundation/core/Service.h"

namespace pardo {

enum class CursorShape;

/// A key of the keyboard, whatever character it gives. Letters and digits have the codes of their capitals.
enum class VirtualKey : uint8_t {
    None = 0,
    Backspace = 0x08,
    Tab = 0x09,
    Enter = 0x0D,
    Shift = 0x10,
    Control = 0x11,
    Alt = 0x12,
    Escape = 0x1B,
    PageUp = 0x21,
    PageDown,
    End,
    Home,
    Left,
    Up,
    Right,
    Down,
    Insert = 0x2D,
    Delete,
    Application = 0x5D,
    F1 = 0x70,
    Semicolon = 0xBA,
    Plus,
    Minus = 0xBD,
    Slash = 0xBF,
    Apostrophe = 0xDE,
};

/// What the foundation asks of the screen, the keyboard and the mouse. The methods here answer for a process that has
/// none; the window system, and tests, override them.
class Desktop {
public:
    struct Metrics {
        bool hasMouse = false;
        bool hasColour = false;
        int screenWidth = 0;
        int screenHeight = 0;
        int dialogUnitWidth = 0;
        int dialogUnitHeight = 0;
        int doubleClickMilliseconds = 400;
    };

    virtual ~Desktop() = default;

    virtual Metrics metrics() const { return {}; }
    virtual void beep() {}
    /// The printer that is chosen, else the system's default one.
    virtual std::string printerName() const { return {}; }
    /// Whether the runtime lives inside another program's window, and the text that this program offers.
    virtual bool hasHostWindow() const { return false; }
    virtual std::string hostWindowText() const { return {}; }

    virtual void showCursor(CursorShape /*shape*/) {}
    /// True while a click asks for help.
    virtual bool isHelpMode() const { return false; }
    /// True while the current event's target looks after the cursor itself.
    virtual bool targetOwnsCursor() const { return false; }
    /// True while the front window is a window instance.
    virtual bool frontIsWindowInstance() const { return false; }

    virtual bool isKeyDown(VirtualKey /*key*/) const { return false; }
    /// The key that types the character; by default that of an American keyboard.
    virtual VirtualKey keyOfCharacter(char character) const;
};

inline Desktop& desktop() {
    return Service<Desktop>::get();
}

inline void beep() {
    desktop().beep();
}

int doubleClickTime60ths();

}  // namespace pardo
