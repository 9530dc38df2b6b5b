/*
 * Checks how a colour map gets its defaults, is stored in a library and read back, and how values
 * and colours are turned into slots. Word 0 of a map is reserved and slot n stands in word n + 1.
 * By default slots 0 to 15 hold the standard colours, and slots 16 to 271 stand for the table's
 * indexes 0 to 255. storeBlock() writes raw blocks past the map's own writer, and reopen() forgets
 * the library's loaded map, so that the next load has to read the file.
 */
#include "runtime/desktop/colours/ColourMap.h"

#include <gtest/gtest.h>

#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/file/LibraryFile.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace test;
using enum DataFileError;

constexpr size_t kBlockHeader = 24;

/// A "#COLORMAP" block as another writer leaves it, in the form that the library loads it: the header's numbers in
/// this machine's order, the words in the given order, `length` bytes of them.
std::vector<uint8_t> colourBlock(const std::vector<int16_t>& words, size_t length, bool bigEndian) {
    std::vector<uint8_t> block(kBlockHeader + length);
    // The first byte tells the two byte orders apart. Offset 6 holds the size of the header and
    // offset 8 the length of the words after it.
    block[0] = bigEndian ? 0x43 : 0x03;
    const auto order = bigEndian ? std::endian::big : std::endian::little;
    storeLittle<uint16_t>(block, 6, kBlockHeader);
    storeLittle<uint32_t>(block, 8, static_cast<uint32_t>(length));
    // Writes the words that fit completely: a length of 100 takes words 0 to 49. Words that are
    // not given stay zero.
    for (size_t word = 0; word < words.size() && 2 * word + 1 < length; ++word)
        platform::store<int16_t>(block, kBlockHeader + 2 * word, words[word], order);
    return block;
}

class LibraryColours : public DataFileTest {
protected:
    LibraryColours() { require(library.open(path.native(), {}, {.create = true})); }
    ~LibraryColours() override { forgetLibraryColourMap(library); }

    // An existing class is returned whatever its kind; the argument counts for a new one.
    ClassNumber colourMapClass(LibraryClassKind kind = LibraryClassKind::SystemTable) {
        const auto listed = library.findClass(ColourMap::kClassName, {.includeAll = true});
        if (listed) return listed->number;
        ClassNumber number = 0;
        require(library.createClass(ColourMap::kClassName, kind, number));
        return number;
    }

    void storeBlock(const std::vector<uint8_t>& block) {
        const ClassNumber number = colourMapClass();
        // The use is a temporary and ends with this statement, before the class data is written.
        ClassDataUse(library, number).row().setCell(root_column::kItemBlock, Value::ofBinary(block));
        require(library.writeClassData(number, std::nullopt));
    }

    void reopen() {
        forgetLibraryColourMap(library);
        require(library.open(path.native(), {}, {}));
    }

    // Declared before the library, which is connected to it, and so destroyed after it.
    DataFileServer server;
    LibraryFile library{server.connect()};
};

TEST_F(LibraryColours, ALibraryWithoutAMapGetsItsDefaultsStored) {
    ASSERT_FALSE(library.findClass(ColourMap::kClassName, {.includeAll = true}));
    loadLibraryColourMap(library);
    EXPECT_EQ(libraryColourOfSlot(library, 12), makeRgb(255, 0, 0));
    // Slot 56 shows table entry 40, since the table's part of the map starts at slot 16.
    EXPECT_EQ(libraryColourOfSlot(library, 16 + 40), colourTable().entry(40));

    reopen();
    const auto listed = library.findClass(ColourMap::kClassName, {.includeAll = true});
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->kind, LibraryClassKind::SystemTable);
    ColourMap map;
    // True means that a map was read from the file, so the defaults were really stored and not
    // just used in memory.
    EXPECT_TRUE(map.loadFromLibrary(library, standardLibraryColours()));
    for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(map.indexOfSlot(slot), slot);
    EXPECT_EQ(map.indexOfSlot(271), 255);
}

TEST_F(LibraryColours, AChangedMapSurvivesReopeningWithItsReservedWord) {
    ColourMap map;
    map.setLibraryDefaults(standardLibraryColours());
    map.setWord(0, 77);
    // The constant 2011 is red, which has index 12 in the table. Slot 3 then reads as 255,0,0
    // below.
    EXPECT_EQ(map.setSlotFromConstant(3, 2011), 12);
    require(map.saveToLibrary(library));

    reopen();
    ColourMap loaded;
    ASSERT_TRUE(loaded.loadFromLibrary(library, standardLibraryColours()));
    EXPECT_EQ(loaded.storedBytes(), map.storedBytes());
    EXPECT_EQ(loaded.slotRgbText(3), "255,0,0");
}

TEST_F(LibraryColours, AMapOfTheOtherByteOrderLoadsSwapped) {
    std::vector<int16_t> words(ColourMap::kWordCount);
    // Values below 200 leave the high byte zero, so a load without swapping would give 256 for
    // word 1 instead of 1.
    for (int word = 0; word < ColourMap::kWordCount; ++word) words[word] = static_cast<int16_t>(word % 200);
    storeBlock(colourBlock(words, ColourMap::kStoredSize, true));
    ColourMap map;
    ASSERT_TRUE(map.loadFromLibrary(library, standardLibraryColours()));
    for (int word = 0; word < ColourMap::kWordCount; ++word) EXPECT_EQ(map.word(word), word % 200) << word;
}

