/*
 * Maps a column's type and subtype to the code of its stored byte form, and such a code back to
 * the type of the value it yields. Current types are resolved directly, older ones through a
 * table, and what neither knows is binary. The way back is coarser than the way there: several
 * codes share one type, and the old text forms come back as Character.
 */
#include "runtime/foundation/values/StorageCode.h"

#include "runtime/foundation/values/OldType.h"

namespace pardo {
namespace {

// Relies on the 20 consecutive codes kept for each old number form, so the decimals must stay
// below 20. OldDecimal with 2 gives 42.
StorageCode withDecimals(StorageCode code, int decimals) {
    return static_cast<StorageCode>(static_cast<int>(code) + decimals);
}

StorageCode codeOfOldType(OldType type, int decimals) {
    using enum StorageCode;
    // Indexed by OldType, so the entries must keep the order of that enum. Reference has no form
    // of its own and uses Binary.
    constexpr StorageCode kCodes[] = {
        OldText,     OldDecimal, Boolean,    OldDate1900, Sequence, OldNationalText,     Time,    OldDate1980,
        OldLongText, Double,     OldInteger, Date,        Byte,     OldLongNationalText, Picture, Binary,
        OldList,     DateTime,   Binary,     OldFloat,
    };
    const StorageCode code = kCodes[static_cast<int>(type)];
    return code == OldDecimal || code == OldInteger ? withDecimals(code, decimals) : code;
}

}  // namespace

StorageCode storageCodeFor(DataType type, uint8_t subtype) {
    using enum StorageCode;
    const int decimals = subtype & kDecimalsMask;
    const bool isShort = (subtype & kShortStorage) != 0;
    switch (type) {
        case DataType::Character: return subtype == kNationalText ? NationalText : Text;
        case DataType::Boolean: return Boolean;
        case DataType::Date: return DateTime;
        case DataType::Sequence: return Sequence;
        // A short number takes four bytes: hundredths when it has exactly 2 decimals, a plain
        // integer with any other count.
        case DataType::Number: return !isShort ? Double : decimals == 2 ? Hundredths : Int32;
        case DataType::Integer: return isShort ? Byte : Int32;
        case DataType::Picture: return Picture;
        case DataType::List: return List;
        case DataType::Definitions: return Definitions;
        case DataType::Row: return Row;
        case DataType::Object: return Object;
        case DataType::Calculation: return Calculation;
        case DataType::Constant: return Constant;
        case DataType::Block36: return Block36;
        case DataType::Block37: return Block37;
        default: break;
    }
    // Reached only by types without a case above. oldTypeOf() gives nothing for Ignored and for
    // Untyped and beyond, which end up as Binary.
    const std::optional<OldType> old = oldTypeOf(type);
    return old ? codeOfOldType(*old, decimals) : Binary;
}

DataType dataTypeOfStorageCode(StorageCode code) {
    using enum StorageCode;
    switch (code) {
        case Text:
        case NationalText:
        case OldText:
        case OldNationalText:
        case OldLongText:
        case OldLongNationalText: return DataType::Character;
        case Double:
        case Hundredths: return DataType::Number;
        case Int32:
        case Sequence:
        case Byte:
        case Int16:
        case OldInteger: return DataType::Integer;
        case Date:
        case Time:
        case DateTime:
        case OldDate1900:
        case OldDate1980: return DataType::Date;
        case Boolean: return DataType::Boolean;
        case Picture: return DataType::Picture;
        case List:
        case OldList: return DataType::List;
        case Definitions: return DataType::Definitions;
        case Row: return DataType::Row;
        case Object: return DataType::Object;
        case Calculation: return DataType::Calculation;
        case Constant: return DataType::Constant;
        case Block36: return DataType::Block36;
        case Block37: return DataType::Block37;
        // Covers the old numbers with their decimals added: 60 was caught above as an integer,
        // while 62 is a number because it has decimals. Unassigned codes, such as 23 to 31, give
        // Binary.
        default: return code >= OldFloat && code <= Last ? DataType::Number : DataType::Binary;
    }
}

}  // namespace pardo
