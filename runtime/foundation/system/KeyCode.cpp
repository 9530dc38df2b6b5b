#include "runtime/foundation/system/KeyCode.h"

#include <algorithm>

#include "runtime/foundation/system/KeyDesc.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kAltName{30};
constexpr TextId kControlName{31};
constexpr TextId kShiftName{32};
constexpr TextId kFirstKeyWord{33};
/// The keys that the texts from kFirstKeyWord on name.
constexpr KeyNumber kKeysOfWords[] = {KeyNumber::Cancel, KeyNumber::Delete, KeyNumber::Insert,  KeyNumber::Home,
                                      KeyNumber::End,    KeyNumber::PageUp, KeyNumber::PageDown};

constexpr size_t kMaxMenuText = 80;
constexpr char kDeleteCharacter = 127;

KeyNumber keyOfControlCharacter(VirtualKey key, bool onKeypad) {
    switch (key) {
        case VirtualKey::Backspace: return KeyNumber::Backspace;
        case VirtualKey::Tab: return KeyNumber::Tab;
        case VirtualKey::Enter: return onKeypad ? KeyNumber::KeypadEnter : KeyNumber::Enter;
        case VirtualKey::Escape: return KeyNumber::Escape;
        default: return KeyNumber::None;
    }
}

/// The shortcut of a menu item: letters for modifiers, then the key.
class Shortcut {
public:
    explicit Shortcut(std::string_view text) : m_rest(text) {
        if (m_rest.size() == 1) add(m_modifiers.control, kControlName);
        while (m_rest.size() > 1 && !keyOfWord() && takeModifier(upperChar(m_rest.front()))) m_rest.remove_prefix(1);
    }

    KeyCode code() const {
        if (word().size() == 1) return makeCharKeyCode(upperChar(word().front()), m_modifiers);
        std::optional<KeyNumber> key = functionKeyNamed(word());
        if (!key) key = keyOfWord();
        return key ? makeVirtualKeyCode(*key, m_modifiers) : KeyCode();
    }

    void appendShownText(CountedString& text) const {
        text.append(m_names);
        if (word().size() == 1) text.appendChar(upperChar(word().front()));
        text.append(m_rest.substr(word().size() == 1 ? 1 : 0));
    }

private:
    std::string_view word() const { return m_rest.substr(0, m_rest.find(' ')); }

    std::optional<KeyNumber> keyOfWord() const {
        for (int i = 0; i < std::ssize(kKeysOfWords); ++i) {
            if (sameText(word(), resourceText(kFirstKeyWord + i), true)) return kKeysOfWords[i];
        }
        return std::nullopt;
    }

    /// False for a modifier that is set already: its letter is then the key.
    bool add(bool& modifier, TextId name) {
        if (modifier) return false;
        m_names.append(resourceText(name));
        return modifier = true;
    }

    bool takeModifier(char letter) {
        switch (letter) {
            case 'A': return add(m_modifiers.alt, kAltName);
            case 'C': return add(m_modifiers.control, kControlName);
            case 'S': return add(m_modifiers.shift, kShiftName);
            case '@': return !m_modifiers.shift && takeModifier('C') && takeModifier('S');
            default: return false;
        }
    }

    std::string_view m_rest;
    Modifiers m_modifiers;
    CountedString m_names;
};

}  // namespace

KeyCode makeCharKeyCode(char character, Modifiers modifiers) {
    return KeyCode(KeyCode::kCharacterKey | static_cast<uint8_t>(character) | KeyCode::bitsOf(modifiers));
}

KeyCode makeVirtualKeyCode(KeyNumber number, Modifiers modifiers) {
    return KeyCode(KeyCode::kSpecialKey | static_cast<uint8_t>(number) | KeyCode::bitsOf(modifiers));
}

void KeyCode::setControlChar(char character) {
    *this = makeCharKeyCode(character, {.control = true});
}

KeyCode KeyCode::fromKeyNumber(KeyNumber number) {
    const char command = commandCharacter(number);
    return command != 0 ? makeCharKeyCode(command, {.control = true}) : makeVirtualKeyCode(number, modifiersDown());
}

KeyCode KeyCode::fromControlChar(char character) {
    return makeCharKeyCode(static_cast<char>(character + 'A' - 1));
}

KeyCode KeyCode::fromCharMessage(char character, VirtualKey key, bool onKeypad) {
    const bool isControl = static_cast<uint8_t>(character) < ' ';
    const bool mayBeSpecial = isControl || (character == kDeleteCharacter && key == VirtualKey::Backspace);
    const KeyNumber special = mayBeSpecial ? keyOfControlCharacter(key, onKeypad) : KeyNumber::None;
    KeyCode code = special != KeyNumber::None ? makeVirtualKeyCode(special)
                   : isControl                ? fromControlChar(character)
                                              : makeCharKeyCode(character);
    code.addModifierState();
    return code;
}

KeyCode KeyCode::fromMenuText(CountedString& text) {
    const size_t mark = text.view().rfind('\\');
    if (mark == std::string_view::npos) return {};
    const std::string_view suffix = text.view().substr(mark + 1);
    if (suffix.empty() || (mark == 0 && suffix.size() > 1)) return {};

    const Shortcut shortcut(suffix);
    const KeyCode code = shortcut.code();
    CountedString shown(text.view().substr(0, mark), kMaxMenuText);
    shown.appendChar('\t');
    shortcut.appendShownText(shown);
    text = shown;
    return code;
}

void KeyCode::normalise() {
    if (!isCharacterKey()) return;
    m_bits = (m_bits & ~kKeyMask) | static_cast<uint8_t>(upperChar(character()));
    if (!hasControl()) m_bits &= ~kShift;
}

}  // namespace pardo
