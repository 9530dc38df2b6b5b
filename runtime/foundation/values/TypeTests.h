#pragma once

#include <cstdint>
#include <optional>

#include "runtime/foundation/values/DataType.h"

/// What commands, windows and SQL ask about the type of an item.
namespace pardo {

inline bool isTextualType(DataType type) {
    return isVariableLengthType(type) && type != DataType::Binary;
}

inline bool isSequenceType(DataType type) {
    return type == DataType::Sequence;
}

/// False for pictures, binary data, lists and other blocks, also in their older forms.
bool isSimpleType(DataType type);

/// 0 for a type without a declared length.
int32_t maxLengthOfType(DataType type);

/// The most bytes that a value takes in a row; kUnboundedSize when the type sets no limit.
int32_t storedSizeOfType(const TypeDesc& type);
inline constexpr int32_t kUnboundedSize = 0x7FFFFFF0;

/// The characters that a column of the type needs, at most `limit`.
int32_t displayWidthOfType(const TypeDesc& type, int32_t limit);

struct NumericTypeInfo {
    bool isNumber = false;  ///< as opposed to a sequence number or a byte
    bool hasDecimals = false;
    bool isFloating = false;

    bool operator==(const NumericTypeInfo&) const = default;
};

/// Nothing for a type that is not numeric.
std::optional<NumericTypeInfo> numericTypeInfo(const TypeDesc& type);

}  // namespace pardo
