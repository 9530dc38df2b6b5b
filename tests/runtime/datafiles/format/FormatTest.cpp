/*
 * Checks how addresses, headers, descriptors and record blocks are turned into bytes and back, on
 * blocks in memory and without opening a file. Expected values are written out byte by byte, so
 * that a change to the stored form shows up even when encoding and decoding still agree with each
 * other. Two further tests cover the merging of old name blocks and the guard that ends walks
 * along circular chains.
 */
#include "runtime/datafiles/format/ConversionTable.h"
#include "runtime/datafiles/format/CycleGuard.h"
#include "runtime/datafiles/format/OldHeader.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using testing::Each;
using testing::ElementsAre;
using Packed = std::array<uint8_t, kPackedAddressSize>;

TEST(Format, AddressesPackInBothLayouts) {
    // In the current layout 70000, or 0x11170, gives its low half as 0x11 0x70. Slot 100 is halved
    // to 0x32, and the last byte joins the slot's lowest bit, the block's top bits (1) and segment
    // 3 to 0x13. The older layout swaps the low half, keeps the slot's low byte 0x64 whole and
    // shifts the rest: 1 << 5 | 3 << 1 is 0x26.
    const std::tuple<BlockAddress, Packed, Packed> cases[] = {
        {{}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{3, 100, 70000}, {0x11, 0x70, 0x32, 0x13}, {0x70, 0x11, 0x64, 0x26}},
        {{15, 511, 524287}, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& [address, current, older] : cases) {
        for (const auto& [layout, bytes] :
             {std::pair(AddressLayout::Current, current), std::pair(AddressLayout::Older, older)}) {
            Packed packed{};
            packAddress(layout, address, packed);
            EXPECT_EQ(packed, bytes);
            EXPECT_EQ(unpackAddress(layout, bytes), address);
        }
    }
    // The slot starts at bit 23, so slot 256 sets the sign bit and the key becomes negative.
    EXPECT_EQ(LockedRecordList::lockKey({3, 256, 70000}), INT32_MIN + 70000 * 16 + 3);
}

TEST(Format, ANewHeaderHasTheseBytes) {
    Block expected{'*', 1};
    expected[35] = 9;
    expected[83] = 10;
    expected[87] = 1;
    expected[92] = 2;
    expected[510] = expected[511] = 255;
    EXPECT_EQ(FileHeader::ofNewFile(FileMark::DataFile, 10), expected);
}

TEST(Format, DescriptorsKeepTheirPlacesAndUnknownBytes) {
    std::vector<uint8_t> stored(200);
    stored[3] = 7;
    std::fill_n(&stored[8], 4, 0xFF);
    stored[27] = stored[30] = stored[32] = 1;
    stored[47] = 9, stored[49] = 1;
    stored[181] = 5;
    SlotDescriptor descriptor = SlotDescriptor::decode(stored, AddressLayout::Current);
    EXPECT_EQ(descriptor.recordCount, 7U);
    EXPECT_TRUE(descriptor.recordsDamaged && descriptor.usesLockedRecordList && !descriptor.indexesDamaged);
    EXPECT_EQ(descriptor.chainHeads[1], (BlockAddress{1, 0, 9}));
    EXPECT_EQ(descriptor.highestConnection(), 2);

    // A count stored as four 0xFF bytes stays as it is when adjusted; the comparison below would
    // notice a changed one.
    adjustBlockCount(descriptor.blockCount, 5);
    const SlotDescriptor::Stored encoded = descriptor.encode(AddressLayout::Current, stored);
    stored.resize(SlotDescriptor::kStoredSize);
    EXPECT_THAT(encoded, testing::ElementsAreArray(stored));

    IndexHeader header = IndexHeader::ofEmptyIndex(-1, true, 4);
    header.root = {1, 0, 6};
    header.pageCount = 2;
    EXPECT_THAT(header.encode(AddressLayout::Current),
                ElementsAre(255, 255, 1, 0, 0, 0, 0, 0, 0, 6, 0, 1, 0, 0, 0, 2, 4, 8, 0, 63, 0, 0, 0));
}

TEST(Format, AConversionTableTooShortForItsEntriesHasNone) {
    std::vector<uint8_t> stored(34);
    stored[5] = 80;
    stored[23] = 1;
    // One entry takes the ten bytes 24 to 33, so with the last byte gone it no longer fits and is
    // dropped.
    stored[24] = 32, stored[29] = 12, stored[33] = 5;
    const ConversionTable table = decodeExtendedDescriptor(stored, AddressLayout::Current);
    EXPECT_EQ(table.recordLength, 80U);
    EXPECT_THAT(table.fields, ElementsAre(testing::FieldsAre(32, false, 12, 5)));
    EXPECT_EQ(table.encode(AddressLayout::Current), stored);
    stored.pop_back();
    EXPECT_TRUE(decodeExtendedDescriptor(stored, AddressLayout::Current).fields.empty());
}

TEST(Format, SlotsOfARecordBlockMoveAsTheyAreResized) {
    Block block{};
    RecordBlock records(block, AddressLayout::Current);
    records.format(513, PieceTag::Record);
    for (uint8_t slot = 1; slot <= 3; ++slot) {
        records.resizeSlot(slot, 10);
        std::fill_n(&block[510 - 10 * slot], 10, slot);
    }
    records.resizeSlot(2, 0);
    // Three slots, then their starts: 500, 500 and 490. The emptied slot 2 starts where slot 1
    // does, and the bytes of slot 3 have moved up from 480.
    EXPECT_THAT(std::span(block).subspan(12, 8), ElementsAre(0, 3, 1, 244, 1, 244, 1, 234));
    EXPECT_THAT(std::span(block).subspan(490, 10), Each(3));
    EXPECT_THAT(std::span(block).subspan(480, 10), Each(0));
    EXPECT_EQ(records.firstFreeSlot(), 2U);

    records.resizeSlot(3, 0);
    // Empty slots at the end are dropped, so slot 2 goes too. Data now starts at 500 and the head
    // with one slot ends at 16, leaving 484 bytes; 484 / 32 gives class 15.
    EXPECT_EQ(records.slotCount(), 1U);
    EXPECT_EQ(records.freeBytes(), 484U);
    EXPECT_EQ(records.freeSpaceClass(), 15);
}

TEST(Format, OldSlotNamesMayRepeatAcrossTheirBlocks) {
    Block first{};
    Block second{1, 'a'};
    second[16] = 1, second[17] = 'b';
    first[29 * 16] = 1, first[29 * 16 + 1] = 'z';
    EXPECT_THAT(std::span(OldHeader::decodeSlotNames(first, second).data() + 29, 3), ElementsAre("z", "a", "b"));
    // When the last name of the first block equals the first name of the second, it counts once
    // and the following names move down by one.
    first[29 * 16 + 1] = 'a';
    EXPECT_THAT(std::span(OldHeader::decodeSlotNames(first, second).data() + 29, 3), ElementsAre("a", "b", ""));
}

TEST(Format, ACycleGuardStopsOnlyCircles) {
    for (const uint32_t circle : {1, 2, 37}) {
        CycleGuard guard;
        uint32_t steps = 0;
        while (guard.visit({1, 0, steps < 100 ? steps : 100 + steps % circle})) ++steps;
        // Stopping earlier would cut off a chain before all its blocks were seen. For a circle of
        // 37 the guard has to stop between 137 and 411 steps.
        EXPECT_GE(steps, 100 + circle);
        EXPECT_LE(steps, 3 * (100 + circle));
    }
}

}  // namespace
}  // namespace pardo
