#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/foundation/values/DataType.h"

namespace pardo {

/// Names the byte form of a stored field; see docs/formats/stored-fields.md. Codes from 32 on occur only in the
/// records of older files.
enum class StorageCode : uint8_t {
    None = 0,
    Text = 1,
    NationalText = 2,
    Double = 3,
    Int32 = 4,
    Hundredths = 5,
    Sequence = 6,
    Byte = 7,
    Date = 8,
    Time = 9,
    DateTime = 10,
    Boolean = 11,
    Binary = 12,
    Picture = 13,
    List = 14,
    Definitions = 15,
    Row = 16,
    Int16 = 17,
    Object = 18,
    Calculation = 19,
    Constant = 20,
    Block36 = 21,
    Block37 = 22,
    OldText = 32,
    OldNationalText = 33,
    OldLongText = 34,
    OldLongNationalText = 35,
    OldDate1900 = 36,
    OldDate1980 = 37,
    OldList = 38,
    OldFloat = 39,
    OldDecimal = 40,  ///< Up to 59: plus the number of decimal places.
    OldInteger = 60,  ///< Up to 79: plus the number of decimal places.
    Last = 79,
};

StorageCode storageCodeFor(DataType type, uint8_t subtype);
/// Binary for a code that has no meaning.
DataType dataTypeOfStorageCode(StorageCode code);

/// 0 for a form of variable length.
constexpr size_t storageCodeWidth(StorageCode code) {
    using enum StorageCode;
    switch (code) {
        case Byte:
        case Boolean: return 1;
        case Time:
        case Int16:
        case Calculation:
        case Constant:
        case OldDate1900:
        case OldDate1980: return 2;
        case Int32:
        case Hundredths:
        case Sequence:
        case Date: return 4;
        case Double:
        case DateTime: return 8;
        case OldFloat: return 10;
        default: return code < OldDecimal || code > Last ? 0 : code < OldInteger ? 6 : 4;
    }
}

constexpr size_t kWidestStorageCode = storageCodeWidth(StorageCode::OldFloat);

}  // namespace pardo
