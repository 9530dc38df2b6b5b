/*
 * Stores values under signed 32-bit item numbers and reads them back, with keys picked to collide
 * or to straddle a multiple of 256. A key that was never set reads as 0, so the count of keys is
 * what tells it from a cleared one.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "runtime/foundation/definitions/ItemNumberMap.h"

namespace pardo {
namespace {

TEST(ItemNumberMap, KeysSharingALowByteKeepTheirOwnValues) {
    ItemNumberMap map(ItemNumberMap::Mode::Translate);
    // The first five end in the byte 01 and the two negative ones in FF, so a table indexed by the
    // low byte alone would mix them up.
    const int32_t sameLowByte[] = {1, 257, 513, 769, 1025, -1, -257};
    for (const int32_t key : sameLowByte) map.set(key, key * 2);
    for (const int32_t key : sameLowByte) EXPECT_EQ(map.lookup(key), key * 2) << key;
    EXPECT_EQ(map.lookup(2), 0);
    EXPECT_EQ(map.lookup(1281), 0);
    map.set(513, 7);
    EXPECT_EQ(map.lookup(513), 7);
    EXPECT_EQ(map.numbers().size(), std::size(sameLowByte));
}

TEST(ItemNumberMap, ClearingAValueRangeKeepsTheKeys) {
    ItemNumberMap map(ItemNumberMap::Mode::Collect);
    for (int32_t key = 250; key <= 260; ++key) map.set(key, 1);
    map.set(-5, 1);
    // The range is inclusive and crosses from 255 to 256. The eleven keys and -5 all stay, so the
    // size remains 12.
    map.clearValues(255, 258);
    for (int32_t key = 250; key <= 260; ++key) EXPECT_EQ(map.lookup(key), key >= 255 && key <= 258 ? 0 : 1) << key;
    EXPECT_EQ(map.lookup(-5), 1);
    EXPECT_EQ(map.numbers().size(), 12U);
    EXPECT_EQ(map.numbers().at(256), 0);
    map.set(256, 9);
    EXPECT_EQ(map.lookup(256), 9);
    EXPECT_EQ(map.numbers().size(), 12U);
}

TEST(ItemNumberMap, ModeAndTagAreStoredAsGiven) {
    ItemNumberMap map(ItemNumberMap::Mode::CollectInGroup, 125);
    EXPECT_EQ(map.mode(), ItemNumberMap::Mode::CollectInGroup);
    EXPECT_EQ(map.tag(), 125);
    map.setMode(ItemNumberMap::Mode::Rewrite);
    map.setTag(127);
    EXPECT_EQ(map.mode(), ItemNumberMap::Mode::Rewrite);
    EXPECT_EQ(map.tag(), 127);
}

}  // namespace
}  // namespace pardo
