#pragma once

#include <cstdint>

#include "runtime/foundation/values/DataType.h"
#include "runtime/foundation/values/StorageCode.h"

/// The older, compact set of column types, which older data files and libraries store and SQL drivers exchange.
/// The maps between it and the runtime's data types are not inverse to each other.
namespace pardo {

enum class ColumnTypeCode : int16_t {
    Text = 0,
    Decimal = 1,
    Boolean = 2,
    Date1900 = 3,
    Sequence = 4,
    NationalText = 5,
    Time = 6,
    Date1980 = 7,
    LongText = 8,
    Float = 9,
    ShortNumber = 10,
    Date = 11,
    Byte = 12,
    LongNationalText = 13,
    Picture = 14,
    Binary = 15,
    List = 16,
    DateTime = 17,
    Reference = 18,
    LongFloat = 19,
};

struct ColumnType {
    ColumnTypeCode code = ColumnTypeCode::Text;
    uint8_t parameter = 0;

    bool operator==(const ColumnType&) const = default;
};

/// A data type that has no column type code passes through with its own number.
ColumnType toColumnTypeCode(DataType type, uint8_t subtype);
TypeDesc fromColumnTypeCode(ColumnType column);

/// The stored form of a type, under a current code or an older one.
inline StorageCode storageOf(const TypeDesc& type) {
    return storageCodeFor(type.type, type.subtype);
}

/// Text for the text codes, Decimal for the numeric ones, Date1900 for dates and times; any other is its own group.
ColumnTypeCode columnTypeGroup(ColumnTypeCode code);

/// The key parts of older indexes carry a type letter, which is the storage code of an older field form. This gives
/// the current form in which such a part is kept once its index is made anew.
StorageCode keyLetterTypeCode(StorageCode letter);

}  // namespace pardo
