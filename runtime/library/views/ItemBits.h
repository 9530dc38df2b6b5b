#pragma once

#include <cstdint>

/// Bits and values of item rows that more than one part of the item list reads.
namespace pardo::item_bits {

constexpr uint32_t bitOf(int bit) {
    return uint32_t{1} << bit;
}

// Option word 1.
constexpr uint32_t kTokensBit = bitOf(1);     ///< option 18 of an entry field: it shows a calculation
constexpr uint32_t kParameterBit = bitOf(2);  ///< options 26 and 14: the parameter holds tokens
constexpr uint32_t kBit26 = bitOf(26);        ///< report option 22: the item uses its extra word
// Option word 2.
constexpr uint32_t kShows18Bit = bitOf(4);  ///< other kinds than entry fields show option 18
constexpr uint32_t kFixedAppearance = bitOf(6);

/// A negative height counts text lines.
constexpr int16_t kOneTextLine = -1;

constexpr int kFirstStyle = 1;
constexpr int kLastStyle = 14;
constexpr int kWholeFont = 11;

}  // namespace pardo::item_bits
