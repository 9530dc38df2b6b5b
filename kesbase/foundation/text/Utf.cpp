#include "kesbase/foundation/text/Utf.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kes {
namespace {

constexpr char32_t kMaxAscii = 0x7F;
constexpr char32_t kMaxLatin1 = 0xFF;
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kRawByteBase = 0xDC00;
constexpr size_t kMaxUtf8BytesPerUnit = 3;
constexpr size_t kMaxUtf8BytesPerLatin1 = 2;

enum class Malformed : uint8_t { Fail, Keep };

constexpr char32_t unsignedValue(char byte) {
    return static_cast<uint8_t>(byte);
}
constexpr char32_t unsignedValue(char16_t unit) {
    return unit;
}

/// Whether no element has any of the bits that `Limit`, one less than a power of two, lacks.
template <char32_t Limit, typename Char>
bool allAtMost(std::basic_string_view<Char> text) noexcept {
    constexpr size_t kPerWord = sizeof(uint64_t) / sizeof(Char);
    constexpr uint64_t kOneInEachElement = sizeof(Char) == 1 ? 0x0101010101010101 : 0x0001000100010001;
    uint64_t seen = 0;
    size_t i = 0;
    for (; i + kPerWord <= text.size(); i += kPerWord) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        seen |= word;
    }
    for (; i < text.size(); ++i) seen |= unsignedValue(text[i]);
    return (seen & ~(kOneInEachElement * Limit)) == 0;
}

/// Makes room for `count` more elements and answers the first of them.
template <typename String>
auto* extend(String& out, size_t count) {
    out.resize(out.size() + count);
    return out.data() + out.size() - count;
}

template <typename From, typename To>
void appendEachElement(std::basic_string_view<From> text, std::basic_string<To>& out) {
    constexpr size_t kBlock = 16;  // A loop of fixed length over a local copy becomes vector code.
    const From* source = text.data();
    To* target = extend(out, text.size());
    size_t i = 0;
    for (; i + kBlock <= text.size(); i += kBlock) {
        std::array<From, kBlock> block;
        std::memcpy(block.data(), source + i, sizeof block);
        for (size_t j = 0; j < kBlock; ++j) target[i + j] = static_cast<To>(unsignedValue(block[j]));
    }
    for (; i < text.size(); ++i) target[i] = static_cast<To>(unsignedValue(source[i]));
}

#ifdef __SSE2__
constexpr size_t kBlockBytes = sizeof(__m128i);

/// Widens blocks of ASCII bytes up to the first block that holds another byte, and answers how many it widened.
size_t copyAsciiBlocks(const char* source, size_t size, char16_t* target) noexcept {
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + kBlockBytes <= size; i += kBlockBytes) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (_mm_movemask_epi8(bytes) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i + kBlockBytes / 2), _mm_unpackhi_epi8(bytes, zero));
    }
    return i;
}

/// Narrows blocks of ASCII units in the same way.
size_t copyAsciiBlocks(const char16_t* source, size_t size, char* target) noexcept {
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    constexpr size_t kUnitsPerHalf = kBlockBytes / sizeof(char16_t);
    size_t i = 0;
    for (; i + 2 * kUnitsPerHalf <= size; i += 2 * kUnitsPerHalf) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + kUnitsPerHalf));
        const __m128i outside = _mm_and_si128(_mm_or_si128(low, high), nonAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(outside, zero)) != 0xFFFF) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_packus_epi16(low, high));
    }
    return i;
}
#else
template <typename From, typename To>
size_t copyAsciiBlocks(const From* /*source*/, size_t /*size*/, To* /*target*/) noexcept {
    return 0;
}
#endif

/// Copies the ASCII elements at the start of `text`, many at a time, and answers how many there were. Mixed texts
/// are mostly such runs, so only the few elements between them take the slow path.
template <typename From, typename To>
size_t copyAsciiRun(std::basic_string_view<From> text, To* target) noexcept {
    const From* source = text.data();
    size_t i = copyAsciiBlocks(source, text.size(), target);
    for (; i < text.size() && unsignedValue(source[i]) <= kMaxAscii; ++i) target[i] = static_cast<To>(source[i]);
    return i;
}

/// Reads the code point at `position` and steps over it; negative for a malformed sequence.
inline UChar32 nextCodePoint(std::string_view bytes, size_t& position) noexcept {
    const char* data = bytes.data();
    const size_t size = bytes.size();
    UChar32 codePoint = 0;
    U8_NEXT(data, position, size, codePoint);
    return codePoint;
}

bool decodeUtf8(std::string_view bytes, Malformed malformed, std::u16string& out) {
    if (isAscii(bytes)) {
        appendEachElement(bytes, out);
        return true;
    }
    const size_t oldSize = out.size();
    char16_t* target = extend(out, bytes.size());
    size_t written = 0;
    for (size_t position = 0; position < bytes.size();) {
        const size_t run = copyAsciiRun(bytes.substr(position), target + written);
        position += run;
        written += run;
        if (position == bytes.size()) break;
        const size_t start = position;
        const UChar32 codePoint = nextCodePoint(bytes, position);
        if (codePoint >= 0) {
            U16_APPEND_UNSAFE(target, written, codePoint);
        } else if (malformed == Malformed::Keep) {
            target[written++] = static_cast<char16_t>(kRawByteBase + unsignedValue(bytes[start]));
            position = start + 1;
        } else {
            out.resize(oldSize);
            return false;
        }
    }
    out.resize(oldSize + written);
    return true;
}

