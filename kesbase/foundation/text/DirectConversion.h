/*
 * Converts between byte encodings and UTF-16 without ICU when the encoding and the text allow it.
 * decodeDirectly and encodeDirectly pick the route by the encoding's kind: UTF-8, native UTF-16,
 * Latin-1, or plain ASCII in an encoding that keeps ASCII bytes. Surrogate checks guard the native
 * UTF-16 route in both directions, so malformed text is turned down instead of copied.
 */
#pragma once

#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "kesbase/foundation/text/Encoding.h"
#include "kesbase/foundation/text/Utf.h"

/// The conversions that need no converter. Each appends a whole text, or answers false and leaves
/// `out` as it was; ICU then deals with the text, and with whatever is wrong in it. For this folder only.
namespace kes {

// A trail surrogate must stand exactly where a lead came just before. D83D DE00 passes; DE00 alone
// fails in the loop, and a D83D at the end fails the final test.
inline bool isWellFormedUtf16(std::u16string_view units) noexcept {
    bool awaitsTrail = false;
    for (const char16_t unit : units) {
        if (isTrailSurrogate(unit) != awaitsTrail) return false;
        awaitsTrail = isLeadSurrogate(unit);
    }
    return !awaitsTrail;
}

inline bool isNativeUtf16(Encoding encoding) noexcept {
    return encoding.kind() == Encoding::Kind::Utf16LE && std::endian::native == std::endian::little;
}

inline bool appendNativeUtf16(std::string_view bytes, std::u16string& out) {
    if (bytes.size() % sizeof(char16_t) != 0) return false;
    const size_t oldSize = out.size();
    out.resize(oldSize + bytes.size() / sizeof(char16_t));
    // memcpy, because the bytes need not be aligned for char16_t. The copy is checked afterwards
    // and cut off again if it is malformed.
    std::memcpy(out.data() + oldSize, bytes.data(), bytes.size());
    if (isWellFormedUtf16(std::u16string_view(out).substr(oldSize))) return true;
    out.resize(oldSize);
    return false;
}

inline bool decodeDirectly(Encoding encoding, std::string_view bytes, std::u16string& out) {
    if (bytes.empty()) return true;
    if (encoding.kind() == Encoding::Kind::Utf8) return appendUtf8AsUtf16(bytes, out);
    if (isNativeUtf16(encoding)) return appendNativeUtf16(bytes, out);
    // Each Latin-1 byte is its own code point. Other encodings qualify only for pure ASCII: E9 in
    // windows-1252 goes to ICU.
    if (encoding.kind() != Encoding::Kind::Latin1 && !(encoding.isAsciiCompatible() && isAscii(bytes))) return false;
    appendLatin1AsUtf16(bytes, out);
    return true;
}

inline bool encodeDirectly(Encoding encoding, std::u16string_view units, std::string& out) {
    if (units.empty()) return true;
    if (encoding.kind() == Encoding::Kind::Utf8) return appendUtf16AsUtf8(units, out);
    if (isNativeUtf16(encoding) && isWellFormedUtf16(units)) {
        out.append(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
        return true;
    }
    return (encoding.kind() == Encoding::Kind::Latin1 || (encoding.isAsciiCompatible() && isAscii(units))) &&
           appendUtf16AsLatin1(units, out);
}

}  // namespace kes
