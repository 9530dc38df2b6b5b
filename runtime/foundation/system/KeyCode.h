#pragma once

#include <cstdint>

#include "runtime/foundation/system/Keyboard.h"
#include "runtime/foundation/text/CountedString.h"

namespace pardo {

/// A keystroke as windows, menus and methods see it: a character or a numbered key, with the modifiers that were
/// down. Applications see the 32 bits as a number. 0 is no key.
class KeyCode {
public:
    constexpr KeyCode() = default;
    constexpr explicit KeyCode(uint32_t bits) : m_bits(bits) {}

    friend KeyCode makeCharKeyCode(char character, Modifiers modifiers);
    friend KeyCode makeVirtualKeyCode(KeyNumber number, Modifiers modifiers);

    /// A command is Control with its character; any other number is that key with the modifiers that are down.
    static KeyCode fromKeyNumber(KeyNumber number);
    /// The letter that a control character stands for: 1 is "A".
    static KeyCode fromControlChar(char character);
    /// A typed character with the modifiers that are down. `key` is the key that typed it, which tells Tab from
    /// Control-I; `onKeypad` tells the two Enter keys apart.
    static KeyCode fromCharMessage(char character, VirtualKey key, bool onKeypad);
    /// Reads the shortcut behind the last backslash of a menu item's text and rewrites it as the menu shows it.
    static KeyCode fromMenuText(CountedString& text);
    static KeyCode currentModifiers() { return fromKeyNumber(KeyNumber::None); }
    static KeyCode currentModifiersWithAlt() { return KeyCode(currentModifiers().m_bits | kAlt); }

    constexpr uint32_t bits() const { return m_bits; }
    constexpr bool isCharacterKey() const { return (m_bits & kCharacterKey) != 0; }
    constexpr bool isSpecialKey() const { return (m_bits & kSpecialKey) != 0; }
    /// Each is 0 for the other kind of key.
    constexpr char character() const { return isCharacterKey() ? static_cast<char>(m_bits & kKeyMask) : '\0'; }
    constexpr KeyNumber virtualKey() const { return static_cast<KeyNumber>(isSpecialKey() ? m_bits & kKeyMask : 0); }

    constexpr bool hasShift() const { return (m_bits & kShift) != 0; }
    constexpr bool hasAlt() const { return (m_bits & kAlt) != 0; }
    constexpr bool hasControl() const { return (m_bits & kControl) != 0; }
    constexpr Modifiers modifiers() const { return {hasShift(), hasAlt(), hasControl()}; }

    void setControlChar(char character);
    /// Adds the modifiers that are down now.
    void addModifierState() { m_bits |= bitsOf(modifiersDown()); }
    /// Makes a character key comparable with a shortcut: a capital, with Shift only if it has Control too.
    void normalise();

    /// A bit for the caller's own use.
    constexpr bool hasMark() const { return (m_bits & kMark) != 0; }
    void setMark() { m_bits |= kMark; }
    void clearMark() { m_bits &= ~kMark; }

    bool operator==(const KeyCode&) const = default;

private:
    static constexpr uint32_t kKeyMask = 0xFF;
    static constexpr uint32_t kShift = 1 << 16;
    static constexpr uint32_t kAlt = 1 << 17;
    static constexpr uint32_t kControl = 1 << 18;
    static constexpr uint32_t kCharacterKey = 1 << 19;
    static constexpr uint32_t kSpecialKey = 1 << 20;
    static constexpr uint32_t kMark = 1 << 21;

    static constexpr uint32_t bitsOf(Modifiers modifiers) {
        return (modifiers.shift ? kShift : 0) | (modifiers.alt ? kAlt : 0) | (modifiers.control ? kControl : 0);
    }

    uint32_t m_bits = 0;
};

/// The classes of keys that the runtime treats apart from the others.
constexpr int kHelpKeyClass = 1;
/// `kHelpKeyClass` for the help key with any modifiers, else 0.
constexpr int keyClass(KeyCode key) {
    return key.virtualKey() == KeyNumber::F1 ? kHelpKeyClass : 0;
}

KeyCode makeCharKeyCode(char character, Modifiers modifiers = {});
KeyCode makeVirtualKeyCode(KeyNumber number, Modifiers modifiers = {});

}  // namespace pardo
