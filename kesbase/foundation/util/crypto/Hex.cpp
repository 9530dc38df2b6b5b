/*
 * Converts bytes to hexadecimal text and back with two digit tables in which a digit's position is
 * its value. toHex sizes a string and lets bytesToHex fill it, while both readers go through
 * byteOf, which knows upper-case digits only. They treat bad input differently: hexToBytes steps
 * over it, whereas appendFromHex raises the case first and stops at the first bad pair.
 */
#include "kesbase/foundation/util/crypto/Hex.h"

#include "platform/Ascii.h"

namespace {

constexpr std::string_view kLowerDigits = "0123456789abcdef";
constexpr std::string_view kUpperDigits = "0123456789ABCDEF";
constexpr size_t kRadix = 16;
constexpr int kNoByte = -1;

/// The byte that two upper-case digits spell.
int byteOf(char high, char low) {
    const size_t highValue = kUpperDigits.find(high);
    const size_t lowValue = kUpperDigits.find(low);
    // A character that is not found gives npos, which also fails the range test. "4A" gives 4 * 16
    // + 10 = 74.
    return highValue < kRadix && lowValue < kRadix ? static_cast<int>(highValue * kRadix + lowValue) : kNoByte;
}

}  // namespace

char hexDigit(int nibble) {
    // The cast makes a negative value huge, so one comparison covers both bounds.
    return static_cast<size_t>(nibble) < kRadix ? kLowerDigits[nibble] : '?';
}

void bytesToHex(char* out, const unsigned char* bytes, size_t length, bool upper) {
    const std::string_view digits = upper ? kUpperDigits : kLowerDigits;
    for (size_t i = 0; i < length; ++i) {
        *out++ = digits[bytes[i] / kRadix];
        *out++ = digits[bytes[i] % kRadix];
    }
    *out = '\0';
}

size_t hexToBytes(unsigned char* out, const char* text, size_t length) {
    size_t count = 0;
    for (size_t i = 0; i + 1 < length; ++i) {
        const int byte = byteOf(text[i], text[i + 1]);
        // A miss advances by one character and a hit by two: "4G41" fails at "4G" and "G4", then
        // yields 0x41.
        if (byte == kNoByte) continue;
        out[count++] = static_cast<unsigned char>(byte);
        ++i;
    }
    out[count] = 0;
    return count;
}

std::string kes::toHex(std::string_view bytes, HexCase letters) {
    // The closing zero byte of bytesToHex falls on the string's own terminator.
    std::string digits(2 * bytes.size(), '\0');
    bytesToHex(digits.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
               letters == HexCase::Upper);
    return digits;
}

bool kes::appendFromHex(std::string_view digits, std::string& out) {
    for (; digits.size() >= 2; digits.remove_prefix(2)) {
        const int byte = byteOf(platform::ascii::toUpper(digits[0]), platform::ascii::toUpper(digits[1]));
        if (byte == kNoByte) return false;
        out += static_cast<char>(byte);
    }
    return digits.empty();
}
