/*
 * Translates stored property numbers, subtypes and rectangles into the values that callers work
 * with, and matches data types to clipboard formats. The functions share no state and can be
 * called in any order. Unlisted codes get a default instead of an error, and the clipboard is
 * asked anew at each call.
 */
#include "runtime/library/views/CodeMappings.h"

#include <algorithm>
#include <bit>

#include "runtime/desktop/clipboard/RuntimeClipboard.h"

namespace pardo::code_mapping {
namespace {

constexpr int16_t kTextProperties[] = {443, 500, 724, 725};
// The clipboard's numbers of the standard formats.
constexpr uint32_t kTextFormat = 1;
constexpr uint32_t kMetafileFormat = 3;
constexpr uint32_t kDibFormat = 8;

}  // namespace

bool isTextValuedProperty(int16_t property) {
    return std::ranges::find(kTextProperties, property) != std::end(kTextProperties);
}

DataType propertyValueType(int16_t property) {
    return isTextValuedProperty(property) ? DataType::Character : DataType::Untyped;
}

int choiceCode(int32_t value) {
    switch (value) {
        case 0: return 1;
        case 2: return 2;
        case 3: return 3;
        default: return 0;
    }
}

int dateFormatCode(uint8_t subtype) {
    constexpr uint8_t kLowBits = 0x7;
    constexpr int kPerGroup = 8;
    constexpr int kFirstGroupCode = 5;
    switch (subtype & kLowBits) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 3;
        case 6: return 4;
        // Reached when the low three bits are 3, 4, 5 or 7: subtype 3 gives 5, and 11 gives 11 / 8
        // + 5 = 6.
        default: return subtype < kPerGroup ? kFirstGroupCode : subtype / kPerGroup + kFirstGroupCode;
    }
}

int numberFormatCode(uint8_t subtype) {
    constexpr uint8_t kNoFormat = 254;
    constexpr uint8_t kGroupedBit = 0x20;
    constexpr uint8_t kLowBits = 0x1F;
    constexpr uint8_t kLastPlain = 6;
    constexpr int kPlainBase = 6;
    constexpr int kOther = 5;
    // Tested first because 254 also has the grouped bit set and would otherwise come out as 3.
    if (subtype == kNoFormat) return 0;
    const uint8_t low = subtype & kLowBits;
    if (subtype & kGroupedBit) return low == 2 ? 4 : 3;
    // Subtypes 0 to 6 give the codes 6 to 12.
    if (low <= kLastPlain) return subtype + kPlainBase;
    switch (low) {
        case 8: return 13;
        case 10: return 14;
        case 12: return 15;
        case 14: return 16;
        default: return kOther;
    }
}

void rectFromBigEndian(std::array<uint16_t, 4>& values) {
    for (uint16_t& value : values) {
        // A big-endian machine needs no byte swap, so there only the order within the two pairs
        // changes.
        if constexpr (std::endian::native == std::endian::little)
            value = static_cast<uint16_t>(value << 8 | value >> 8);
    }
    std::swap(values[0], values[1]);
    std::swap(values[2], values[3]);
}

bool clipboardHasFormatFor(DataType type) {
    const RuntimeClipboard clipboard;
    if (type == DataType::Picture)
        return clipboard.isFormatAvailable(kDibFormat) || clipboard.isFormatAvailable(kMetafileFormat);
    return clipboard.isFormatAvailable(kTextFormat);
}

}  // namespace pardo::code_mapping
