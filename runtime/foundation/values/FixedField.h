#pragma once

#include "runtime/foundation/values/Value.h"

/// The stored forms of fixed width, which stored fields and the cells of packed rows share; see
/// docs/formats/stored-fields.md. The bytes are always exactly as many as the code's width.
namespace pardo {

/// What a nullable field starts with when it is null. Any other starts with 1.
constexpr uint8_t kNullMarker = 0;

/// Writes a field's data, behind the marker if it is nullable, as far as there is room; answers the bytes used.
inline size_t writeMarkedField(Bytes data, bool nullable, bool isNull, MutableBytes destination) {
    if (!nullable || destination.empty()) return copyBytes(data, destination);
    destination.front() = isNull ? kNullMarker : 1;
    return 1 + copyBytes(data, destination.subspan(1));
}

void writeFixedField(StorageCode code, const Value& value, MutableBytes field);

/// The forms that only older files have, and the rare ones.
void readRareFixedField(StorageCode code, Bytes field, uint8_t subtype, Value& value);

inline DateTime readDateField(Bytes field) {
    enum Offset { Year = 0, Month = 2, Day };
    if (field[Month] == 0) [[unlikely]]
        return {};
    return {.year = loadBig<int16_t>(field, Year),
            .month = loadBig<int8_t>(field, Month),
            .day = loadBig<int8_t>(field, Day),
            .hasDate = true};
}

/// Numbers and dates get the given subtype, unless their form implies one; integers and booleans get 0.
inline void readFixedField(StorageCode code, Bytes field, uint8_t subtype, Value& value) {
    switch (code) {
        case StorageCode::Double: return value.setNumber(loadLittle<double>(field), subtype);
        case StorageCode::Int32:
        case StorageCode::Sequence: return value.setInt(loadBig<int32_t>(field));
        case StorageCode::Int16: return value.setInt(loadBig<int16_t>(field));
        case StorageCode::Byte: return value.setInt(field.front());
        case StorageCode::Boolean: return value.setBoolean(static_cast<BooleanState>(field.front()));
        case StorageCode::Date: return value.setDate(readDateField(field), subtype);
        default: return readRareFixedField(code, field, subtype, value);
    }
}

}  // namespace pardo
