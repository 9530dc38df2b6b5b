#pragma once

#include <array>
#include <cstdint>

#include "runtime/foundation/values/DataType.h"

/// Small mappings that the format editor, the grid field's properties, the field attributes, the window-position table
/// and the clipboard commands share.
namespace pardo::code_mapping {

/// Whether the notation property holds text: 443, 500, 724 and 725.
bool isTextValuedProperty(int16_t property);
/// Character for those, untyped for every other.
DataType propertyValueType(int16_t property);
/// 0 gives 1, 2 and 3 give themselves, anything else 0.
int choiceCode(int32_t value);
/// The entry of the format editor's list of date formats for a date subtype.
int dateFormatCode(uint8_t subtype);
/// The same for a number subtype.
int numberFormatCode(uint8_t subtype);
/// Top, left, bottom and right as stored big-endian, to left, top, right and bottom in machine order, in place.
void rectFromBigEndian(std::array<uint16_t, 4>& values);
/// Whether the clipboard offers what a field of the type can take: a picture for pictures, text for the others.
bool clipboardHasFormatFor(DataType type);

}  // namespace pardo::code_mapping
