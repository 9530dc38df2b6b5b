#include "GateText.h"

#include <array>
#include <cstdint>

namespace kesgate {
namespace {

constexpr uint8_t kFirstSpecial = 0x80;
constexpr uint8_t kLastSpecial = 0x9F;
constexpr char kMissing = '?';

/// The code points of bytes 0x80 to 0x9F; the others are those of Latin-1. 0 marks an unassigned byte.
constexpr std::array<char32_t, 32> kSpecials = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

char byteFor(char32_t code) {
    if (code < kFirstSpecial || (code > kLastSpecial && code <= 0xFF)) return static_cast<char>(code);
    // An unassigned byte travels as the code point of its own value, and comes back as itself.
    if (code <= kLastSpecial && kSpecials[code - kFirstSpecial] == 0) return static_cast<char>(code);
    for (size_t index = 0; index < kSpecials.size(); ++index)
        if (kSpecials[index] == code) return static_cast<char>(kFirstSpecial + index);
    return kMissing;
}

bool isContinuation(char byte) {
    constexpr uint8_t kContinuationMask = 0xC0;
    constexpr uint8_t kContinuationBits = 0x80;
    return (static_cast<uint8_t>(byte) & kContinuationMask) == kContinuationBits;
}

/// The length of the sequence that begins at `lead`; 0 where no sequence begins.
size_t sequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;  // a continuation byte, or an overlong lead
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead < 0xF5 ? 4 : 0;
}

}  // namespace

std::string utf8FromWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char character : text) {
        const auto byte = static_cast<uint8_t>(character);
        if (byte >= kFirstSpecial && byte <= kLastSpecial) {
            const char32_t code = kSpecials[byte - kFirstSpecial];
            appendUtf8(out, code ? code : byte);
        } else {
            appendUtf8(out, byte);
        }
    }
    return out;
}

std::string windows1252FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t position = 0; position < utf8.size();) {
        const auto lead = static_cast<uint8_t>(utf8[position]);
        const size_t length = sequenceLength(lead);
        // A byte that begins no whole sequence is one missing character; what follows it is read on its own.
        bool whole = length > 0 && position + length <= utf8.size();
        for (size_t index = 1; whole && index < length; ++index) whole = isContinuation(utf8[position + index]);
        if (!whole) {
            out += kMissing;
            ++position;
            continue;
        }
        char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t index = 1; index < length; ++index)
            code = (code << 6) | (static_cast<uint8_t>(utf8[position + index]) & 0x3F);
        out += byteFor(code);
        position += length;
    }
    return out;
}

}  // namespace kesgate
