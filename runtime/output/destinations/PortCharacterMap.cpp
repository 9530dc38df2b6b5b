/*
 * Reads character entries out of numbered texts into a table of 256 byte strings, then uses the
 * table to rewrite text. Loading comes first: until then no character has an entry, so translating
 * only turns codes from 127 on into spaces.
 */
#include "runtime/output/destinations/PortCharacterMap.h"

#include "platform/Ascii.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {

namespace {

constexpr uint8_t kFirstUnmapped = 127;
constexpr int kHexBase = 16;

int hexDigit(char c) {
    if (platform::ascii::isDigit(c)) return c - '0';
    constexpr int kFirstLetterValue = 10;
    return c - 'A' + kFirstLetterValue;
}

bool isHexDigit(char c) {
    return platform::ascii::isDigit(c) || (c >= 'A' && c <= 'F');
}

}  // namespace

void PortCharacterMap::load(const TextSource& textOf, int first) {
    // A second load starts from an empty table, so no entries of an earlier one survive. The
    // numbers have no upper limit: the source has to return an empty text at some point.
    m_entries = {};
    m_mapped = {};
    for (int number = first;; ++number) {
        const std::string_view text = textOf(number);
        if (text.empty()) break;
        parse(text);
    }
    m_loaded = true;
}

void PortCharacterMap::loadResources() {
    if (!m_loaded) load([](int number) { return resourceText(TextId{number}); });
}

// Drops all but hex digits and brackets, then reads pairs: "[e4] 84" becomes "[E4]84" and gives
// character 228 the single byte 132. Digits before the first bracketed code, and an odd one at the
// end, are skipped.
void PortCharacterMap::parse(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        const char upper = platform::ascii::toUpper(c);
        if (isHexDigit(upper) || upper == '[' || upper == ']') kept.push_back(upper);
    }
    int entry = -1;
    for (size_t at = 0; at < kept.size();) {
        if (kept[at] == '[' && at + 3 < kept.size() && isHexDigit(kept[at + 1]) && isHexDigit(kept[at + 2]) &&
            kept[at + 3] == ']') {
            entry = hexDigit(kept[at + 1]) * kHexBase + hexDigit(kept[at + 2]);
            // A code that comes again replaces its earlier bytes; one with no bytes after it stays
            // mapped and removes the character from the output.
            m_entries[static_cast<size_t>(entry)].clear();
            m_mapped[static_cast<size_t>(entry)] = true;
            at += 4;
        } else if (entry >= 0 && at + 1 < kept.size() && isHexDigit(kept[at]) && isHexDigit(kept[at + 1])) {
            m_entries[static_cast<size_t>(entry)].push_back(
                static_cast<char>(hexDigit(kept[at]) * kHexBase + hexDigit(kept[at + 1])));
            at += 2;
        } else {
            ++at;
        }
    }
}

std::string PortCharacterMap::translate(std::string_view text) const {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, codes from 128 on would be negative indexes without this cast.
        const auto code = static_cast<uint8_t>(c);
        if (m_mapped[code]) {
            result += m_entries[code];
        } else {
            result.push_back(code < kFirstUnmapped ? c : ' ');
        }
    }
    return result;
}

}  // namespace pardo
