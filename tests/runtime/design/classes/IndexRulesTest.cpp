/*
 * Checks the rules for indexes over the fields of a file class: reading a typed list of field
 * names, finding an index with the same fields, and what switching a field's indexed flag or
 * storing its type does to the indexes. The tests work through a ClassDefinitions view that has a
 * current field and a current index, so a select call comes before the calls that read or change
 * either.
 */
#include <gtest/gtest.h>

#include "ClassTextFixture.h"
#include "runtime/design/classes/fileclass/IndexRules.h"

namespace pardo {
namespace {

using namespace index_rules;

using namespace design_test;

using IndexRules = design_test::ClassTextFixture;

TEST_F(IndexRules, NamesBetweenCommasBecomeFieldsAndTheFirstUnknownIsPlaced) {
    ClassDefinitions definitions = view();
    EXPECT_EQ(parseIndexFields(definitions, " code , amount,made").fields, (std::vector<int>{kCode, kAmount, kMade}));
    const NamedFields named = parseIndexFields(definitions, "code, amuont ,made");
    ASSERT_TRUE(named.unknown);
    // The pair is the start and the length of the name without the blanks around it: "code, "
    // fills offsets 0 to 5, so amuont starts at 6 and is 6 long.
    EXPECT_EQ(*named.unknown, (std::pair<size_t, size_t>{6, 6}));
    EXPECT_TRUE(parseIndexFields(definitions, "").fields.empty());
    EXPECT_EQ(definitions.current(), 0) << "the view's place stays";
}

TEST_F(IndexRules, AnIndexWithTheSameFieldsInTheSameOrderIsFound) {
    const int second = addIndex({kNameField, kAmount});
    ClassDefinitions definitions = view();
    EXPECT_EQ(findSameIndex(definitions, {kNameField, kAmount}, 0), second);
    // The last argument leaves one index out of the search, and 0 leaves out none. The two checks
    // after this one show that the order counts and that a shared first field is not enough.
    EXPECT_EQ(findSameIndex(definitions, {kNameField, kAmount}, second), 0) << "the index itself does not count";
    EXPECT_EQ(findSameIndex(definitions, {kAmount, kNameField}, 0), 0);
    EXPECT_EQ(findSameIndex(definitions, {kNameField}, 0), 0);
    EXPECT_EQ(indexFieldNames(definitions, second), "name,amount");
}

TEST_F(IndexRules, ClearingTheIndexedFlagTakesTheFieldOutOfOtherIndexes) {
    // Code stands in the middle, so its removal has to close the gap and keep amount before name.
    const int compound = addIndex({kAmount, kCode, kNameField});
    ClassDefinitions definitions = view();
    ASSERT_TRUE(definitions.select(kCode));
    EXPECT_TRUE(isInOtherIndexes(definitions, kCode));
    setIndexed(definitions, false);
    EXPECT_FALSE(definitions.getType().indexed);
    // The own index of code went, so the compound one moved up.
    ASSERT_EQ(definitions.indexCount(), compound - 1);
    EXPECT_EQ(indexFieldNames(definitions, compound - 1), "amount,name");
    EXPECT_FALSE(isInOtherIndexes(definitions, kCode));
}

TEST_F(IndexRules, SettingTheFlagNamesTheIndexAndGivesATextualKeyItsLength) {
    ClassDefinitions definitions = view();
    ASSERT_TRUE(definitions.select(kNameField));
    setIndexed(definitions, true);
    const FieldType type = definitions.getType();
    EXPECT_TRUE(type.indexed);
    EXPECT_EQ(type.keyLength, kMaxKeyLength) << "a 100-character field keys its first 75";
    // A field number of 0 means the current field, so this relies on setIndexed leaving the name
    // field selected.
    ASSERT_TRUE(definitions.selectIndex(definitions.indexOfField(0)));
    EXPECT_EQ(definitions.getIndexName(), "name");

    ASSERT_TRUE(definitions.select(kPicture));
    setIndexed(definitions, true);
    EXPECT_FALSE(definitions.getType().indexed) << "pictures cannot be indexed";
    ASSERT_TRUE(definitions.select(kSerial));
    setIndexed(definitions, false);
    EXPECT_TRUE(definitions.getType().indexed) << "a sequence always is";
}

TEST_F(IndexRules, StoringATypeKeepsTheFurtherComponentsAndFlagsOfTheOwnIndex) {
    {
        ClassDefinitions definitions = view();
        ASSERT_TRUE(definitions.select(kCode));
        ASSERT_TRUE(definitions.selectIndex(definitions.indexOfField(0)));
        definitions.setIndexFlag(kUniqueFlag);
        definitions.setIndexName("byCode", false);
    }
    // The earlier view is gone by now, so the unique flag and the name checked below must have
    // outlived it.
    ClassDefinitions definitions = view();
    ASSERT_TRUE(definitions.select(kCode));
    const int own = definitions.indexOfField(0);
    writeComponents(definitions, own, {kCode, kAmount}, true);
    (void)definitions.select(kCode);
    FieldType type = definitions.getType();
    type.type.length = 30;
    type.keyLength = 8;
    // The key length of 8 has to reach component 1 of the existing index. Building the index anew
    // from the type alone would lose amount, the unique flag and the name.
    storeType(definitions, type);
    ASSERT_EQ(definitions.indexOfField(kCode), own);
    ASSERT_TRUE(definitions.selectIndex(own));
    EXPECT_EQ(definitions.indexFieldCount(), 2);
    EXPECT_EQ(definitions.getIndexComponent(1).keyLength, 8);
    EXPECT_TRUE(definitions.getIndexComponent(2).flagA);
    EXPECT_EQ(definitions.indexFlag(), kUniqueFlag);
    EXPECT_EQ(definitions.getIndexName(), "byCode");
}

TEST(IndexRulesWithoutAClass, KeyLengthsAndIndexableTypes) {
    // The result is the smaller of the field's length and 75.
    EXPECT_EQ(maxKeyLength(20), 20);
    EXPECT_EQ(maxKeyLength(100), 75);
    for (const DataType type : {DataType::Picture, DataType::Binary, DataType::List, DataType::Definitions})
        EXPECT_FALSE(isIndexable(type)) << static_cast<int>(type);
    for (const DataType type : {DataType::Character, DataType::Number, DataType::Date, DataType::Reference})
        EXPECT_TRUE(isIndexable(type)) << static_cast<int>(type);
}

}  // namespace
}  // namespace pardo
