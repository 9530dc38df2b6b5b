/*
 * Checks how window and report records of an older library are read. A test describes its classes
 * as plain data and lets the older-library writer turn them into file bytes. From there it goes
 * one of two ways: readClass fetches a single record for an OlderItemRecord to walk over, or a
 * LibraryFile opens the file and converts it as a whole. Three of the tests share sampleWindow and
 * name its items by position, counted from 1, so its order and values are part of what they
 * expect.
 */
#include "runtime/library/older/OlderItemRecord.h"

#include <vector>

#include "OlderTesting.h"
#include "runtime/library/older/OlderLibrary.h"
#include "runtime/library/views/ItemList.h"
#include "tests/support/OlderLibraryWriter.h"

namespace pardo {
namespace {

using older::OlderItemRecord;

/// A window of six items: a background text and a selected field below the split, then a bounding item, a field,
/// a selected button and a picture.
test::older::Class sampleWindow() {
    test::older::Class window{.kind = 2, .name = "Entry", .title = "Order entry", .split = 2};
    window.items = {
        {.top = 1, .left = 1, .bottom = 11, .right = 11, .kind = 16, .text = "Below"},
        {.top = 2, .left = 2, .bottom = 12, .right = 12, .kind = 0, .options = 0x8000},
        {.top = 3, .left = 3, .bottom = 13, .right = 53, .kind = 22},
        {.top = 4,
         .left = 4,
         .bottom = 14,
         .right = 14,
         .kind = 0,
         .byte11 = 0x53,
         .byte12 = 2,
         .byte13 = 9,
         .word = 7},
        {.top = 5, .left = 5, .bottom = 15, .right = 15, .kind = 1, .options = 0x8000},
        {.top = 6, .left = 6, .bottom = 16, .right = 16, .kind = 6},
    };
    return window;
}

class OlderItemRecords : public OlderLibraries {
protected:
    /// The record of the library's class of that name, as the converter reads it.
    older::OlderRecordBlock readClass(const test::older::Library& library, const std::string& name) {
        // The checks below are EXPECT because gtest's ASSERT can return from void functions alone.
        // After a failure the caller therefore still gets whatever the record holds.
        const test::older::Written written = test::older::write(library);
        writeFile(written.bytes);
        older::OlderLibrary file;
        older::OlderRecordBlock record;
        EXPECT_EQ(file.open(path), DataFileError::None);
        EXPECT_EQ(file.readRecord(written.firstBlocks.at(name), record), DataFileError::None);
        // The record outlives the OlderLibrary it was read from, which ends with this function.
        return record;
    }
};

// With a split of 2, items 3 to 6 lie above it. Of these the fields 4, 5 and 6 come first and the
// background kind 3 after them. Items 1 and 2 below the split follow in record order, although 2
// is of the field kind 0.
TEST_F(OlderItemRecords, AWindowShowsTheItemsAboveItsSplitFirstFieldsBeforeBackground) {
    for (const bool bigEndian : {false, true}) {
        test::older::Library library{.bigEndian = bigEndian};
        library.classes = {sampleWindow()};
        const older::OlderRecordBlock record = readClass(library, "Entry");
        OlderItemRecord items(record, false);
        ASSERT_EQ(items.itemCount(), 6);
        // 3 is a bounding item, of a background kind.
        const std::vector<int> shown{4, 5, 6, 3, 1, 2};
        std::vector<int> forward, backward, selected;
        while (items.nextItem()) forward.push_back(items.currentItem());
        // A walk that has run out leaves no current item, which reads as 0. The next walk starts
        // from there, so the three loops can follow each other without a reset, in either
        // direction.
        EXPECT_EQ(items.currentItem(), 0);
        while (items.previousItem()) backward.push_back(items.currentItem());
        while (items.nextItem(true)) selected.push_back(items.currentItem());
        EXPECT_EQ(forward, shown);
        EXPECT_EQ(backward, std::vector<int>(shown.rbegin(), shown.rend()));
        // Items 2 and 5 have 0x8000 in their options. The selected walk keeps the shown order, so
        // 5 above the split comes before 2.
        EXPECT_EQ(selected, (std::vector<int>{5, 2}));

        items.setCurrentItem(3);
        EXPECT_TRUE(items.isBounding());
        EXPECT_TRUE(items.isBackground());
        ASSERT_TRUE(items.nextItem());
        EXPECT_EQ(items.currentItem(), 1) << "the walk goes on from the item made current";
        // One past the last of the six items: the number is not taken over, and no item is current
        // afterwards. The title below belongs to the window and can be read in that state.
        items.setCurrentItem(7);
        EXPECT_EQ(items.currentItem(), 0);
        EXPECT_EQ(asText(items.title()), "Order entry");
        items.setCurrentItem(1);
        EXPECT_EQ(asText(items.itemText()), "Below");
    }
}

TEST_F(OlderItemRecords, AnItemsKindSaysWhichAttributesItCarriesAndItsBytesGiveTheirValues) {
    test::older::Library library;
    library.classes = {sampleWindow()};
    const older::OlderRecordBlock record = readClass(library, "Entry");
    OlderItemRecord items(record, false);
    struct Case {
        int item;
        std::vector<int> applies;
    };
    const Case cases[] = {
        {4, {1, 2, 5, 6, 8, 9, 10, 11, 12, 13, 14}},  // kind 0 of a window: all but 3, 4 and 7
        {5, {1, 2, 5, 6, 8, 10, 11, 12, 13, 14}},     // kind 1: nor 9
        {6, {1, 2, 9}},
        {3, {1, 4}},
    };
    // Each item is asked about the whole range of attributes, so one that applies without being
    // listed fails the case just as a missing one does.
    for (const auto& [item, applies] : cases) {
        items.setCurrentItem(item);
        std::vector<int> found;
        for (int attribute = 1; attribute <= OlderItemRecord::kAttributes; ++attribute)
            if (items.itemAttributeApplies(attribute)) found.push_back(attribute);
        EXPECT_EQ(found, applies) << item;
    }
    items.setCurrentItem(4);
    struct Value {
        int attribute;
        uint32_t payload;
    };
    // Item 4 holds 0x53 in byte 11, whose low half is 3. Attribute 4 is not among those that apply
    // to this item, yet its value is still read from the word, so itemAttribute does not stand in
    // for a call of itemAttributeApplies.
    const Value values[] = {
        {1, 2},   // the colour in the low half of byte 12
        {9, 3},   // the number in the low half of byte 11
        {10, 9},  // byte 13
        {4, 7},   // the pattern of the word
    };
    for (const auto& [attribute, payload] : values) {
        EXPECT_EQ(static_cast<int>(items.itemAttribute(attribute).kind()), attribute);
        EXPECT_EQ(items.itemAttribute(attribute).payload(), payload) << attribute;
    }
    // Attribute 12 applies to item 4 by the table above, but asking for its value gives the same
    // kind as a default AttrValue.
    EXPECT_EQ(items.itemAttribute(12).kind(), AttrValue{}.kind()) << "beyond 11";
}

TEST_F(OlderItemRecords, AReportCarriesNoAttribute10AndItsKind0NoAttribute2) {
    test::older::Library library;
    test::older::Class report{.kind = 3, .name = "Listing"};
    report.items = {{.kind = 0}, {.kind = 32}};
    library.classes = {report};
    const older::OlderRecordBlock record = readClass(library, "Listing");
    // The second argument marks a report. It changes the answers for the same kind: kind 0 of a
    // window carries 2 and 10 but not 7, and here it is the other way round.
    OlderItemRecord items(record, true);
    ASSERT_TRUE(items.nextItem());
    EXPECT_TRUE(items.itemAttributeApplies(7));
    EXPECT_FALSE(items.itemAttributeApplies(2));
    EXPECT_FALSE(items.itemAttributeApplies(10));
    ASSERT_TRUE(items.nextItem());
    EXPECT_TRUE(items.isSection());
    EXPECT_FALSE(items.itemAttributeApplies(1));
}

TEST_F(OlderItemRecords, ACountBeyondTheRecordIsRefused) {
    test::older::Library library;
    library.classes = {sampleWindow()};
    const test::older::Written written = test::older::write(library);
    std::vector<uint8_t> bytes = written.bytes;
    // The record has six items and now claims 200. The writer translates the record's offset into
    // a place in the file.
    bytes[written.offsetInRecord(written.firstBlocks.at("Entry"), 24)] = 200;  // the item count
    writeFile(bytes);
    const std::string before = fileBytes();
    LibraryFile converted(client);
    EXPECT_NE(converted.open(path.native(), {}, {}), DataFileError::None);
    EXPECT_EQ(fileBytes(), before);
}

// Version 3 numbered the window styles 1 to 4 as 2, 3, 4 and 1 are numbered now; only its little-endian libraries
// are renumbered, as they alone were written that way.
TEST_F(OlderItemRecords, TheWindowStylesOfALittleEndianVersion3LibraryAreRenumbered) {
    // A stored 4 is kept as 0x100, as the last version 4 case shows. Renumbering turns a stored 1
    // into 4 and so into 0x100, 2 into 1 and 4 into 3. A stored 5 lies outside 1 to 4 and keeps
    // its number, giving 0x100 with 1.
    constexpr uint16_t kStyleBit2 = 0x100;
    struct Case {
        int version;
        bool bigEndian;
        uint16_t stored, style;
    };
    const Case cases[] = {
        {3, false, 1, kStyleBit2}, {3, false, 2, 1}, {3, false, 4, 3},          {3, false, 5, kStyleBit2 | 1},
        {3, true, 1, 1},           {4, false, 1, 1}, {4, false, 4, kStyleBit2},
    };
    for (const auto& [version, bigEndian, stored, style] : cases) {
        SCOPED_TRACE(testing::Message() << version << (bigEndian ? " big" : " little") << " " << stored);
        test::older::Library library{.version = version, .bigEndian = bigEndian};
        test::older::Class window{.kind = 2, .name = "Entry", .windowOptions = stored};
        library.classes = {window};
        writeFile(test::older::write(library).bytes);
        LibraryFile converted(client);
        ASSERT_EQ(converted.open(path.native(), {}, {}), DataFileError::None);
        ItemList items(converted, converted.findClass("Entry", {.includeAll = true})->number, false);
        EXPECT_EQ(items.getClassFlags().style, style);
        ASSERT_EQ(converted.close(), DataFileError::None);
    }
}

}  // namespace
}  // namespace pardo
