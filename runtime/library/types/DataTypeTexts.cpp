/*
 * Turns data types into the texts a user reads and builds the ordered list of types a chooser
 * offers. A type and subtype are matched against a table of masks to find a resource text, which
 * the describing functions then cut down or extend with a date format, a length or a key length.
 * The list is built anew on each request, because its custom date entries depend on the library's
 * formats. Some offered entries stand for a type as a whole, and two small conversions replace
 * their placeholder subtype with a real one.
 */
#include "runtime/library/types/DataTypeTexts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/datafiles/indexes/ColumnTypeCodes.h"
#include "runtime/foundation/dates/DateFormat.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/LibraryHost.h"

namespace pardo {
namespace {

using enum DataType;

/// The subtype that stands for a type as a whole, in a chooser.
constexpr uint8_t kAnySubtype = 254;
constexpr uint8_t kShortHundredths = kShortStorage | 2;
/// A date's subtype has the number of one of the library's formats above these bits.
constexpr uint8_t kDateKindMask = 7;
// A custom date's subtype is 8 × format + kind: 21 means format 2 with kind 5.
constexpr int kCustomFormatStep = kDateKindMask + 1;

// Separates the main part of a text from its detail; describeDataType splits at the first one it
// finds.
constexpr char kDetailMark = '\\';
constexpr std::string_view kDetailGap = "   ";

constexpr TextId kIndexedText{3023};
constexpr TextId kBinaryText{3025};
constexpr TextId kCustomDateText{3064};

/// Applies to the subtypes that have these bits under the mask.
struct TypeText {
    // An entry with mask 0 and bits 0 accepts every subtype of its type, so it has to stand after
    // the type's narrower entries.
    DataType type;
    uint8_t mask;
    uint8_t bits;
    TextId text;
};

constexpr uint8_t kWhole = UINT8_MAX;
constexpr uint8_t kShortAndDecimals = kShortStorage | kDecimalsMask;

/// The first that applies counts.
constexpr TypeText kTypeTexts[] = {
    {Untyped, 0, 0, TextId{}},
    {Character, kWhole, kNationalText, TextId{3015}},
    {Character, 0, 0, TextId{3010}},
    {Boolean, 0, 0, TextId{3012}},
    {Date, kWhole, kAnySubtype, TextId{3027}},
    {Date, kDateKindMask, date_format::kFrom1900, TextId{3013}},
    {Date, kDateKindMask, date_format::kFrom1980, TextId{3017}},
    {Date, kDateKindMask, date_format::kFrom2000, TextId{3021}},
    {Date, kDateKindMask, date_format::kTime, TextId{3016}},
    {Date, kWhole & ~kDateKindMask, 0, TextId{3065}},
    {Date, 0, 0, kCustomDateText},
    {Sequence, 0, 0, TextId{3014}},
    {Number, kWhole, kAnySubtype, TextId{3011}},
    {Number, kShortAndDecimals, kShortHundredths, TextId{3042}},
    {Number, kShortStorage, kShortStorage, TextId{3041}},
    {Number, kDecimalsMask, 0, TextId{3044}},
    {Number, kDecimalsMask, 1, TextId{3045}},
    {Number, kDecimalsMask, 2, TextId{3046}},
    {Number, kDecimalsMask, 3, TextId{3047}},
    {Number, kDecimalsMask, 4, TextId{3048}},
    {Number, kDecimalsMask, 5, TextId{3049}},
    {Number, kDecimalsMask, 6, TextId{3050}},
    {Number, kWhole, 8, TextId{3051}},
    {Number, kWhole, 10, TextId{3052}},
    {Number, kWhole, 12, TextId{3053}},
    {Number, kWhole, 14, TextId{3054}},
    {Number, 0, 0, TextId{3043}},
    {Integer, kWhole, kAnySubtype, TextId{3022}},
    {Integer, kShortStorage, kShortStorage, TextId{3040}},
    {Integer, 0, 0, TextId{3055}},
    {Picture, 0, 0, TextId{3024}},
    {List, 0, 0, TextId{3026}},
    {Reference, 0, 0, TextId{3028}},
    {Object, 0, 0, TextId{3029}},
};

constexpr uint8_t kOfferedDecimals[] = {
    kShortStorage, kShortHundredths, kFloatingDecimals, 0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14};

TextId textOf(const TypeDesc& type) {
    const auto* found = std::ranges::find_if(kTypeTexts, [&](const TypeText& entry) {
        return entry.type == type.type && (type.subtype & entry.mask) == entry.bits;
    });
    // Binary has no entry in the table and gets its text here, as does any other type that matches
    // none.
    return found == std::end(kTypeTexts) ? kBinaryText : found->text;
}

bool canBeIndexed(DataType type) {
    // The cast relies on both enumerations giving a type the same number.
    const auto code = static_cast<ColumnTypeCode>(type);
    // Character is let through whatever isBlockType says of it; other block types, and the codes
    // from Picture to List, cannot be indexed.
    return (code < ColumnTypeCode::Picture || code > ColumnTypeCode::List) && (type == Character || !isBlockType(type));
}

}  // namespace

std::vector<OfferedType> offeredTypes(const Library* library) {
    std::vector<OfferedType> types;
    const auto offer = [&](DataType type, int subtype, bool isSubEntry = false) {
        // The position is counted before the entry is added, so it is one more than the entry's
        // index: the first entry has position 1. nextOfferedType depends on this.
        types.push_back({{type, static_cast<uint8_t>(subtype)}, isSubEntry, types.size() + 1});
    };
    offer(Character, 0);
    offer(Character, kNationalText);
    offer(Number, kAnySubtype);
    offer(Integer, kShortStorage, true);
    offer(Integer, 0, true);
    for (const uint8_t decimals : kOfferedDecimals) offer(Number, decimals, true);
    offer(Boolean, 0);
    for (const uint8_t kind :
         {kAnySubtype, date_format::kFrom1900, date_format::kFrom1980, date_format::kFrom2000, date_format::kTime}) {
        offer(Date, kind);
    }
    // The format number has to fit above the three kind bits of a byte: 255 / 8 allows 31, so a
    // library with 40 formats has the first 31 offered.
    const int formats = std::min(libraryHost().dateFormatCount(library), UINT8_MAX / kCustomFormatStep);
    // Format 0 is the plain date and time, offered even when the library has no formats of its
    // own.
    for (int format = 0; format <= formats; ++format)
        offer(Date, date_format::kDateAndTime + format * kCustomFormatStep, true);
    for (const DataType type : {Sequence, Picture, List, Binary, Reference, Object}) offer(type, 0);
    return types;
}

// Settles the placeholder for dates only; a Number with the placeholder subtype passes through and
// is settled by fieldTypeOf.
TypeDesc chosenType(const TypeDesc& offered) {
    if (offered.type == Date && offered.subtype == kAnySubtype) return {Date, date_format::kDateAndTime};
    return offered;
}

TypeDesc fieldTypeOf(const TypeDesc& chosen) {
    if (chosen.type == Number && chosen.subtype == kAnySubtype) return {Number, kFloatingDecimals, chosen.length};
    return chosen;
}

CountedString describeDataType(const TypeDesc& type, const Library* library, TypeTextParts parts) {
    const TextId id = textOf(type);
    std::string text(resourceText(id));
    const int format = type.subtype / kCustomFormatStep;
    // A format number beyond the library's count adds no detail, and the general custom date text
    // stands alone.
    if (id == kCustomDateText && parts.detail && format <= libraryHost().dateFormatCount(library)) {
        text += kDetailMark + libraryHost().dateFormatText(library, format);
    }
    if (parts.length && isVariableLengthType(type.type)) text += kDetailMark + std::to_string(type.length);

    const size_t mark = text.find(kDetailMark);
    const bool wantsDetail = parts.detail || parts.length;
    if (mark == std::string::npos) {
        // Without a mark the whole text is the main part, so a caller who wants only the detail
        // gets an empty text.
        if (wantsDetail && !parts.main) text.clear();
    } else if (parts.main) {
        // For a text "A\B", main with detail gives "A   B" and main alone gives "A"; the branch
        // below gives "B" for detail alone. If no part is asked for, the text stays whole, mark
        // included.
        wantsDetail ? text.replace(mark, 1, kDetailGap) : text.erase(mark);
    } else if (wantsDetail) {
        text.erase(0, mark + 1);
    }
    return std::string_view(text);
}

CountedString describeIndex(const TypeDesc& type, bool indexed, int keyLength) {
    // A Sequence is described as indexed even when the flag is false; other types need the flag.
    if (!canBeIndexed(type.type) || (!indexed && type.type != Sequence)) return {};
    CountedString text(resourceText(kIndexedText));
    // The length follows the text directly, with no gap added here; a key length of 0 or less is
    // left out.
    if (isVariableLengthType(type.type) && keyLength > 0) text.append(intToText(keyLength));
    return text;
}

bool nextOfferedType(OfferedType& cursor, const Library* library) {
    const std::vector<OfferedType> types = offeredTypes(library);
    const bool hasNext = cursor.position < types.size();
    // As positions are one ahead of indexes, types[position] is the entry after the cursor. Past
    // the last one the cursor is reset to a default entry and the result is false.
    cursor = hasNext ? types[cursor.position] : OfferedType();
    return hasNext;
}

}  // namespace pardo
