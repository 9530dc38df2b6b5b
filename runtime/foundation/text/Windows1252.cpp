/*
 * Converts between Windows-1252 and UTF-8. Both directions share one table with the UTF-8 form of
 * each high code: toUtf8() indexes it, while the way back searches it for the bytes of one
 * character. ASCII bytes bypass the table.
 */
#include "runtime/foundation/text/Windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pardo {
namespace {

constexpr size_t kFirstHighCode = 0x80;
constexpr size_t kCodeCount = 0x100;

/// The codes 0x80 to 0x9F, the only ones that differ from their Unicode code points.
constexpr std::u16string_view kIrregular =
    u"\u20AC\x81\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\x8D\u017D\x8F"
    u"\x90\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\x9D\u017E\u0178";

constexpr unsigned kTrailBits = 6;
constexpr unsigned kTrailPayload = 0x3F;
constexpr unsigned kTrailMark = 0x80;

// Handles code points from 0x80 to 0xFFFF only, as ASCII never comes here. 0xE9 becomes C3 A9, and
// the euro sign 0x20AC becomes E2 82 AC: 2 in the lead byte, then 02 and 2C under the trail mark.
std::string encode(unsigned codePoint) {
    constexpr unsigned kFirstOfThreeBytes = 0x800;
    constexpr unsigned kLeadOfTwo = 0xC0;
    constexpr unsigned kLeadOfThree = 0xE0;
    const auto trail = [](unsigned bits) { return static_cast<char>(kTrailMark | (bits & kTrailPayload)); };
    if (codePoint < kFirstOfThreeBytes)
        return {static_cast<char>(kLeadOfTwo | codePoint >> kTrailBits), trail(codePoint)};
    return {static_cast<char>(kLeadOfThree | codePoint >> 2 * kTrailBits), trail(codePoint >> kTrailBits),
            trail(codePoint)};
}

/// The UTF-8 form of each code from 0x80 on.
const auto& highForms() {
    // Built on the first call and shared from then on; the language makes this initialisation
    // happen once even with several threads.
    static const auto forms = [] {
        std::array<std::string, kCodeCount - kFirstHighCode> table;
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = encode(i < kIrregular.size() ? kIrregular[i] : static_cast<unsigned>(kFirstHighCode + i));
        return table;
    }();
    return forms;
}

bool isAscii(char byte) {
    return static_cast<uint8_t>(byte) < kFirstHighCode;
}

/// Takes one character off the front: its first byte and the trail bytes that follow.
char takeCharacter(std::string_view& utf8) {
    // The view must not be empty. At least one byte is always taken, so the loop in fromUtf8()
    // ends on malformed input too. A character outside the set, such as a four-byte one, is taken
    // whole and gives a single "?", as does a stray run of trail bytes.
    size_t length = 1;
    const char first = utf8.front();
    while (!isAscii(first) && length < utf8.size() &&
           (static_cast<uint8_t>(utf8[length]) & ~kTrailPayload) == kTrailMark)
        ++length;
    const std::string_view form = utf8.substr(0, length);
    utf8.remove_prefix(length);
    if (isAscii(first)) return first;
    const auto found = std::find(highForms().begin(), highForms().end(), form);
    return found == highForms().end() ? '?' : static_cast<char>(kFirstHighCode + (found - highForms().begin()));
}

}  // namespace

std::string toUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (const char character : text) {
        if (isAscii(character)) {
            utf8 += character;
        } else {
            utf8 += highForms()[static_cast<uint8_t>(character) - kFirstHighCode];
        }
    }
    return utf8;
}

std::string fromUtf8(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    while (!utf8.empty()) text += takeCharacter(utf8);
    return text;
}

std::optional<std::string> fromUtf8Exactly(std::string_view utf8) {
    std::string text = fromUtf8(utf8);
    // Converting back exposes any loss: a replaced character returns as the one byte "?" and
    // differs from the input, while a genuine "?" compares equal.
    if (toUtf8(text) != utf8) return std::nullopt;
    return text;
}

}  // namespace pardo
