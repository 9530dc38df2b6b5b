#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"

/// Conversions between UTF-8, UTF-16 and Latin-1 that need no converter. The append functions add to
/// the caller's buffer, so a reused buffer does not allocate; the input must not point into it.
/// Everything here may be called from any thread.
namespace kes {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr char16_t kByteOrderMark = 0xFEFF;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

constexpr bool isLeadSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool isTrailSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr char32_t combineSurrogates(char32_t lead, char32_t trail) {
    return 0x10000 + ((lead - 0xD800) << 10U) + (trail - 0xDC00);
}

KES_API bool isAscii(std::string_view bytes) noexcept;
KES_API bool isAscii(std::u16string_view units) noexcept;
KES_API bool isValidUtf8(std::string_view bytes) noexcept;

/// The number of bytes at the end that begin a UTF-8 sequence without finishing it (0 to 3).
KES_API size_t incompleteUtf8Tail(std::string_view bytes) noexcept;

/// Counts a surrogate pair once.
KES_API size_t countCodePoints(std::u16string_view units) noexcept;

/// Adds nothing for a value above kMaxCodePoint.
KES_API void appendCodePoint(char32_t codePoint, std::u16string& out);

KES_API void appendLatin1AsUtf16(std::string_view bytes, std::u16string& out);
KES_API void appendLatin1AsUtf8(std::string_view bytes, std::string& out);

/// Strict conversions: false, with `out` as it was, for malformed input or a character outside Latin-1.
[[nodiscard]] KES_API bool appendUtf8AsUtf16(std::string_view bytes, std::u16string& out);
[[nodiscard]] KES_API bool appendUtf16AsUtf8(std::u16string_view units, std::string& out);
[[nodiscard]] KES_API bool appendUtf16AsLatin1(std::u16string_view units, std::string& out);
[[nodiscard]] KES_API bool appendUtf8AsLatin1(std::string_view bytes, std::string& out);

/// Conversions that cannot fail. A byte that is not part of valid UTF-8 becomes the lone surrogate
/// U+DC00 + byte and turns back into that byte, so any file name survives the round trip. Other lone
/// surrogates become U+FFFD.
KES_API void appendUtf8AsUtf16Lossless(std::string_view bytes, std::u16string& out);
KES_API void appendUtf16AsUtf8Lossless(std::u16string_view units, std::string& out);

/// The lossless conversions, into a new string.
KES_API std::u16string toUtf16(std::string_view utf8);
KES_API std::string toUtf8(std::u16string_view units);

}  // namespace kes
