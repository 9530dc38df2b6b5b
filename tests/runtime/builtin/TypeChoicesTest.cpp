#include <gtest/gtest.h>

#include "runtime/builtin/typechoices/TypeChoices.h"

namespace pardo {
namespace {

using namespace type_choice;

TEST(TypeChoices, EveryChoiceStoresATypeThatReadsAsItAgain) {
    for (int16_t type = kCharacter; type <= kLastTypeChoice; ++type) {
        const int16_t subtypes = type == kNumber ? kLastNumberChoice : type == kDate ? kFirstLibraryDateChoice + 3 : 1;
        for (int16_t subtype = 1; subtype <= subtypes; ++subtype) {
            TypeDesc stored{DataType::Character, 0, 40};
            typeFromChoices(stored, type, subtype);
            EXPECT_EQ(stored.length, 40);
            int16_t expectedSubtype = choiceHasSubtypes(type) ? subtype : int16_t{0};
            if (type == kNumber && subtype == kLastNumberChoice) expectedSubtype = kFloating;
            EXPECT_EQ(choicesFromType(stored), (TypeChoices{type, expectedSubtype})) << type << " " << subtype;
        }
    }
}

TEST(TypeChoices, StoredSubtypesAreThoseThatFilesKeep) {
    struct Case {
        int16_t typeChoice;
        int16_t subtypeChoice;
        TypeDesc stored;
    };
    const Case cases[] = {
        {kCharacter, 0, {DataType::Character, 0}}, {kNationalCharacter, 0, {DataType::Character, 1}},
        {kNumber, 1, {DataType::Integer, 32}},     {kNumber, 2, {DataType::Integer, 0}},
        {kNumber, 3, {DataType::Number, 0x20}},    {kNumber, 4, {DataType::Number, 0x22}},
        {kNumber, 5, {DataType::Number, 24}},      {kNumber, 6, {DataType::Number, 0}},
        {kNumber, 12, {DataType::Number, 6}},      {kNumber, 13, {DataType::Number, 8}},
        {kNumber, 16, {DataType::Number, 14}},     {kNumber, 17, {DataType::Number, 24}},
        {kDate, 1, {DataType::Date, 0}},           {kDate, 4, {DataType::Date, 6}},
        {kDate, 5, {DataType::Date, 4}},           {kDate, 6, {DataType::Date, 12}},
        {kDate, 7, {DataType::Date, 20}},          {kSequence, 0, {DataType::Sequence, 0}},
        {kReference, 0, {DataType::Reference, 0}}, {kObject, 0, {DataType::Object, 0}},
    };
    for (const Case& c : cases) {
        TypeDesc stored;
        typeFromChoices(stored, c.typeChoice, c.subtypeChoice);
        EXPECT_EQ(stored.type, c.stored.type) << c.typeChoice << " " << c.subtypeChoice;
        EXPECT_EQ(stored.subtype, c.stored.subtype) << c.typeChoice << " " << c.subtypeChoice;
    }
}

TEST(TypeChoices, StoredValuesWithoutAChoiceOfTheirOwnReadAsTheNearestOne) {
    EXPECT_EQ(choicesFromType({DataType::Integer, 254}), (TypeChoices{kNumber, 0}));
    EXPECT_EQ(choicesFromType({DataType::Integer, 0x21}), (TypeChoices{kNumber, kShortInteger}));
    EXPECT_EQ(choicesFromType({DataType::Number, 0x23}), (TypeChoices{kNumber, kShortNumber}));
    EXPECT_EQ(choicesFromType({DataType::Number, 9}), (TypeChoices{kNumber, kFloating}));
    EXPECT_EQ(choicesFromType({DataType::Date, 8}), (TypeChoices{kDate, 1}));  // low bits 0: the 1900 dates
    EXPECT_EQ(choicesFromType({DataType::Date, 3}), (TypeChoices{kDate, 5}));
    EXPECT_EQ(choicesFromType({DataType::Block36, 0}), (TypeChoices{kBinary, 0}));
}

}  // namespace
}  // namespace pardo
