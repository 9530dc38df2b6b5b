/*
 * Checks the tables that the data generator fills with runs of x, once with fixed sizes and
 * gradients and once with a drawn number of rows.
 */
#include <gtest/gtest.h>

#include "kesbase/table/CDataGenerator.h"
#include "tests/support/Tables.h"

using namespace test;

namespace {

TEST(DataGenerator, FollowsItsGradients) {
    CDataGenerator generator;
    generator.setCols(2);
    generator.setRows(2);
    generator.setMinWidth(0);
    generator.setMaxWidth(8);
    generator.setDirectionX(eGeneratorDirection::Rising);
    generator.setDirectionY(eGeneratorDirection::Falling);
    CKesMemTable table;
    generator.generate(table);
    // Column 1 is half way up the rising direction, so 8 becomes 4; falling by half in row 1
    // leaves 2. Column 0 starts at width 0.
    EXPECT_EQ(rowsOf(table), (Rows{{"", "xxxx"}, {"", "xx"}}));
}

TEST(DataGenerator, FillsADrawnPartOfTheLargestShape) {
    CDataGenerator generator;
    generator.setMinRows(1);
    generator.setMaxRows(50);
    CKesMemTable table;
    generator.generate(table);
    EXPECT_EQ(table.getColumnCount(), 10U);
    // The table always gets the largest number of rows; those beyond the drawn count stay null.
    ASSERT_EQ(table.getRowCount(), 50U);
    EXPECT_FALSE(table.isFieldNull(9, 0));
    for (const auto& row : rowsOf(table)) EXPECT_THAT(row, testing::Each(testing::MatchesRegex("x{1,100}|<null>")));
}

}  // namespace
