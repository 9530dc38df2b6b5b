/*
 * Derives facts about a column from its type, length and subtype bits alone: whether it is simple,
 * how long and wide it can be, and how its numbers behave. Stored sizes come from the storage code
 * where that has a fixed width, so they follow the record format. No state is kept.
 */
#include "runtime/foundation/values/TypeTests.h"

#include <algorithm>

#include "runtime/foundation/dates/DateFormat.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/values/StorageCode.h"

namespace pardo {

// The type is converted first, so that an older form is judged like its current one.
bool isSimpleType(DataType type) {
    const DataType current = convertOldType({type}).type;
    return current == DataType::Character || !isBlockType(current);
}

int32_t maxLengthOfType(DataType type) {
    constexpr int32_t kLongestValue = 10000000;
    return isVariableLengthType(type) ? kLongestValue : 0;
}

int32_t storedSizeOfType(const TypeDesc& type) {
    constexpr int32_t kLongestShortText = 253;
    constexpr int32_t kLongPrefix = 5;
    constexpr int32_t kObjectSize = 10;
    if (const size_t width = storageCodeWidth(storageCodeFor(type.type, type.subtype)))
        return static_cast<int32_t>(width);
    // Text has a prefix of 1 byte up to length 253 and of 5 beyond: 100 takes 101, 300 takes 305.
    // Capping the length first keeps the sum within 32 bits.
    if (type.type == DataType::Character)
        return std::min(type.length, kUnboundedSize) + (type.length <= kLongestShortText ? 1 : kLongPrefix);
    return type.type == DataType::Object ? kObjectSize : kUnboundedSize;
}

int32_t displayWidthOfType(const TypeDesc& type, int32_t limit) {
    constexpr int32_t kNarrow = 3;
    constexpr int32_t kTimeWidth = 6;
    constexpr int32_t kOrdinary = 11;
    constexpr uint8_t kFormatBits = 7;
    int32_t width = kOrdinary;
    if (type.type == DataType::Character) {
        width = std::max(type.length, 1);
    } else if (type.type == DataType::Boolean || (type.type == DataType::Integer && (type.subtype & kShortStorage))) {
        width = kNarrow;
    } else if (type.type == DataType::Date && (type.subtype & kFormatBits) == date_format::kTime) {
        // Only a date whose format bits say time alone is this narrow; other dates get the
        // ordinary width.
        width = kTimeWidth;
    }
    return std::min(width, limit);
}

std::optional<NumericTypeInfo> numericTypeInfo(const TypeDesc& type) {
    const uint8_t decimals = type.subtype & kDecimalsMask;
    switch (type.type) {
        case DataType::Number: return NumericTypeInfo{true, decimals != 0, decimals == kFloatingDecimals};
        // A short integer is stored as a byte and does not count as a number here.
        case DataType::Integer: return NumericTypeInfo{(type.subtype & kShortStorage) == 0};
        case DataType::Sequence: return NumericTypeInfo{};
        default: return std::nullopt;
    }
}

}  // namespace pardo
