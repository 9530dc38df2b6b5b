// Replacing, trimming, padding and case mapping of KesString.

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <limits>
#include <type_traits>

#include "kesbase/foundation/text/KesString.h"
#include "platform/Ascii.h"

namespace {

// Also refuses a negative width, which arrives here as a huge size_t.
constexpr size_t kMaxPaddedLength = std::numeric_limits<int32_t>::max();
// The two lists pair up by position, so they must keep the same order and length.
constexpr std::string_view kLowerUmlauts = "\xE4\xF6\xFC";
constexpr std::string_view kUpperUmlauts = "\xC4\xD6\xDC";

/// Replaces from the left without overlap; false when there is no match.
template <typename String>
bool replaceAll(String& text, const String& from, const String& to) {
    // An empty `from` would match without ever moving on.
    size_t match = from.empty() ? String::npos : text.find(from);
    if (match == String::npos) return false;
    // Building a second string keeps inserted text out of the search, so replacing "a" by "aa"
    // ends. `text` stays untouched until the end, so `from` or `to` may be the same object.
    String result;
    result.reserve(text.size());
    size_t copied = 0;
    for (; match != String::npos; match = text.find(from, copied)) {
        result.append(text, copied, match - copied).append(to);
        copied = match + from.size();
    }
    result.append(text, copied);
    text = std::move(result);
    return true;
}

/// Removes the repetitions of a non-empty `unit` at one end.
template <typename Char>
void strip(std::basic_string<Char>& text, bool atStart, std::type_identity_t<std::basic_string_view<Char>> unit) {
    // Shortens just this view and cuts the text once at the end. An empty `unit` would keep either
    // loop going for ever.
    std::basic_string_view<Char> rest = text;
    if (atStart) {
        while (rest.starts_with(unit)) rest.remove_prefix(unit.size());
        text.erase(0, text.size() - rest.size());
    } else {
        while (rest.ends_with(unit)) rest.remove_suffix(unit.size());
        text.resize(rest.size());
    }
}

/// Adds repetitions of a non-empty `fill`, the last one cut short, at one end.
template <typename Char>
void pad(std::basic_string<Char>& text, bool atStart, size_t width,
         std::type_identity_t<std::basic_string_view<Char>> fill) {
    if (text.size() >= width) return;
    // "7" padded to width 6 with "ab" needs 6 - 1 = 5 units, "ababa". The fill starts with its
    // first unit on either side, so the left gives "ababa7".
    std::basic_string<Char> padding(width - text.size(), fill.front());
    if (fill.size() > 1) {
        for (size_t i = 0; i < padding.size(); ++i) padding[i] = fill[i % fill.size()];
    }
    text.insert(atStart ? 0 : text.size(), padding);
}

template <typename String, typename IsSpace>
void stripSpace(String& text, IsSpace isSpace) {
    // Cutting the end first leaves less to move when the start is cut. In a text of white space
    // alone, base() is begin() and everything goes.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
}

char mapUmlaut(char byte, std::string_view from, std::string_view to) {
    // In UTF-8 these bytes begin other characters, which mapping them would destroy.
    if (static_cast<signed char>(byte) >= 0 || kes::processEncoding() == kes::Encoding::utf8()) return byte;
    const size_t index = from.find(byte);
    return index == std::string_view::npos ? byte : to[index];
}

char upperByte(char byte) {
    return mapUmlaut(platform::ascii::toUpper(byte), kLowerUmlauts, kUpperUmlauts);
}

char lowerByte(char byte) {
    return mapUmlaut(platform::ascii::toLower(byte), kUpperUmlauts, kLowerUmlauts);
}

}  // namespace

bool KesString::replace(char from, char to) {
    if (m_null) return false;
    std::string* own = byteText();
    if (!own) {
        replaceAll(convToUnicode(), convCharUChar(from), convCharUChar(to));
        return true;
    }
    const auto first = std::find(own->begin(), own->end(), from);
    std::replace(first, own->end(), from, to);
    // `first` is still valid, since std::replace changes units in place. Equal characters answer
    // true even when the character does not occur.
    return from == to || first != own->end();
}

bool KesString::replace(const KesString& from, const KesString& to) {
    if (isUnicode() || from.isUnicode() || to.isUnicode()) {
        std::u16string& units = convToUnicode();
        replaceAll(units, strictUtf16(from), strictUtf16(to));
        // A null string becomes an empty text here, whereas the byte path below leaves it null and
        // answers false.
        m_null = false;
        return true;
    }
    if (isEmpty() || from.isEmpty()) return false;
    if (from.length() == 1 && to.length() == 1) return replace(from[0], to[0]);
    // Replacing "ab" by "cd" in "xyz" therefore answers true although nothing matched; replacing
    // "ab" by "c" answers false.
    const bool sameLength = from.length() == to.length();
    return replaceAll(*byteText(), *from.byteText(), *to.byteText()) || sameLength;
}

