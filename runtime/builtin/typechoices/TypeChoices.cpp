#include "runtime/builtin/typechoices/TypeChoices.h"

#include <algorithm>
#include <array>
#include <string>

#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/LibraryHost.h"

namespace pardo {
namespace {

using namespace type_choice;

constexpr TextId kTypeChoicesText{3218};
constexpr TextId kFirstNumberChoiceText{3219};
constexpr TextId kFirstDateChoiceText{3240};
/// Put before the format text of each of the library's date formats.
constexpr TextId kLibraryDateFormatText{3270};

/// The stored type of each type choice; numbers and dates take their subtype from the subtype choice.
struct TypeRow {
    DataType type;
    uint8_t subtype;
};
constexpr std::array<TypeRow, kLastTypeChoice> kTypeRows{{
    {DataType::Character, 0},
    {DataType::Character, kNationalText},
    {DataType::Number, 0},
    {DataType::Boolean, 0},
    {DataType::Date, 0},
    {DataType::Sequence, 0},
    {DataType::Picture, 0},
    {DataType::List, 0},
    {DataType::Binary, 0},
    {DataType::Object, 0},
    {DataType::Reference, 0},
}};

/// The number subtype choices, 1 to 17.
constexpr std::array<TypeRow, kLastNumberChoice> kNumberRows{{
    {DataType::Integer, kShortStorage},
    {DataType::Integer, 0},
    {DataType::Number, kShortStorage},
    {DataType::Number, kShortStorage | 2},
    {DataType::Number, kFloatingDecimals},
    {DataType::Number, 0},
    {DataType::Number, 1},
    {DataType::Number, 2},
    {DataType::Number, 3},
    {DataType::Number, 4},
    {DataType::Number, 5},
    {DataType::Number, 6},
    {DataType::Number, 8},
    {DataType::Number, 10},
    {DataType::Number, 12},
    {DataType::Number, 14},
    {DataType::Number, kFloatingDecimals},
}};

/// An integer of this subtype has no choice of its own.
constexpr uint8_t kUnchosenInteger = 254;
constexpr uint8_t kLowFiveBits = 0x1F;
constexpr int kMostPlainDecimals = 6;

/// The date subtype choices 1 to 4; from 5 on, choice n stores 8n - 36: the date-and-time kind with format n - 5.
constexpr std::array<uint8_t, 4> kDateSubtypes{0, 1, 2, 6};
constexpr int kDateKindBits = 3;
constexpr uint8_t kDateKindMask = (1 << kDateKindBits) - 1;
constexpr int kDateFormatStep = 1 << kDateKindBits;
constexpr int kDateFormatOffset = 36;
/// Fixed date choices, as the list shows them: the four above and the date and time of the default format.
constexpr int kFixedDateChoices = 5;

std::string joinedTexts(TextId first, int count) {
    std::string joined;
    for (int n = 0; n < count; ++n) {
        if (n > 0) joined += ComboField::kChoiceSeparator;
        joined += resourceText(first + n);
    }
    return joined;
}

}  // namespace

TypeDesc numberSubtypeFromChoice(int16_t choice) {
    const TypeRow& row = kNumberRows[std::clamp<int16_t>(choice, 1, kLastNumberChoice) - 1];
    return {row.type, row.subtype};
}

int16_t numberChoiceFromType(const TypeDesc& type) {
    if (type.type == DataType::Integer) {
        if (type.subtype == kUnchosenInteger) return 0;
        return (type.subtype & kShortStorage) != 0 ? kShortInteger : kLongInteger;
    }
    if ((type.subtype & kShortStorage) != 0)
        return (type.subtype & kLowFiveBits) == 2 ? kShortNumberTwoPlaces : kShortNumber;
    if (type.subtype <= kMostPlainDecimals) return static_cast<int16_t>(kZeroPlaces + type.subtype);
    constexpr std::array<uint8_t, 4> kWideDecimals{8, 10, 12, 14};
    for (size_t n = 0; n < kWideDecimals.size(); ++n)
        if (type.subtype == kWideDecimals[n]) return static_cast<int16_t>(kZeroPlaces + kMostPlainDecimals + 1 + n);
    return kFloating;
}

uint8_t dateSubtypeFromChoice(int16_t choice) {
    if (choice >= 1 && choice <= static_cast<int16_t>(kDateSubtypes.size()))
        return kDateSubtypes[static_cast<size_t>(choice - 1)];
    const int subtype = kDateFormatStep * std::max<int>(choice, kFirstLibraryDateChoice) - kDateFormatOffset;
    return static_cast<uint8_t>(std::min(subtype, UINT8_MAX));
}

int16_t dateChoiceFromSubtype(uint8_t subtype) {
    const uint8_t kind = subtype & kDateKindMask;
    for (size_t n = 0; n < kDateSubtypes.size(); ++n)
        if (kind == kDateSubtypes[n]) return static_cast<int16_t>(n + 1);
    if (subtype < kDateFormatStep) return kFirstLibraryDateChoice;
    return static_cast<int16_t>((subtype >> kDateKindBits) + kFirstLibraryDateChoice);
}

void typeFromChoices(TypeDesc& into, int16_t typeChoice, int16_t subtypeChoice) {
    const TypeRow& row = kTypeRows[std::clamp<int16_t>(typeChoice, 1, kLastTypeChoice) - 1];
    into.type = row.type;
    into.subtype = row.subtype;
    if (typeChoice == kNumber) {
        const TypeDesc number = numberSubtypeFromChoice(subtypeChoice);
        into.type = number.type;
        into.subtype = number.subtype;
    } else if (typeChoice == kDate) {
        into.subtype = dateSubtypeFromChoice(subtypeChoice);
    }
}

TypeChoices choicesFromType(const TypeDesc& type) {
    switch (type.type) {
        case DataType::Character: return {type.subtype == kNationalText ? kNationalCharacter : kCharacter, 0};
        case DataType::Number:
        case DataType::Integer: return {kNumber, numberChoiceFromType(type)};
        case DataType::Date: return {kDate, dateChoiceFromSubtype(type.subtype)};
        default: break;
    }
    for (int16_t choice = kBoolean; choice <= kLastTypeChoice; ++choice)
        if (choice != kDate && kTypeRows[static_cast<size_t>(choice - 1)].type == type.type) return {choice, 0};
    return {kBinary, 0};
}

bool choiceHasLength(int16_t typeChoice) {
    return typeChoice == kCharacter || typeChoice == kNationalCharacter || typeChoice == kBinary ||
           typeChoice == kReference;
}

bool choiceHasSubtypes(int16_t typeChoice) {
    return typeChoice == kNumber || typeChoice == kDate;
}

void setDataTypeChoices(ComboField& combo) {
    combo.setChoices(resourceText(kTypeChoicesText));
}

void setSubtypeChoices(ComboField& combo, int16_t typeChoice, const Library* library) {
    if (typeChoice == kNumber) return combo.setChoices(joinedTexts(kFirstNumberChoiceText, kLastNumberChoice));
    if (typeChoice != kDate) return;
    std::string choices = joinedTexts(kFirstDateChoiceText, kFixedDateChoices);
    const int formats = libraryHost().dateFormatCount(library);
    for (int format = 1; format <= formats; ++format)
        choices.append(1, ComboField::kChoiceSeparator)
            .append(resourceText(kLibraryDateFormatText))
            .append(libraryHost().dateFormatText(library, format));
    combo.setChoices(choices);
}

}  // namespace pardo
