/*
 * Translates between the type, subtype and length of a value and the constants or numbers by which
 * methods read and set them. Reading goes through dataTypeConstant. Setting a type takes
 * subtypeFromConstant first and applyTypeNumber after it, because for a date the second call works
 * on the subtype that the first one chose. A date keeps its kind and its display format in the one
 * subtype byte, so both directions pack or unpack that byte.
 */
#include "runtime/notation/TypeConstants.h"

#include "runtime/foundation/values/Constants.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {
namespace {

constexpr ConstantRange kCharacterSubtypes{50, 54};
constexpr ConstantRange kIntegerSubtypes{55, 59};
constexpr ConstantRange kNumberSubtypes{60, 79};
constexpr ConstantRange kDateSubtypes{80, 99};

/// Date subtypes whose low three bits are 4 are the custom formats; methods see them as 1000 and up.
constexpr uint8_t kDateKindMask = 7;
// The kind takes the low three bits and the format number the five above them, so format 2 is
// stored as 2 * 8 + 4 = 20.
constexpr uint8_t kCustomDateKind = 4;
constexpr int kDateFormatShift = 3;
constexpr int32_t kCustomDateBase = 1000;
constexpr int32_t kLastCustomDate = 1030;
// Format 30 packs to 30 * 8 + 4 = 244, which still fits the subtype byte.
constexpr int32_t kLastDateFormat = 30;
/// The longest text or binary variable, in bytes.
constexpr int32_t kLongestVariable = 10000000;

void subtypeConstant(DataType type, uint8_t subtype, Value& out) {
    switch (type) {
        case DataType::Character: return out.setConstantOrInt(kCharacterSubtypes, subtype);
        case DataType::Integer: return out.setConstantOrInt(kIntegerSubtypes, subtype);
        case DataType::Number: return out.setConstantOrInt(kNumberSubtypes, subtype);
        case DataType::Date:
            // Custom dates share one value here: subtype 20 is given as 1000, and its format, 20
            // >> 3 = 2, is read through the length request instead.
            return out.setConstantOrInt(kDateSubtypes,
                                        (subtype & kDateKindMask) == kCustomDateKind ? kCustomDateBase : subtype);
        case DataType::Object: return out.setInt(subtype);
        default: return out.setInt(0);
    }
}

/// The value as a whole number: a constant's value, a text read as a number, or the number itself.
std::optional<int32_t> wholeNumber(const Value& value) {
    if (value.type() == DataType::Constant) return value.constantValue(ConstantRange{1, 682});
    // The conversion changes the value in place, so it is done on a copy.
    Value copy(value);
    if (!copy.toInteger()) return std::nullopt;
    return copy.getInt();
}

}  // namespace

void dataTypeConstant(int16_t request, DataType type, uint8_t subtype, int32_t length, Value& out) {
    switch (request) {
        case property::kType: return out.setConstantOrInt(kDataTypeConstants, static_cast<int32_t>(type));
        case property::kSubtype: return subtypeConstant(type, subtype, out);
        case property::kLength:
            if (type == DataType::Character || type == DataType::Binary) return out.setInt(length);
            return out.setInt(type == DataType::Date ? subtype >> kDateFormatShift : 0);
        default: return out.setInt(0);
    }
}

uint8_t subtypeFromConstant(DataType type, const Value& value) {
    const std::optional<int32_t> number = wholeNumber(value);
    if (type == DataType::Character || type == DataType::Number || type == DataType::Integer)
        return static_cast<uint8_t>(number.value_or(0));
    if (type != DataType::Date || !number) return 0;
    const bool named = value.type() == DataType::Constant || value.type() == DataType::Character;
    if (named && *number == kCustomDateBase) return kCustomDateKind;
    // A number that fits the byte is taken as the packed subtype itself: 20 stays 20, kind and
    // format together.
    if (*number >= 0 && *number <= UINT8_MAX) return static_cast<uint8_t>(*number);
    // Kind and format in one number: 1002 gives (1002 - 1000) * 8 + 4 = 20.
    if (*number >= kCustomDateBase && *number <= kLastCustomDate)
        return static_cast<uint8_t>((*number - kCustomDateBase) * (1 << kDateFormatShift) + kCustomDateKind);
    return 0;
}

void applyTypeNumber(TypeDesc& type, int32_t number) {
    const bool sized = type.type == DataType::Character || type.type == DataType::Binary;
    if (sized && number >= 0 && number <= kLongestVariable) type.length = number;
    if (type.type != DataType::Date) return;
    // Clears the format and keeps the kind: 20 becomes 4, still a custom date.
    if (number == 0) type.subtype &= kDateKindMask;
    // The whole byte is replaced, so a date of another kind becomes a custom one.
    if (number >= 1 && number <= kLastDateFormat)
        type.subtype = static_cast<uint8_t>(number * (1 << kDateFormatShift) + kCustomDateKind);
}

}  // namespace pardo::paths
