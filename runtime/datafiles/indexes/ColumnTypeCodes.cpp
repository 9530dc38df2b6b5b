/*
 * Translates between data types, the compact column type codes and the type letters of older index
 * keys. On the way to a code the subtype decides among the variants of text, dates and numbers.
 * The way back relies on convertOldType(), and the grouping of codes is built on that way back.
 * Key letters are mapped separately, without passing through the column codes.
 */
#include "runtime/datafiles/indexes/ColumnTypeCodes.h"

namespace pardo {
namespace {

constexpr uint8_t kDateFormatMask = 7;
constexpr uint8_t kShortDateFormats = 3;
constexpr uint8_t kTimeFormat = 6;

/// The type letter of an older short number with two decimal places.
constexpr auto kOldHundredths = StorageCode{'>'};

// Only the low three bits count: 0 to 2 index the table, 6 is a time alone, and 3, 4, 5 and 7
// become DateTime. Subtype 9, for example, gives 9 & 7 = 1 and so Date1980.
ColumnTypeCode dateCode(uint8_t subtype) {
    constexpr ColumnTypeCode kShortDates[kShortDateFormats] = {ColumnTypeCode::Date1900, ColumnTypeCode::Date1980,
                                                               ColumnTypeCode::Date};
    const uint8_t format = subtype & kDateFormatMask;
    if (format < kShortDateFormats) return kShortDates[format];
    return format == kTimeFormat ? ColumnTypeCode::Time : ColumnTypeCode::DateTime;
}

}  // namespace

ColumnType toColumnTypeCode(DataType type, uint8_t subtype) {
    const bool isShort = (subtype & kShortStorage) != 0;
    const uint8_t places = subtype & kDecimalsMask;
    switch (type) {
        case DataType::Character:
            return {subtype == kNationalText ? ColumnTypeCode::NationalText : ColumnTypeCode::Text};
        case DataType::Boolean: return {ColumnTypeCode::Boolean};
        case DataType::Date: return {dateCode(subtype)};
        case DataType::Sequence: return {ColumnTypeCode::Sequence};
        case DataType::Number: return {isShort ? ColumnTypeCode::ShortNumber : ColumnTypeCode::Decimal, places};
        // An ordinary integer shares its code with a short Number, so the code alone no longer
        // tells which of the two it was.
        case DataType::Integer: return {isShort ? ColumnTypeCode::Byte : ColumnTypeCode::ShortNumber, places};
        case DataType::Picture: return {ColumnTypeCode::Picture};
        case DataType::Binary: return {ColumnTypeCode::Binary};
        case DataType::List: return {ColumnTypeCode::List};
        case DataType::Reference: return {ColumnTypeCode::Reference};
        // The whole subtype goes along here, not just the decimals.
        default: return {static_cast<ColumnTypeCode>(type), subtype};
    }
}

TypeDesc fromColumnTypeCode(ColumnType column) {
    return convertOldType({static_cast<DataType>(column.code), column.parameter, 0});
}

ColumnTypeCode columnTypeGroup(ColumnTypeCode code) {
    // Numbers above 19 are data types that were passed through, not column codes, so they stand
    // for themselves.
    if (code > ColumnTypeCode::LongFloat) return code;
    switch (fromColumnTypeCode({code}).type) {
        case DataType::Character: return ColumnTypeCode::Text;
        case DataType::Number:
        case DataType::Integer:
        case DataType::Sequence: return ColumnTypeCode::Decimal;
        case DataType::Date: return ColumnTypeCode::Date1900;
        default: return code;
    }
}

StorageCode keyLetterTypeCode(StorageCode letter) {
    switch (letter) {
        case StorageCode::OldText:
        case StorageCode::OldLongText: return StorageCode::Text;
        case StorageCode::OldNationalText:
        case StorageCode::OldLongNationalText: return StorageCode::NationalText;
        case StorageCode::OldDate1900:
        case StorageCode::OldDate1980: return StorageCode::Date;
        case StorageCode::OldList: return StorageCode::List;
        case StorageCode::OldInteger: return StorageCode::Int32;
        default: break;
    }
    if (letter == kOldHundredths) return StorageCode::Hundredths;
    // The letters handled above are taken out first, so only the rest of this range becomes
    // Double. A letter outside it comes back unchanged.
    return letter >= StorageCode::OldFloat && letter <= StorageCode::Last ? StorageCode::Double : letter;
}

}  // namespace pardo
