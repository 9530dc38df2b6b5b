/*
 * Classifies data types and translates the column types of older files into current ones.
 * oldTypeOf() decides which of the two numberings a code belongs to. Conversion keeps the declared
 * length and recodes the subtype, whose meaning depends on the type.
 */
#include "runtime/foundation/values/DataType.h"

#include <algorithm>

#include "runtime/foundation/dates/DateFormat.h"
#include "runtime/foundation/values/OldType.h"

namespace pardo {
namespace {

/// The old format's number of a date format is stored without the bit that ours always have.
uint8_t oldDateFormatNumber(uint8_t parameter) {
    constexpr uint8_t kEntryBits = 124;
    // Drops the two lowest bits and moves the rest up by one: a parameter of 13 keeps 12, which
    // becomes 24 before the fixed part is added.
    return static_cast<uint8_t>((parameter & kEntryBits) * 2 + date_format::kDateAndTime);
}

}  // namespace

bool isVariableLengthType(DataType type) {
    // An old code is settled entirely in this branch, so the current types below are compared only
    // for codes that are not old.
    if (const auto old = oldTypeOf(type)) {
        using enum OldType;
        return old == Text || old == NationalText || old == LongText || old == LongNationalText;
    }
    return type == DataType::Character || type == DataType::Binary;
}

bool isBlockType(DataType type) {
    using enum DataType;
    // Lists current types only. A column of an older file has to pass through convertOldType()
    // first, or even its text types answer false.
    constexpr DataType kBlockTypes[] = {Character, Picture, Binary, List, Definitions, Block36, Block37};
    return std::ranges::count(kBlockTypes, type) != 0;
}

TypeDesc convertOldType(TypeDesc old) {
    // Every converted type takes its length from the old one. The subtype is 0 unless a case
    // passes one, so old subtype bits do not leak into types that give them no meaning.
    const auto as = [&](DataType type, int subtype = 0) {
        return TypeDesc{type, static_cast<uint8_t>(subtype), old.length};
    };
    const std::optional<OldType> code = oldTypeOf(old.type);
    if (!code) return old;
    switch (*code) {
        case OldType::Text:
        case OldType::LongText: return as(DataType::Character);
        case OldType::NationalText:
        case OldType::LongNationalText: return as(DataType::Character, kNationalText);
        case OldType::Boolean: return as(DataType::Boolean);
        case OldType::Date1900: return as(DataType::Date, date_format::kFrom1900);
        case OldType::Date1980: return as(DataType::Date, date_format::kFrom1980);
        // A subtype above the last of these formats is brought down to it.
        case OldType::Date: return as(DataType::Date, std::min(old.subtype, date_format::kFrom2000));
        case OldType::Time: return as(DataType::Date, date_format::kTime);
        case OldType::DateTime: return as(DataType::Date, oldDateFormatNumber(old.subtype));
        case OldType::Sequence: return as(DataType::Sequence);
        // The decimal places share the byte with the storage flag: 2 places become 2 | 32 = 34,
        // and masking with 31 gives back 2.
        case OldType::ShortNumber: return as(DataType::Number, (old.subtype & kDecimalsMask) | kShortStorage);
        case OldType::Byte: return as(DataType::Integer, kShortStorage);
        case OldType::Picture: return as(DataType::Picture);
        case OldType::Binary: return as(DataType::Binary);
        case OldType::List: return as(DataType::List);
        case OldType::Reference: return as(DataType::Reference);
        // Old types without a case of their own become numbers and keep their subtype unchanged. A
        // new old type that is not a number therefore needs its own case.
        default: return as(DataType::Number, old.subtype);
    }
}

}  // namespace pardo
