#pragma once

#include <optional>

#include "runtime/foundation/values/DataType.h"

namespace pardo {

/// The column types of older files: the data type codes below 20.
enum class OldType {
    Text,
    Decimal,
    Boolean,
    Date1900,
    Sequence,
    NationalText,
    Time,
    Date1980,
    LongText,
    Double,
    ShortNumber,
    Date,
    Byte,
    LongNationalText,
    Picture,
    Binary,
    List,
    DateTime,
    Reference,
    Float,
};

constexpr std::optional<OldType> oldTypeOf(DataType type) {
    if (type <= DataType::Ignored || type >= DataType::Untyped) return std::nullopt;
    return static_cast<OldType>(type);
}

}  // namespace pardo
