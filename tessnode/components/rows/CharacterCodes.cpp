/*
 * Turns a text of bracketed codes into the characters that they name. decodeCharacterCodes() cuts
 * out one code at a time and decodeCode() reads its number, as a byte or, after "u", as a Unicode
 * character. Blanks may stand between codes; anything else there, or one unreadable code, drops
 * what was decoded and returns the text as it came.
 */
#include "tessnode/components/rows/CharacterCodes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Numbers.h"

namespace QRNClasses {
namespace {

constexpr int kHexBase = 16;
constexpr size_t kDigitsPerByte = 2;
constexpr size_t kDigitsPerUnit = 4;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

/// Removes all repetitions of the prefix; true when there was one.
bool skip(std::string_view& text, std::string_view prefix) {
    const bool found = text.starts_with(prefix);
    while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    return found;
}

KesString ofCodePoint(uint32_t codePoint) {
    KesString character;
    if (codePoint <= kLastCodePoint) character.assign(static_cast<int>(codePoint));
    return character;
}

std::optional<KesString> decodeCode(std::string_view code) {
    const bool isUnicode = skip(code, "u");
    const bool isHex = skip(code, "0x");
    // A byte has two hex digits at most, so the rest is cut off before parsing: "0x0A41" gives
    // 0x0A.
    if (isHex && !isUnicode) code = code.substr(0, kDigitsPerByte);
    const auto number = isHex ? kes::parseInteger<uint32_t>(code, kHexBase) : kes::parseInteger<uint32_t>(code);
    if (!number) return std::nullopt;

    if (!isUnicode) return KesString(std::string(1, static_cast<char>(*number)));
    // Four hex digits are taken as one UTF-16 unit as it stands, so half of a surrogate pair is
    // accepted too.
    if (isHex && code.size() == kDigitsPerUnit) return KesString(std::u16string(1, static_cast<char16_t>(*number)));
    // Too large a hex number makes the code unreadable, whereas a decimal one, such as 1114112,
    // adds no character.
    if (isHex && *number > kLastCodePoint) return std::nullopt;
    return ofCodePoint(*number);
}

}  // namespace

KesString decodeCharacterCodes(const KesString& text) {
    const std::string written = text.toUtf8();
    std::string_view rest = written;
    skip(rest, " ");
    // A text of blanks alone stands for itself, so a space can be given without a code.
    if (rest.empty()) return text;

    KesString characters;
    for (; !rest.empty(); skip(rest, " ")) {
        const size_t end = rest.find('>');
        if (!rest.starts_with('<') || end == rest.npos) return text;
        std::string_view code = rest.substr(0, end);
        skip(code, "<");
        skip(code, " ");
        const auto character = decodeCode(code);
        if (!character) return text;
        KES_TRACE(3, "Converted %s to [%s]", code, *character);
        characters << *character;
        rest.remove_prefix(end + 1);
    }
    return characters;
}

}  // namespace QRNClasses
