/*
 * Checks that integers are stored and loaded in the byte order the call names, within the bounds
 * of the buffer, and that a handle table gives a removed entry's id to no later entry.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/ByteOrder.h"
#include "platform/HandleTable.h"

namespace platform {
namespace {

TEST(ByteOrder, KeepsTheNamedOrderAndTheBounds) {
    std::array<uint8_t, 6> bytes{};
    storeBig<uint32_t>(bytes, 0, 0x01020304);
    storeLittle<int16_t>(bytes, 4, -2);
    EXPECT_EQ(bytes, (std::array<uint8_t, 6>{1, 2, 3, 4, 0xFE, 0xFF}));
    EXPECT_EQ(loadLittle<uint32_t>(bytes), 0x04030201U);
    EXPECT_THROW(loadBig<uint32_t>(bytes, 3), std::out_of_range);
    // SIZE_MAX plus the width of 4 wraps round to 3, so a check that merely added the two would
    // accept this offset.
    EXPECT_THROW(loadBig<uint32_t>(bytes, SIZE_MAX), std::out_of_range);
}

TEST(HandleTable, NeverReusesAnId) {
    HandleTable<int> table;
    const auto stale = table.add(std::make_shared<int>(1));
    EXPECT_EQ(*table.remove(stale), 1);
    const auto fresh = table.add(std::make_shared<int>(2));
    EXPECT_EQ(table.find(stale), nullptr);
    EXPECT_EQ(*table.find(fresh), 2);
}

}  // namespace
}  // namespace platform
