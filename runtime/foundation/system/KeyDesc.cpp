#include "runtime/foundation/system/KeyDesc.h"

#include <algorithm>
#include <charconv>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

/// A flag or a character, and the text that names it.
struct Named {
    uint8_t value;
    TextId name;
};

constexpr Named kModifiers[] = {
    {KeyDesc::Shift, TextId{10501}}, {KeyDesc::Alt, TextId{10502}}, {KeyDesc::Control, TextId{10503}}};
constexpr Named kCharacters[] = {{'-', TextId{10509}}, {' ', TextId{10510}}};

/// The name of special key n, from the first behind the function keys on, is the text with this number plus n.
constexpr TextId kSpecialKeyNames{10494};
constexpr int kLastFunctionKey = static_cast<int>(KeyNumber::F16);

std::optional<uint8_t> valueNamed(std::span<const Named> table, std::string_view name) {
    for (const Named& entry : table) {
        if (sameText(name, resourceText(entry.name), true)) return entry.value;
    }
    return std::nullopt;
}

std::optional<KeyNumber> specialKeyNamed(std::string_view name) {
    for (int number = kLastFunctionKey + 1; !resourceText(kSpecialKeyNames + number).empty(); ++number) {
        if (sameText(name, resourceText(kSpecialKeyNames + number), true)) return static_cast<KeyNumber>(number);
    }
    return functionKeyNamed(name);
}

}  // namespace

std::optional<KeyNumber> functionKeyNamed(std::string_view name) {
    if (name.empty() || upperChar(name.front()) != 'F') return std::nullopt;
    int number = 0;
    const char* const end = name.data() + name.size();
    if (std::from_chars(name.data() + 1, end, number).ptr != end || number < 1 || number > kLastFunctionKey)
        return std::nullopt;
    return static_cast<KeyNumber>(number);
}

KeyDesc KeyDesc::fromKeyCode(KeyCode code) {
    const int flags = (code.hasShift() ? Shift : 0) | (code.hasAlt() ? Alt : 0) | (code.hasControl() ? Control : 0);
    if (code.isSpecialKey()) return {static_cast<uint8_t>(code.virtualKey()), static_cast<uint8_t>(flags | Special)};
    return {static_cast<uint8_t>(code.character()), static_cast<uint8_t>(flags)};
}

KeyCode KeyDesc::toKeyCode() const {
    const Modifiers modifiers{(flags & Shift) != 0, (flags & Alt) != 0, (flags & Control) != 0};
    if (flags & Special) return makeVirtualKeyCode(static_cast<KeyNumber>(key), modifiers);
    return makeCharKeyCode(static_cast<char>(key), modifiers);
}

std::optional<KeyDesc> KeyDesc::parse(std::string_view name) {
    uint8_t flags = 0;
    while (const int length = pascalFindChar('-', name)) {
        const std::optional<uint8_t> flag = valueNamed(kModifiers, name.substr(0, length));
        if (!flag) return std::nullopt;
        flags |= *flag;
        name.remove_prefix(length);
    }
    if (name.size() == 1) return KeyDesc{static_cast<uint8_t>(name.front()), flags};
    if (const auto character = valueNamed(kCharacters, name)) return KeyDesc{*character, flags};
    if (const auto number = specialKeyNamed(name))
        return KeyDesc{static_cast<uint8_t>(*number), static_cast<uint8_t>(flags | Special)};
    return std::nullopt;
}

CountedString KeyDesc::format() const {
    CountedString text;
    for (const Named& modifier : kModifiers) {
        if (flags & modifier.value) text.append(resourceText(modifier.name));
    }
    if (!(flags & Special)) {
        const auto named = std::ranges::find(kCharacters, key, &Named::value);
        text.append(named != std::end(kCharacters) ? resourceText(named->name) : asText({&key, 1}));
    } else if (key > kLastFunctionKey) {
        text.append(resourceText(kSpecialKeyNames + key));
    } else if (key != 0) {
        text.appendChar('F');
        text.append(intToText(key));
    }
    return text;
}

}  // namespace pardo
