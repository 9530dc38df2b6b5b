#pragma once

#include <cstdint>

#include "runtime/foundation/values/DataType.h"

namespace pardo {

class ComboField;
class Library;

/// The choices through which the design windows offer a data type: a type choice (1 to 11) and, for numbers and
/// dates, a subtype choice. Both ways are constant tables, so that every stored type reads as the choices that
/// store it again.
namespace type_choice {

enum TypeChoice : int16_t {
    kNone = 0,
    kCharacter = 1,
    kNationalCharacter,
    kNumber,
    kBoolean,
    kDate,
    kSequence,
    kPicture,
    kList,
    kBinary,
    kObject,
    kReference,
    kLastTypeChoice = kReference,
};

/// Number subtype choices that have a name of their own; 6 to 12 are 0 to 6 decimal places, 13 to 16 are 8, 10, 12
/// and 14, and 17 is floating again (the list offers it twice).
enum NumberChoice : int16_t {
    kShortInteger = 1,
    kLongInteger,
    kShortNumber,
    kShortNumberTwoPlaces,
    kFloating,
    kZeroPlaces,
    kLastNumberChoice = 17,
};

/// The first date subtype choice that names an entry of the library's date-format table.
constexpr int16_t kFirstLibraryDateChoice = 5;

}  // namespace type_choice

/// The choices of a stored type; a subtype choice of 0 means none (a type without subtypes, or an integer of the
/// stored subtype 254).
struct TypeChoices {
    int16_t type = type_choice::kNone;
    int16_t subtype = 0;
    bool operator==(const TypeChoices&) const = default;
};

/// The stored type of the choices; the length of `into` stays as it is.
void typeFromChoices(TypeDesc& into, int16_t typeChoice, int16_t subtypeChoice);
TypeChoices choicesFromType(const TypeDesc& type);

/// One subtype table each way. A number choice gives the integer type for 1 and 2.
TypeDesc numberSubtypeFromChoice(int16_t choice);
int16_t numberChoiceFromType(const TypeDesc& type);
uint8_t dateSubtypeFromChoice(int16_t choice);
int16_t dateChoiceFromSubtype(uint8_t subtype);

/// The type choices shown with a length field (character and binary), with a subtype list (numbers and dates).
bool choiceHasLength(int16_t typeChoice);
bool choiceHasSubtypes(int16_t typeChoice);

/// Puts the type choices into the combo.
void setDataTypeChoices(ComboField& combo);
/// Puts the number or date subtype choices into the combo (the dates with one choice per date format of the
/// library, which may be null); any other type choice leaves the combo as it is.
void setSubtypeChoices(ComboField& combo, int16_t typeChoice, const Library* library);

}  // namespace pardo