bool KesString::ltrim(char character) {
    return trim(Side::Left, character);
}

bool KesString::rtrim(char character) {
    return trim(Side::Right, character);
}

bool KesString::ltrim(const KesString& text) {
    return trim(Side::Left, text);
}

bool KesString::rtrim(const KesString& text) {
    return trim(Side::Right, text);
}

bool KesString::trim(Side side, char character) {
    if (std::string* own = byteText()) {
        strip(*own, side == Side::Left, {&character, 1});
    } else if (const std::u16string unit = convCharUChar(character); !unit.empty()) {
        // strip() must not get an empty unit, hence the test before it.
        strip(convToUnicode(), side == Side::Left, unit);
    }
    return true;
}

bool KesString::trim(Side side, const KesString& text) {
    if (m_null || text.isEmpty()) return false;
    if (isUnicode() || text.isUnicode()) {
        // Converted before this string changes mode, so a unit that turns out empty leaves the
        // string as it was.
        const std::u16string unit = text.toUtf16();
        if (unit.empty()) return false;
        strip(convToUnicode(), side == Side::Left, unit);
        return true;
    }
    // Applies to byte mode alone; an empty text that took the branch above answers true.
    if (isEmpty()) return false;
    strip(*byteText(), side == Side::Left, *text.byteText());
    return true;
}

bool KesString::trimWS() {
    if (std::string* own = byteText()) {
        stripSpace(*own, platform::ascii::isSpace);
        // A null byte-mode string thus comes out empty and not null.
        m_null = false;
    } else {
        // Testing single units is enough, because no half of a surrogate pair is white space. The
        // no-break space U+00A0 does not count and stays.
        stripSpace(convToUnicode(), u_isWhitespace);
    }
    return true;
}

bool KesString::lstuff(size_t width, char fill) {
    // rstuff() has no such test: for "12345" and width 3 it answers true and this answers false,
    // both leaving the text alone. A null byte string stays null here, but rstuff(3, 'x') makes it
    // "xxx".
    if (m_null || (!isUnicode() && length() >= width)) return false;
    return stuff(Side::Left, width, fill);
}

bool KesString::rstuff(size_t width, char fill) {
    return stuff(Side::Right, width, fill);
}

bool KesString::lstuff(size_t width, const KesString& fill) {
    return stuff(Side::Left, width, fill);
}

bool KesString::rstuff(size_t width, const KesString& fill) {
    return stuff(Side::Right, width, fill);
}

bool KesString::stuff(Side side, size_t width, char fill) {
    if (width > kMaxPaddedLength) return false;
    if (std::string* own = byteText()) {
        // Leaves before the null flag is cleared, so a null string with width 0 stays null.
        if (own->size() >= width) return true;
        pad(*own, side == Side::Left, width, {&fill, 1});
    } else if (const std::u16string unit = convCharUChar(fill); !unit.empty()) {
        pad(convToUnicode(), side == Side::Left, width, unit);
    }
    m_null = false;
    return true;
}

bool KesString::stuff(Side side, size_t width, const KesString& fill) {
    if (m_null || fill.isEmpty() || width > kMaxPaddedLength) return false;
    if (isUnicode() || fill.isUnicode()) {
        const std::u16string units = fill.toUtf16();
        if (units.empty()) return false;
        pad(convToUnicode(), side == Side::Left, width, units);
        return true;
    }
    // Takes over the answers of the character versions, so on the left a text that is already wide
    // enough gives false, while a longer fill gives true.
    if (fill.length() == 1) return side == Side::Left ? lstuff(width, fill[0]) : rstuff(width, fill[0]);
    // With fill "abc", "7" stays as it is at width 3 and becomes "abc7" at width 4. The unicode
    // branch pads at width 3 too, to "ab7".
    if (width > fill.length()) pad(*byteText(), side == Side::Left, width, *fill.byteText());
    return true;
}

bool KesString::toUpperCase() {
    return mapCase(LetterCase::Upper);
}

bool KesString::toLowerCase() {
    return mapCase(LetterCase::Lower);
}

bool KesString::mapCase(LetterCase target) {
    if (m_null) return false;
    if (std::string* own = byteText()) {
        for (char& byte : *own) byte = target == LetterCase::Upper ? upperByte(byte) : lowerByte(byte);
        // Each byte maps to one byte, so the length never changes; true means that there was text,
        // not that a letter changed.
        return !own->empty();
    }
    // ICU works on a copy, because its mapping can change the length ("ß" becomes "SS") and the
    // result must not overlap the text it replaces. It follows ICU's default locale.
    icu::UnicodeString text(unicodeText().data(), static_cast<int32_t>(length()));
    target == LetterCase::Upper ? text.toUpper() : text.toLower();
    assignUtf16({text.getBuffer(), static_cast<size_t>(text.length())});
    return true;
}
