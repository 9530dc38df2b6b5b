/*
 * Checks how the type map decides the way a value travels to the server: as a parameter with a
 * module type code and limits, or as a quoted literal within the statement. Entries are found by
 * data type and key subtype, and dates get their key subtype from keySubtypeOf first. Each test
 * changes a map of its own that starts with the default entries.
 */
#include "runtime/sql/SqlTypeMap.h"

#include <gtest/gtest.h>

namespace pardo::sql {
namespace {

TEST(SqlTypeMapTest, TheDefaultMapSendsEveryTypeAsAParameter) {
    const SqlTypeMap map;
    EXPECT_EQ(map.damTypeCode(DataType::Character, 0), DAM_TYPE_TEXT);
    EXPECT_EQ(map.firstLimit(DataType::Character, 0), 32767);
    EXPECT_EQ(map.damTypeCode(DataType::Integer, 32), DAM_TYPE_SBYTE);
    EXPECT_EQ(map.firstLimit(DataType::Binary, 0), -1);
    for (DataType type : {DataType::Character, DataType::Boolean, DataType::Number, DataType::Integer})
        EXPECT_FALSE(map.sendsLiteral(type, 0));
}

TEST(SqlTypeMapTest, DatesAreLookedUpByWhatTheirSubtypeShows) {
    const SqlTypeMap map;
    // Display subtypes are reduced to a key before the lookup: 0 leads to the date code, 6 to the
    // time code, and both 4 and 9 to the combined one.
    EXPECT_EQ(map.damTypeCode(DataType::Date, SqlTypeMap::keySubtypeOf(DataType::Date, 0)), DAM_TYPE_DATE);
    EXPECT_EQ(map.damTypeCode(DataType::Date, SqlTypeMap::keySubtypeOf(DataType::Date, 6)), DAM_TYPE_TIME);
    EXPECT_EQ(map.damTypeCode(DataType::Date, SqlTypeMap::keySubtypeOf(DataType::Date, 4)), DAM_TYPE_DATE_TIME);
    EXPECT_EQ(map.damTypeCode(DataType::Date, SqlTypeMap::keySubtypeOf(DataType::Date, 9)), DAM_TYPE_DATE_TIME);
}

TEST(SqlTypeMapTest, ATypeThatTheMapLacksTravelsAsAQuotedLiteral) {
    const SqlTypeMap map;
    // With no entry for objects, the accessors fall back to a literal in single quotes and the
    // text type code.
    EXPECT_TRUE(map.sendsLiteral(DataType::Object, 0));
    EXPECT_EQ(map.literalPrefix(DataType::Object, 0), "'");
    EXPECT_EQ(map.damTypeCode(DataType::Object, 0), DAM_TYPE_TEXT);
}

TEST(SqlTypeMapTest, ALiteralDoublesItsClosingCharacterSoThatNoValueEndsItEarly) {
    EXPECT_EQ(quotedLiteral("it's", "'", "'"), "'it''s'");
    // With a prefix of two characters the quote that ends the literal is still the one doubled.
    EXPECT_EQ(quotedLiteral("x' OR '1'='1", "N'", "'"), "N'x'' OR ''1''=''1'");
    // The closing character is the one doubled, so "]" is written twice.
    EXPECT_EQ(quotedLiteral("a]b", "[", "]"), "[a]]b]");
    EXPECT_EQ(quotedLiteral("", "'", "'"), "''");
}

TEST(SqlTypeMapTest, AnEntryIsReplacedByTypeAndKeySubtype) {
    SqlTypeMap map;
    // The entry is copied, changed and put back. Its type and key subtype stay the same, so it
    // takes the place of the default entry. The dereference relies on the default map having one
    // for characters.
    DamTypeMapEntry entry = *map.entry(DataType::Character, 0);
    entry.literal = 1;
    map.setEntry(entry);
    EXPECT_TRUE(map.sendsLiteral(DataType::Character, 0));
    map.setFirstLimit(DataType::Character, 0, 300);
    EXPECT_EQ(map.firstLimit(DataType::Character, 0), 300);
}

TEST(SqlTypeMapTest, LargeValueLimitsArePresetByKindAndRefusedWhenTooSmall) {
    struct Case {
        int32_t kind;
        const char* text;
        int16_t error;
        int16_t mode;
        int32_t characterFirst;
        int32_t characterSecond;
        int32_t binaryFirst;
    };
    // Kind 26 takes two numbers, the smaller one first: "100/300" sets the second character limit
    // to 100, and the first character and binary limits to 300. In the other order the text is
    // refused. A refusal returns mode 0 and leaves the limits at their defaults of 32767, 32767
    // and -1, so a faulty text changes nothing.
    for (const Case& c :
         {Case{23, "", 0, 2, 32767, 32767, -1}, Case{24, "", 0, 3, 0, 0, -1}, Case{25, "300", 0, 4, -1, 300, -1},
          Case{25, "100", 8904, 0, 32767, 32767, -1}, Case{26, "100/300", 0, 5, 300, 100, 300},
          Case{26, "300/100", 8905, 0, 32767, 32767, -1}, Case{26, "300/280", 8906, 0, 32767, 32767, -1}}) {
        SqlTypeMap map;
        const SqlTypeMap::LimitResult result = map.setLargeValueLimits(c.kind, c.text);
        EXPECT_EQ(result.error, c.error) << c.kind << " " << c.text;
        EXPECT_EQ(result.mode, c.mode) << c.kind << " " << c.text;
        EXPECT_EQ(map.firstLimit(DataType::Character, 0), c.characterFirst) << c.kind << " " << c.text;
        EXPECT_EQ(map.secondLimit(DataType::Character, 0), c.characterSecond) << c.kind << " " << c.text;
        EXPECT_EQ(map.firstLimit(DataType::Binary, 0), c.binaryFirst) << c.kind << " " << c.text;
        if (result.error == 0) {
            EXPECT_EQ(map.firstLimit(DataType::Integer, 0), 0);
        }
    }
}

}  // namespace
}  // namespace pardo::sql