bool encodeUtf8(std::u16string_view units, Malformed malformed, std::string& out) {
    if (isAscii(units)) {
        appendEachElement(units, out);
        return true;
    }
    const size_t oldSize = out.size();
    char* target = extend(out, units.size() * kMaxUtf8BytesPerUnit);
    size_t written = 0;
    for (size_t position = 0; position < units.size();) {
        const size_t run = copyAsciiRun(units.substr(position), target + written);
        position += run;
        written += run;
        if (position == units.size()) break;
        char32_t codePoint = 0;
        U16_NEXT(units.data(), position, units.size(), codePoint);
        if (!U_IS_SURROGATE(codePoint)) {
            U8_APPEND_UNSAFE(target, written, codePoint);
        } else if (malformed == Malformed::Fail) {
            out.resize(oldSize);
            return false;
        } else if (codePoint > kRawByteBase + kMaxAscii && codePoint <= kRawByteBase + kMaxLatin1) {
            target[written++] = static_cast<char>(codePoint - kRawByteBase);
        } else {
            U8_APPEND_UNSAFE(target, written, kReplacementCharacter);
        }
    }
    out.resize(oldSize + written);
    return true;
}

}  // namespace

bool isAscii(std::string_view bytes) noexcept {
    return allAtMost<kMaxAscii>(bytes);
}

bool isAscii(std::u16string_view units) noexcept {
    return allAtMost<kMaxAscii>(units);
}

bool isValidUtf8(std::string_view bytes) noexcept {
    if (isAscii(bytes)) return true;
    for (size_t position = 0; position < bytes.size();) {
        if (nextCodePoint(bytes, position) < 0) return false;
    }
    return true;
}

size_t incompleteUtf8Tail(std::string_view bytes) noexcept {
    const size_t longest = std::min<size_t>(bytes.size(), U8_MAX_LENGTH - 1);
    for (size_t tail = 1; tail <= longest; ++tail) {
        const char byte = bytes[bytes.size() - tail];
        if (!U8_IS_TRAIL(byte)) return static_cast<size_t>(U8_COUNT_TRAIL_BYTES(byte)) >= tail ? tail : 0;
    }
    return 0;
}

size_t countCodePoints(std::u16string_view units) noexcept {
    size_t pairs = 0;
    for (size_t i = 1; i < units.size(); ++i) pairs += isLeadSurrogate(units[i - 1]) && isTrailSurrogate(units[i]);
    return units.size() - pairs;
}

void appendCodePoint(char32_t codePoint, std::u16string& out) {
    if (U_IS_BMP(codePoint)) {
        out += static_cast<char16_t>(codePoint);
    } else if (codePoint <= kMaxCodePoint) {
        out += {U16_LEAD(codePoint), U16_TRAIL(codePoint)};
    }
}

void appendLatin1AsUtf16(std::string_view bytes, std::u16string& out) {
    appendEachElement(bytes, out);
}

void appendLatin1AsUtf8(std::string_view bytes, std::string& out) {
    if (isAscii(bytes)) {
        out += bytes;
        return;
    }
    const size_t oldSize = out.size();
    char* target = extend(out, bytes.size() * kMaxUtf8BytesPerLatin1);
    size_t written = 0;
    for (const char byte : bytes) U8_APPEND_UNSAFE(target, written, unsignedValue(byte));
    out.resize(oldSize + written);
}

bool appendUtf8AsUtf16(std::string_view bytes, std::u16string& out) {
    return decodeUtf8(bytes, Malformed::Fail, out);
}

bool appendUtf16AsUtf8(std::u16string_view units, std::string& out) {
    return encodeUtf8(units, Malformed::Fail, out);
}

bool appendUtf16AsLatin1(std::u16string_view units, std::string& out) {
    if (!allAtMost<kMaxLatin1>(units)) return false;
    appendEachElement(units, out);
    return true;
}

bool appendUtf8AsLatin1(std::string_view bytes, std::string& out) {
    const size_t oldSize = out.size();
    for (size_t position = 0; position < bytes.size();) {
        const auto codePoint = static_cast<char32_t>(nextCodePoint(bytes, position));
        if (codePoint > kMaxLatin1) {
            out.resize(oldSize);
            return false;
        }
        out += static_cast<char>(codePoint);
    }
    return true;
}

void appendUtf8AsUtf16Lossless(std::string_view bytes, std::u16string& out) {
    decodeUtf8(bytes, Malformed::Keep, out);
}

void appendUtf16AsUtf8Lossless(std::u16string_view units, std::string& out) {
    encodeUtf8(units, Malformed::Keep, out);
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string units;
    appendUtf8AsUtf16Lossless(utf8, units);
    return units;
}

std::string toUtf8(std::u16string_view units) {
    std::string utf8;
    appendUtf16AsUtf8Lossless(units, utf8);
    return utf8;
}

}  // namespace kes
