/*
 * Pins down the colour lookups: entries by index, the nearest and the equal search, the colour
 * constants and the class of a display. The shared table is only read here; the searches run on a
 * local table, so the entries they set cannot disturb other tests.
 */
#include "runtime/desktop/colours/ColourTable.h"

#include <gtest/gtest.h>

#include "runtime/desktop/colours/ColourMap.h"

namespace pardo {
namespace {

TEST(ColourTable, BeginsWithTheStandardColoursAndHasNoGaps) {
    const ColourTable& table = colourTable();
    for (int index = 0; index < 16; ++index) EXPECT_EQ(table.entry(index), standardLibraryColours()[index]) << index;
    EXPECT_EQ(table.entry(255), makeRgb(238, 238, 238));
    // Indexes run from 0 to 255, and one step outside at either end gives kNoRgb.
    EXPECT_EQ(table.entry(-1), kNoRgb);
    EXPECT_EQ(table.entry(256), kNoRgb);
}

TEST(ColourTable, NearestIsAnEqualEntryElseTheSmallestSquaredDistance) {
    ColourTable table;
    table.setEntry(1, makeRgb(127, 127, 127));
    table.setEntry(2, makeRgb(255, 255, 255));
    table.setEntry(3, makeRgb(127, 127, 127));
    table.setEntry(4, makeRgb(200, 10, 10));
    struct Case {
        Rgb colour;
        int index;
    };
    // For 180, 0, 0 entry 4 is 20 x 20 + 10 x 10 + 10 x 10 = 600 away, while black would be 32400
    // away, so 4 is expected.
    const Case cases[] = {
        {makeRgb(128, 128, 128), 1},  // not the white one, whose bits differ less
        {makeRgb(127, 127, 127), 1},  // an equal entry, the lower of two
        {makeRgb(250, 250, 250), 2}, {makeRgb(180, 0, 0), 4}, {makeRgb(3, 3, 3), 0},
    };
    for (const auto& [colour, index] : cases) EXPECT_EQ(table.nearestColourIndex(colour), index) << colour;
    // The equal search takes the upper of the twins at 1 and 3, where the nearest search takes the
    // lower.
    EXPECT_EQ(table.highestEqualIndex(makeRgb(127, 127, 127)), 3);
    EXPECT_EQ(table.highestEqualIndex(makeRgb(1, 2, 3)), -1);
}

TEST(ColourTable, ConstantsNameFixedColours) {
    EXPECT_EQ(colourConstantRgb(2000), makeRgb(0, 0, 0));
    EXPECT_EQ(colourConstantRgb(2001), makeRgb(0, 0, 128));
    EXPECT_EQ(colourConstantRgb(2011), makeRgb(255, 0, 0));
    EXPECT_EQ(colourConstantRgb(2014), makeRgb(192, 192, 192));
    EXPECT_EQ(colourConstantRgb(2016), kNoRgb);
    EXPECT_EQ(colourConstantRgb(2017), makeRgb(0, 0, 0));
    EXPECT_EQ(colourConstantRgb(5), makeRgb(0, 0, 0));
}

TEST(ColourTable, DisplayClassFollowsTheDepth) {
    EXPECT_EQ(displayColourClass(1), 1);
    EXPECT_EQ(displayColourClass(4), 2);
    EXPECT_EQ(displayColourClass(8), 3);
    EXPECT_EQ(displayColourClass(kScreenBitsPerPixel), 3);
}

}  // namespace
}  // namespace pardo
