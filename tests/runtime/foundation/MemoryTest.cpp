/*
 * Checks the low-level storage classes by driving each through its edge cases and comparing the
 * whole visible state afterwards. Growing and shrinking blocks come first, then handles to
 * destroyed objects, byte scans, bit sets of unequal size, and a pool whose elements must not
 * move. The last test converts one old record in place and then feeds the converter damaged copies
 * of it. The tests share no state; membersOf turns a set into a list so that a stray member shows
 * up.
 */
#include "Support.h"
#include "runtime/foundation/memory/BitSet.h"
#include "runtime/foundation/memory/BlockPool.h"
#include "runtime/foundation/memory/OldRecord.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {
namespace {

TEST(MemHandle, GivesBackOnlyMoreThan256Bytes) {
    MemHandle block;
    // Shrinking keeps the capacity until more than 256 bytes would come free: 600 to 344 spares
    // exactly 256 and stays at 600, 343 spares 257 and is cut.
    const std::pair<size_t, size_t> steps[] = {{100, 100}, {90, 100}, {600, 600}, {344, 600}, {343, 343}, {0, 0}};
    for (const auto& [asked, capacity] : steps) {
        ASSERT_TRUE(block.resize(asked));
        EXPECT_EQ(block.capacity(), capacity);
    }
    EXPECT_FALSE(block.isPresent());
}

TEST(MemHandle, KeepsItsContentsWhenItCannotGrow) {
    MemHandle block(asBytes(" ab "));
    EXPECT_FALSE(block.resize(SIZE_MAX));
    EXPECT_EQ(fatalErrorOf([&] { block.setSize(SIZE_MAX); }), ErrorCode::OutOfMemory);
    // The trim shows that the four bytes outlived both failed requests; resize reports failure by
    // its result, setSize by a fatal error.
    block.trimSpaces(true, true);
    EXPECT_EQ(block.text(), "ab");
}

TEST(MemHandle, AppendsItselfAndGrowsGeometrically) {
    MemHandle block(asBytes("ab"));
    // The source is the block's own storage, which may move as it grows. Eight doublings turn 2
    // bytes into 512, too many for a counted string, which keeps 255.
    for (int i = 0; i < 8; ++i) block.append(block.bytes());
    EXPECT_EQ(block.text().substr(508), "abab");
    CountedString text;
    EXPECT_FALSE(block.toCountedString(text));
    EXPECT_EQ(text.length(), 255);

    int growths = 0;
    for (int i = 0; i < 100000; ++i) {
        const size_t capacity = block.capacity();
        block.append(asBytes("x"));
        growths += block.capacity() != capacity;
    }
    // Growing from 512 to 100512 bytes in ten steps needs a factor of about 1.7; fixed steps of
    // 256 would take nearly 400.
    EXPECT_LE(growths, 10);
}

TEST(Handle, GoesStaleEvenWhenItsSlotIsUsedAgain) {
    auto first = std::make_unique<RowValue>();
    const Handle<RowValue> handle(*first);
    RowValue copy(*first);
    EXPECT_EQ(handle.get(), first.get());
    first.reset();
    // Made right after the first row's end, this handle can take the freed slot, and the old one
    // must still not find the copy.
    const Handle<RowValue> successor(copy);
    EXPECT_TRUE(handle.isStale());
    EXPECT_EQ(successor.get(), &copy);
}

TEST(Memory, ScansInBothDirections) {
    EXPECT_EQ(memScan(ScanFor::Equal, 5, 'x', asBytes("abxde")), 2);
    EXPECT_EQ(memScan(ScanFor::Other, 5, 'a', asBytes("abxde")), 1);
    // A negative count scans backwards from the last byte: c is 0, b is -1, a is -2. A miss
    // returns the count itself, even if it exceeds the text.
    EXPECT_EQ(memScan(ScanFor::Equal, -3, 'a', asBytes("abc")), -2);
    EXPECT_EQ(memScan(ScanFor::Equal, 9, 'z', asBytes("abc")), 9);
    EXPECT_EQ(lessMemoryReserve(80000), 40000U);
    EXPECT_EQ(lessMemoryReserve(1000000), 900000U);
}

std::vector<int> membersOf(const BitSet& set) {
    std::vector<int> members;
    for (int number = -40; number < 600; ++number) {
        if (set.contains(number)) members.push_back(number);
    }
    return members;
}

TEST(BitSet, HoldsOnlyWhatItHasRoomFor) {
    // A negative entry closes a range that the entry before it opened, or 0 if it comes first.
    EXPECT_EQ(membersOf(BitSet::fromList({3, -5, 10})), (std::vector{3, 4, 5, 10}));
    EXPECT_EQ(membersOf(BitSet::wordFromList({-1, 30, -33})), (std::vector{0, 1, 30, 31}));
    BitSet small = BitSet::fromText("a\xFF");
    small.add(-1);
    small.add(256);
    EXPECT_EQ(membersOf(small), (std::vector{97, 255}));

    BitSet large = BitSet::fromList({5, 97, 255, 511}, BitSet::kMaxWords);
    EXPECT_FALSE(large.equals(small));
    // Words that the smaller set lacks are left alone, so 511 survives, and equals compares just
    // the shared words.
    large.intersectWith(small);
    EXPECT_EQ(membersOf(large), (std::vector{97, 255, 511}));
    EXPECT_TRUE(large.equals(small));
    small.unionWith(large);
    large.subtract(small);
    EXPECT_EQ(membersOf(large), std::vector{511});
}

TEST(BlockPool, ElementsStayPutAndBadIndexesFindNothing) {
    BlockPool pool(32, 10);
    EXPECT_EQ(pool.elementsPerChunk(), 33U);
    ASSERT_EQ(pool.add(asBytes("first")), 1);
    const uint8_t* const first = pool.elementAddress(1).data();
    // A hundred elements at 33 to a chunk need a fourth chunk, and adding chunks must not move
    // element 1.
    for (int index = 2; index <= 100; ++index) ASSERT_EQ(pool.add(asBytes(std::to_string(index))), index);
    EXPECT_EQ(pool.elementAddress(1).data(), first);
    EXPECT_EQ(asText(pool.elementAddress(66).first(2)), "66");

    // Freeing 40 twice must not offer it twice: the next add gets 40, zeroed, and the one after
    // gets 101.
    for (const int index : {40, 40, 0, -1, 101}) pool.free(index);
    for (const int index : {40, 0, -1, 101}) EXPECT_TRUE(pool.elementAddress(index).empty());
    EXPECT_EQ(pool.add({}), 40);
    EXPECT_EQ(pool.elementAddress(40).front(), 0);
    EXPECT_EQ(pool.add({}), 101);
}

TEST(OldRecord, ConvertsByteOrderAndTextsWithinItsBounds) {
    std::vector<uint8_t> intact(130);
    intact[33] = 1;
    for (const uint8_t byte : bytesOf("0102 0304 00000001 0000  00 0180 028081")) intact.push_back(byte);
    CharMap map;
    map.loadResource(CharMap::kFromForeignSet);
    const auto convert = [&](std::vector<uint8_t>& record) {
        // The texts start at offset 140, after 130 leading bytes and 10 bytes of numbers; min
        // keeps subspan valid for a shortened copy.
        return oldRecordConvert(record, MutableBytes(record).subspan(std::min<size_t>(140, record.size())), map, true);
    };

    std::vector<uint8_t> record = intact;
    ASSERT_EQ(convert(record), ErrorCode::None);
    EXPECT_EQ(hexOf(Bytes(record).subspan(130)), hex("0201 0403 01000000 0000  00 01C4 02C4C5"));
    forEachDamagedCopy(intact, 500, [&](Bytes damaged) {
        std::vector<uint8_t> copy(damaged.begin(), damaged.end());
        // A copy of another length must be refused, while one of the same length may still
        // convert.
        EXPECT_TRUE(convert(copy) == ErrorCode::Refused || damaged.size() == intact.size());
    });
}

}  // namespace
}  // namespace pardo
