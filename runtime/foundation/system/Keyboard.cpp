#include "runtime/foundation/system/Keyboard.h"

#include <algorithm>
#include <string>

#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kFirstCommandText{117};

struct NumberedKey {
    KeyNumber number;
    VirtualKey key;
};

constexpr NumberedKey kNumberedKeys[] = {
    {KeyNumber::Up, VirtualKey::Up},
    {KeyNumber::Down, VirtualKey::Down},
    {KeyNumber::Left, VirtualKey::Left},
    {KeyNumber::Right, VirtualKey::Right},
    {KeyNumber::PageUp, VirtualKey::PageUp},
    {KeyNumber::PageDown, VirtualKey::PageDown},
    {KeyNumber::Home, VirtualKey::Home},
    {KeyNumber::End, VirtualKey::End},
    {KeyNumber::Delete, VirtualKey::Delete},
    {KeyNumber::Insert, VirtualKey::Insert},
    {KeyNumber::Application, VirtualKey::Application},
};

constexpr int kFunctionKeyOffset = static_cast<int>(VirtualKey::F1) - static_cast<int>(KeyNumber::F1);

bool isFunctionKey(int number) {
    return number >= static_cast<int>(KeyNumber::F1) && number <= static_cast<int>(KeyNumber::F16);
}

/// The character of each command, from KeyNumber::FirstCommand on.
std::string& commandCharacters() {
    static std::string characters = acceleratorLetter(kFirstCommandText) + std::string(";'012+-3456789/");
    return characters;
}

char* commandEntry(KeyNumber number) {
    if (number < KeyNumber::FirstCommand || number > KeyNumber::LastCommand) return nullptr;
    return &commandCharacters()[static_cast<size_t>(number) - static_cast<size_t>(KeyNumber::FirstCommand)];
}

KeyNumber commandOfKey(VirtualKey key) {
    const std::string& characters = commandCharacters();
    const auto found =
        std::ranges::find(characters, key, [](char character) { return desktop().keyOfCharacter(character); });
    if (found == characters.end()) return KeyNumber::None;
    return static_cast<KeyNumber>(static_cast<int>(KeyNumber::FirstCommand) + (found - characters.begin()));
}

}  // namespace

Modifiers modifiersDown() {
    return {isShiftDown(), isAltDown(), isControlDown()};
}

bool isShiftDown() {
    return desktop().isKeyDown(VirtualKey::Shift);
}

bool isAltDown() {
    return desktop().isKeyDown(VirtualKey::Alt);
}

bool isControlDown() {
    return desktop().isKeyDown(VirtualKey::Control);
}

bool isControlOnly() {
    return modifiersDown() == Modifiers{.control = true};
}

bool isKeyNumberDown(KeyNumber number) {
    const VirtualKey key = keyNumberToVirtualKey(number);
    return key != VirtualKey::None && desktop().isKeyDown(key);
}

VirtualKey keyNumberToVirtualKey(KeyNumber number) {
    if (isFunctionKey(static_cast<int>(number)))
        return static_cast<VirtualKey>(static_cast<int>(number) + kFunctionKeyOffset);
    const auto found = std::ranges::find(kNumberedKeys, number, &NumberedKey::number);
    return found == std::end(kNumberedKeys) ? VirtualKey::None : found->key;
}

KeyNumber virtualKeyToKeyNumber(VirtualKey key) {
    if (const int number = static_cast<int>(key) - kFunctionKeyOffset; isFunctionKey(number))
        return static_cast<KeyNumber>(number);
    const auto found = std::ranges::find(kNumberedKeys, key, &NumberedKey::key);
    if (found != std::end(kNumberedKeys)) return found->number;
    return key != VirtualKey::None && isControlOnly() ? commandOfKey(key) : KeyNumber::None;
}

char commandCharacter(KeyNumber number) {
    const char* const entry = commandEntry(number);
    return entry ? *entry : '\0';
}

void setKeyTableEntry(KeyNumber command, char character) {
    if (char* const entry = commandEntry(command)) *entry = character;
}

}  // namespace pardo
