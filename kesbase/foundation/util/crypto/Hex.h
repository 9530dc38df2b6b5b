#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"

namespace kes {

enum class HexCase : uint8_t { Lower, Upper };

/// Two digits for each byte, the high half first.
KES_API std::string toHex(std::string_view bytes, HexCase letters);

/// Appends the bytes that pairs of digits in either case spell. False at any other character or at a
/// lone last digit; the bytes before it stay.
[[nodiscard]] KES_API bool appendFromHex(std::string_view digits, std::string& out);

}  // namespace kes

extern "C" {

/// The lower-case digit of a value from 0 to 15, else '?'.
KES_API char hexDigit(int nibble);

/// Writes 2 * `length` digits and a zero byte.
KES_API void bytesToHex(char* out, const unsigned char* bytes, size_t length, bool upper);

/// Reads pairs of upper-case digits, stepping over whatever else lies between pairs, and ends the bytes
/// with a zero byte. `out` has room for `length` / 2 + 1 bytes. Answers the number of bytes read.
KES_API size_t hexToBytes(unsigned char* out, const char* text, size_t length);
}