TEST_F(LibraryColours, AShortMapLoadsOverACleared) {
    storeBlock(colourBlock(std::vector<int16_t>(50, 9), 100, false));
    ColourMap map;
    map.setLibraryDefaults(standardLibraryColours());
    ASSERT_TRUE(map.loadFromLibrary(library, standardLibraryColours()));
    // The 100 bytes fill words 0 to 49. The rest is zero and not the defaults set before, because
    // loading clears the map first.
    EXPECT_EQ(map.word(49), 9);
    EXPECT_EQ(map.word(50), 0);
    EXPECT_EQ(map.word(272), 0);
}

TEST_F(LibraryColours, ABlockThatIsNoMapGivesTheDefaults) {
    // The three blocks fail in different ways: one is a word longer than a map, one claims a full
    // map with just 10 bytes behind its header, and one is shorter than the header.
    const auto oversized = colourBlock({}, ColourMap::kStoredSize + 2, false);
    auto pastTheEnd = colourBlock(std::vector<int16_t>(273, 5), ColourMap::kStoredSize, false);
    pastTheEnd.resize(kBlockHeader + 10);
    for (const auto& block : {oversized, pastTheEnd, std::vector<uint8_t>(10)}) {
        storeBlock(block);
        ColourMap map;
        map.setWord(20, 99);
        EXPECT_FALSE(map.loadFromLibrary(library, standardLibraryColours()));
        // Slot 19 is word 20, which held 99. It is back at its default of 19 - 16 = 3, so a failed
        // load leaves nothing of the earlier content there.
        EXPECT_EQ(map.indexOfSlot(19), 3);
        EXPECT_EQ(map.indexOfSlot(12), 12);
    }
}

TEST_F(LibraryColours, AClassOfThatNameAndAnotherKindIsLeftAlone) {
    const ClassNumber number = colourMapClass(LibraryClassKind::Window);
    ColourMap map;
    EXPECT_FALSE(map.loadFromLibrary(library, standardLibraryColours()));
    // Saving reports an error instead of writing into a class of another kind. Loading still gives
    // the library usable default colours, as slot 8 shows.
    EXPECT_EQ(map.saveToLibrary(library), static_cast<DataFileError>(1212));
    loadLibraryColourMap(library);
    EXPECT_EQ(library.classKind(number), LibraryClassKind::Window);
    EXPECT_EQ(libraryColourOfSlot(library, 8), makeRgb(192, 192, 192));
}

TEST_F(LibraryColours, MethodValuesBecomeSlots) {
    loadLibraryColourMap(library);
    struct Case {
        int value;
        std::optional<int> slot;
    };
    // Values from 1 to 272 count slots from one, so 272 gives 271. The constants 2000 and 2011 are
    // looked up by colour. 0 is accepted and gives -1, while -1, 273 and 1999 are refused and
    // leave the 1234 in place.
    const Case cases[] = {
        {1, 0},     {272, 271}, {2017, 2016}, {2016, 0},
        {2000, 16}, {2011, 12}, {0, -1},      {-1, std::nullopt},  // black first stands in slot 16
        {273, {}},  {1999, {}},
    };
    for (const auto& [value, expected] : cases) {
        int slot = 1234;
        EXPECT_EQ(colourAttributeToSlot(library, value, slot), expected.has_value()) << value;
        EXPECT_EQ(slot, expected.value_or(1234)) << value;
    }
    // Slot 0 gives no colour, and neither does 272, one past the last slot.
    EXPECT_EQ(libraryColourOfSlot(library, 0), kNoRgb);
    EXPECT_EQ(libraryColourOfSlot(library, 271), colourTable().entry(255));
    EXPECT_EQ(libraryColourOfSlot(library, 272), kNoRgb);
}

TEST(ColourMap, DefaultsFollowTheDisplayAndSlotsAreFoundFromTheTop) {
    ColourTable table;
    // Two entries have the same dark blue, so the index found shows which one is preferred: 20
    // after setStandardDefaults(2) and 10 after setStandardDefaults(3).
    table.setEntry(10, makeRgb(0, 0, 128));
    table.setEntry(20, makeRgb(0, 0, 128));
    ColourMap map(table);
    map.setStandardDefaults(2);
    EXPECT_EQ(map.indexOfSlot(1), 20);
    EXPECT_EQ(map.indexOfSlot(2), 0);  // no entry equals (0, 128, 0)
    map.setStandardDefaults(3);
    EXPECT_EQ(map.indexOfSlot(1), 10);
    EXPECT_EQ(map.indexOfSlot(16), 0);
    EXPECT_EQ(map.indexOfSlot(271), 255);

    int slot = -5;
    // The colour is not in the table itself, but is close to entry 10. Slot 1 holds that index as
    // well; the search runs from the top and so meets slot 10 + 16 = 26 first.
    EXPECT_EQ(map.slotOfColour(makeRgb(0, 0, 120), slot), 26);  // the table slot of index 10
    EXPECT_EQ(slot, 26);
    map.clear();
    map.setWord(1, 300);
    // Without a match the result is -1 and the slot is set to 0, so the 26 from before does not
    // remain.
    EXPECT_EQ(map.slotOfColour(makeRgb(0, 0, 128), slot), -1);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(map.slotColour(0), kNoRgb);  // an index outside the table
}

TEST(ColourMap, CopiesTakeTheSlotsAndHandTheReservedWordBack) {
    ColourMap mine;
    ColourMap other;
    mine.setWord(0, 4);
    other.setWord(0, 8);
    other.setWord(5, 6);
    // The copy changes both maps: the slots come from the other one, while this map's reserved
    // word 4 replaces the 8 over there.
    mine.copyFrom(other);
    EXPECT_EQ(mine.word(5), 6);
    EXPECT_EQ(mine.word(0), 4);
    EXPECT_EQ(other.word(0), 4);
    mine.swapByteOrder();
    // The swap turns 0x0006 into 0x0600.
    EXPECT_EQ(mine.word(5), 0x0600);
}

}  // namespace
}  // namespace pardo
