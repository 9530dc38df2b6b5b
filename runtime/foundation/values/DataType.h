#pragma once

#include <cstdint>

namespace pardo {

/// The data types as applications see them. Codes below 20 are the column types of older files and have no names.
enum class DataType : int16_t {
    Ignored = -1,  ///< Marks a value that Value::clear() leaves alone.
    Untyped = 20,
    Character = 21,
    Boolean = 22,
    Date = 23,
    Sequence = 24,  ///< A column that shows its record's sequence number.
    Number = 25,
    Integer = 26,
    Picture = 27,
    Binary = 28,
    List = 29,
    Definitions = 30,
    Row = 31,
    Reference = 32,  ///< A column that stands for another item.
    Object = 33,
    Calculation = 34,
    Constant = 35,
    Block36 = 36,  ///< This and the next are bytes that only their users understand.
    Block37 = 37,
    AsStored = 127,  ///< As an argument: do not convert.
};

/// A subtype says more about a type: 1 marks national text, a number has its decimal places, a date its format number.
constexpr uint8_t kNoSubtype = 255;
constexpr uint8_t kNationalText = 1;
constexpr uint8_t kDecimalsMask = 31;
/// In the subtype of a column: a number is stored in four bytes, an integer in one.
constexpr uint8_t kShortStorage = 32;

enum class BooleanState : int16_t { NotSet, False, True };

constexpr BooleanState booleanState(bool truth) {
    return truth ? BooleanState::True : BooleanState::False;
}

/// The type of a field, variable or column.
struct TypeDesc {
    DataType type = DataType::Character;
    uint8_t subtype = 0;
    int32_t length = 0;  ///< The most bytes that it holds; 0 when not declared.

    bool operator==(const TypeDesc&) const = default;
};

/// Whether a column of this type stands for another item instead of holding a value.
constexpr bool standsForItem(DataType type) {
    return type == DataType::Reference || type == DataType::Object;
}

/// Character and binary, and the older text types: those that have a declared length.
bool isVariableLengthType(DataType type);
/// The types whose values are runs of bytes of any length.
bool isBlockType(DataType type);
/// The current type of a column of an older file; a current type is answered unchanged.
TypeDesc convertOldType(TypeDesc old);

}  // namespace pardo
