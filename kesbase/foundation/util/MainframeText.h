#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"

// Helpers for the numbers and texts of mainframe data.

namespace kes {

/// For packedToText: no byte value stands for an unset byte.
inline constexpr int kNoFillByte = -999;

}  // namespace kes

/// The position, from 1, of the last occurrence of `pattern`; 0 for none, an empty pattern or a null pointer.
KES_API size_t findLastOccurrence(const char* pattern, const char* text);

/// Turns a zoned decimal, whose last character also carries the sign, into a plain number in place:
/// "12J" becomes "-121". When the buffer of `size` bytes has no room for the minus sign, the text becomes empty.
KES_API void zonedToText(char* text, size_t size);

/// A packed decimal as text: the bytes 0x12 0x34 0x5D give "-12345". Bytes equal to `fill` count as 0.
KES_API std::string packedToText(std::string_view packed, int fill = kes::kNoFillByte);
