/*
 * Opens libraries of versions 3, 4 and 5 through LibraryFile, which converts them in place, and
 * checks the result with the same classes that read a current library. Most tests start from
 * sample, change or extend it, write it to the fixture's one path and open it there. The later
 * tests look at the conversion as an operation on the file: what it reports to the Host while it
 * runs, that a refused library keeps its bytes, and that a killed conversion leaves one complete
 * state or the other.
 */
#include "runtime/library/older/OlderConversion.h"

#include <fstream>
#include <thread>

#include "OlderTesting.h"
#include "platform/File.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/library/LibraryHost.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"
#include "tests/support/OlderLibraryWriter.h"

namespace pardo {
namespace {

namespace fs = std::filesystem;
using Kind = LibraryClassKind;

/// A library of every record kind that the converter meets.
test::older::Library sample(bool bigEndian, int version) {
    test::older::Library library;
    library.version = version;
    library.bigEndian = bigEndian;
    library.headerNames[0] = "Owner";
    library.headerNames[8] = "Last";
    library.headerNumbers = {1, 2, 3, 4, 5, 6, 7, 8};
    test::older::Class customers{.kind = 1, .name = "Customers", .description = "People", .fileClassNumber = 7};
    // Three of the six definitions have no name. The one between Balance and Code keeps its place,
    // so Code stays number 4, and the two at the end go, which leaves a count of 4. The last value
    // is the key length: the 6 of Code comes back as 6, while the 0 of Name comes back as 75.
    customers.fields = {{"Name", "Full name", 21, 0, 100, true, 0},
                        {"Balance", "", 10, 2, 8, false, 0},
                        {"", "", 21, 0, 5},
                        {"Code", "", 21, 0, 20, true, 6},
                        {"", "", 21, 0, 5},
                        {"", "", 21, 0, 5}};
    customers.mode = 1;
    customers.slotMask = 0x0005;
    customers.expectedRecords = 5000;
    customers.connections = {9};
    // Orders is the class that Customers connects to by the number 9. Its wrong check word does
    // not stop the conversion, but the class comes out hidden.
    test::older::Class orders{.kind = 1, .name = "Orders", .fileClassNumber = 9, .wrongCheckWord = true};
    orders.fields = {{"Number", "", 26, 0, 4, true, 0}};
    test::older::Class table{.kind = 13, .name = "#COLORS", .description = "Colours"};
    table.fixedPart = {1, 2, 3, 4};
    table.fourthArea = {9, 8, 7};
    library.classes = {customers, orders, table};
    return library;
}

TEST_F(OlderLibraries, EveryVersionAndByteOrderConvertsToTheSameLibrary) {
    // All six rounds write the same sample, so one set of expectations serves them. It depends on
    // the round in two places, the slot mask and the turned count of the colours.
    for (const auto& [bigEndian, version] :
         {std::pair{false, 3}, {true, 3}, {false, 4}, {true, 4}, {false, 5}, {true, 5}}) {
        SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + " endian, version " + std::to_string(version));
        writeFile(test::older::write(sample(bigEndian, version)).bytes);
        LibraryFile library(client);
        ASSERT_EQ(library.open(path.native(), {}, {}), DataFileError::None);

        EXPECT_EQ(library.libraryProperty(1).toText().view(), "An older library");
        EXPECT_EQ(library.libraryProperty(3).getInt(), 1);  // directory byte 36
        EXPECT_EQ(library.libraryProperty(5).getInt(), 1);  // the negation of byte 40
        EXPECT_EQ(library.headerName(0).view(), "Owner");
        EXPECT_EQ(library.headerName(8).view(), "Last");
        EXPECT_EQ(library.headerNumber(8), 8);

        const auto customers = library.findClass("Customers", {.includeAll = true});
        ASSERT_TRUE(customers);
        EXPECT_EQ(customers->number, 7U);
        EXPECT_EQ(library.classDescription(7).view(), "People");
        EXPECT_EQ(library.classFlags(7) & class_flag::kHidden, 0);
        ClassDefinitions definitions(library, 7);
        EXPECT_EQ(definitions.count(), 4);  // the unnamed ones at the end are dropped
        EXPECT_EQ(definitions.mode(), 1);
        EXPECT_EQ(definitions.expectedRecords(), 5000);
        EXPECT_EQ(definitions.slotMask(), version == 3 ? 0 : 0x0005) << "version 3 kept no slot mask";
        EXPECT_TRUE(definitions.isConnected(9));
        definitions.select(1);
        EXPECT_EQ(definitions.getName(false), "Name");
        EXPECT_EQ(definitions.getDescription(false), "Full name");
        EXPECT_EQ(definitions.getType().keyLength, 75);
        definitions.select(2);
        EXPECT_EQ(definitions.getType().type.type, DataType::Number);
        definitions.select(4);
        EXPECT_EQ(definitions.getType().keyLength, 6);

        EXPECT_EQ(library.classFlags(9) & class_flag::kHidden, class_flag::kHidden);
        // The sample gives this class no number of its own, so the test takes the one that it
        // finds by name.
        const auto table = library.findClass("#COLORS", {.includeAll = true});
        ASSERT_TRUE(table);
        const ClassDataUse data(library, table->number);
        const Bytes kept = data.row().cellBytes(root_column::kItemBlock);
        // The fixed part starts at byte 24 of the kept record. Its 4 bytes and the 3 of the fourth
        // area make 24 + 4 + 3 = 31, and the last of them is the 7 checked below.
        ASSERT_GE(kept.size(), 31U);
        EXPECT_EQ(kept[1], 13);
        // The records of a big-endian library of version 4 or 5 are marked as of the other byte order: the colours'
        // count, the two bytes from 24 on, loads turned, and the mark goes.
        EXPECT_EQ(kept[0] & 0x40, 0);
        EXPECT_EQ(kept[24], bigEndian && version >= 4 ? 2 : 1);
        EXPECT_EQ(kept.back(), 7);
        // The converted library has taken the place of the old file, and nothing else is left
        // beside it.
        EXPECT_EQ(filesInFolder(), 1U);
    }
}

TEST_F(OlderLibraries, WindowsAndReportsBecomeItemLists) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        test::older::Library older = sample(bigEndian, 4);
        test::older::Class window{.kind = 2, .name = "Entry", .title = "Order entry", .split = 3};
        window.items = {
            {.top = 10, .left = 20, .bottom = 30, .right = 120, .group = 7, .item = 1, .kind = 0, .options = 0x1},
            {.top = 40, .left = 5, .bottom = 56, .right = 85, .kind = 16, .text = "Hello"},
            {.top = 60, .left = 5, .bottom = 80, .right = 65, .kind = 1, .options = 0x8000, .text = "OK"}};
        test::older::Class report{.kind = 3, .name = "Listing"};
        report.items = {{.kind = 32, .byte11 = 2}, {.top = 0, .left = 100, .bottom = -1, .right = 2100, .kind = 0}};
        older.classes.push_back(window);
        older.classes.push_back(report);
        writeFile(test::older::write(older).bytes);
        LibraryFile library(client);
        ASSERT_EQ(library.open(path.native(), {}, {}), DataFileError::None);

        const auto entry = library.findClass("Entry", {.includeAll = true});
        ASSERT_TRUE(entry);
        ItemList items(library, entry->number, false);
        EXPECT_EQ(items.getClassTitle().view(), "Order entry");
        // The three items are spread over two lists that count separately. The first and third
        // become foreground items 1 and 2, and the text of kind 16 becomes background item 1,
        // which is selected by adding kBackgroundBase.
        EXPECT_EQ(items.foregroundCount(), 2);
        EXPECT_EQ(items.backgroundCount(), 1);
        ASSERT_TRUE(items.selectItem(1));
        ItemDescriptor field;
        items.describeItem(field, true);
        // The older record stores edges and the descriptor stores sizes: the height is 30 - 10 =
        // 20 and the width 120 - 20 = 100.
        EXPECT_EQ((std::array<int, 4>{field.top, field.left, field.height, field.width}),
                  (std::array<int, 4>{10, 20, 20, 100}));
        EXPECT_TRUE(field.options.contains(17));
        EXPECT_EQ(field.dataName.groupCode(), 7);
        EXPECT_EQ(field.dataName.itemNumber(), 1);
        ASSERT_TRUE(items.selectItem(2));
        EXPECT_EQ(items.itemKind(), item_kind::kButton1);
        EXPECT_TRUE(items.isSelected());
        EXPECT_EQ(items.getItemText().view(), "OK");
        ASSERT_TRUE(items.selectItem(ItemList::kBackgroundBase + 1));
        EXPECT_EQ(items.getItemText().view(), "Hello");

        const auto listing = library.findClass("Listing", {.includeAll = true});
        ASSERT_TRUE(listing);
        ItemList lines(library, listing->number, true);
        EXPECT_EQ(lines.foregroundCount(), 2);
        EXPECT_EQ(lines.readClassSettings().length8, 3500);
        ASSERT_TRUE(lines.selectItem(1));
        ItemDescriptor section;
        lines.describeItem(section, true);
        EXPECT_EQ(section.kind, item_kind::kSection);
        // The section's number comes from byte 11 of the older item, which was written as 2.
        EXPECT_EQ(section.section[0], 2);
    }
}

// Version 3 is read as its upgrade to version 4 would have made it, without a write to its file.
TEST_F(OlderLibraries, AVersion3LibraryIsUpgradedAsItIsRead) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        test::older::Library older = sample(bigEndian, 3);
        test::older::Class window{.kind = 2, .name = "Entry", .title = "Order entry"};
        window.items = {{.top = 12, .left = 20, .bottom = 36, .right = 120, .kind = 0, .word = 1},
                        {.top = 24, .left = 20, .bottom = 0, .right = 0, .kind = 3}};
        test::older::Class fonts{.kind = 13, .name = "#WFONTS"};
        fonts.fixedPart = {1, 2};
        test::older::Class reportFonts{.kind = 13, .name = "#RFONTS"};
        // This class already has the name that #RFONTS would be given, WI for a little-endian and
        // MA for a big-endian library, so #RFONTS has to keep its old one.
        test::older::Class taken{.kind = 13, .name = bigEndian ? "#MARFONTS" : "#WIRFONTS"};
        older.classes.insert(older.classes.end(), {window, fonts, reportFonts, taken});
        writeFile(test::older::write(older).bytes);
        const std::string before = fileBytes();
        {
            // A damaged copy is refused, and its file stays as it was.
            std::vector<uint8_t> damaged(before.begin(), before.end());
            // The start mark is byte 511 of a record's first block. The last class is small enough
            // for one block, so that byte is also the last of the file.
            damaged[damaged.size() - 1] = 0;  // the last class's record loses its start mark
            writeFile(damaged);
            LibraryFile refused(client);
            EXPECT_NE(refused.open(path.native(), {}, {}), DataFileError::None);
            EXPECT_TRUE(fileBytes() == std::string(damaged.begin(), damaged.end()));
            // The undamaged bytes go back to the same path for the checks that follow.
            writeFile(std::vector<uint8_t>(before.begin(), before.end()));
        }
        LibraryFile library(client);
        ASSERT_EQ(library.open(path.native(), {}, {}), DataFileError::None);
        EXPECT_EQ(library.classFlags(7) & class_flag::kHidden, 0) << "its check word is that of its version";

        const auto entry = library.findClass("Entry", {.includeAll = true});
        ASSERT_TRUE(entry);
        ItemList items(library, entry->number, false);
        EXPECT_EQ(items.getClassTitle().view(), "Order entry") << "the item data area, stored second in version 3";
        ASSERT_TRUE(items.selectItem(1));
        ItemDescriptor field;
        items.describeItem(field, true);
        // Character units of a little-endian library become pixels: 15 for every 12 down.
        const std::array<int, 4> expected =
            bigEndian ? std::array<int, 4>{12, 20, 24, 100} : std::array<int, 4>{15, 20, 30, 100};
        // In the little-endian case the top 12 becomes 15 and the bottom 36 becomes 45, so the
        // height is 30 instead of 24. The positions across, 20 and 120, stay as they are in both
        // cases.
        EXPECT_EQ((std::array<int, 4>{field.top, field.left, field.height, field.width}), expected);

        const ClassFilter all{.includeAll = true};
        EXPECT_TRUE(library.findClass(bigEndian ? "#MAWFONTS" : "#WIWFONTS", all));
        // The class was renamed, not copied: its old name is gone.
        EXPECT_FALSE(library.findClass("#WFONTS", all));
        EXPECT_TRUE(library.findClass("#RFONTS", all)) << "the new name was taken";
    }
}

TEST_F(OlderLibraries, ALockedLibraryStaysLockedWithEveryClass) {
    test::older::Library older = sample(false, 4);
    older.locked = true;
    writeFile(test::older::write(older).bytes);
    LibraryFile library(client);
    ASSERT_EQ(library.open(path.native(), {}, {}), DataFileError::None);
    EXPECT_TRUE(library.isLibraryLocked());
    // Customers has a right check word and is not hidden when the same sample is converted
    // unlocked, so the flag comes from the lock here.
    EXPECT_EQ(library.classFlags(7) & class_flag::kHidden, class_flag::kHidden);
}

/// Keeps what the working message shows and how often the interface is kept alive.
class WorkingHost final : public Host {
public:
    bool isWorkingMessageOpen() const override { return open; }
    void openWorkingMessage(TextId text) override {
        open = true;
        opened.push_back(static_cast<int32_t>(text));
    }
    void closeWorkingMessage() override { open = false; }
    // Both ways of counting end in the same number, whether a caller adds one for each class or
    // sets the running total.
    void setWorkingMessageCount(int32_t count, bool add) override { counter = add ? counter + count : count; }
    // Answers that the user broke off whenever a break is allowed. A conversion that allowed one
    // and heeded the answer would stop early, and the test that expects it to succeed would fail.
    bool checkUserBreak(bool breakable) override {
        ++kept;
        return breakable;
    }
    bool open = false;
    std::vector<int32_t> opened;
    int32_t counter = 0;
    int kept = 0;
};

TEST_F(OlderLibraries, TheWorkingMessageCountsTheClassesWhileTheConversionRuns) {
    constexpr int32_t kConvertingText = 509;
    WorkingHost working;
    // The host has to be installed before the library is opened. It is declared before this scope
    // and so is destroyed after it, which keeps the service from pointing to a dead host.
    const Service<Host>::Scope installed(working);
    writeFile(test::older::write(sample(false, 4)).bytes);
    LibraryFile library(client);
    ASSERT_EQ(library.open(path.native(), {}, {}), DataFileError::None);
    EXPECT_EQ(working.opened, std::vector<int32_t>{kConvertingText});
    EXPECT_FALSE(working.open);
    EXPECT_EQ(working.counter, 3);  // its three classes
    // There are as many calls to keep the interface alive as there are classes.
    EXPECT_EQ(working.kept, 3);
}

// Damage of every kind is refused without reading outside the file's records, and leaves the file as it was.
TEST_F(OlderLibraries, DamageIsRefusedAndTheFileStaysAsItWas) {
    const test::older::Written good = test::older::write(sample(false, 4));
    const uint16_t customers = good.firstBlocks.at("Customers");
    // Damage to this class comes to light after Customers and #COLORS have been converted, so it
    // shows that work already done is thrown away and does not reach the file.
    const uint16_t orders = good.firstBlocks.at("Orders");  // the last in the directory's order
    struct Damage {
        std::string what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    // Gives the place in the file of a byte counted from the start of a record. The damages that
    // compute block * 512 + n mean a byte of that block itself instead, such as its link or its
    // start mark.
    const auto at = [&](uint16_t block, size_t offset) { return good.offsetInRecord(block, offset); };
    const Damage damages[] = {
        {"a format that is no version", [](auto& b) { b[0] = 6; }},
        {"an upgrade from version 3 that was broken off", [](auto& b) { b[0] = 0x3F; }},
        {"a header record of another length", [](auto& b) { b[512 + 6] ^= 0x01; }},
        {"a chain that comes back to itself",
         [&](auto& b) {
             // The block's own number goes into its link, high byte first, so following the chain
             // from here leads back here.
             b[customers * 512 + 508] = static_cast<uint8_t>(customers >> 8);
             b[customers * 512 + 509] = static_cast<uint8_t>(customers);
             // Without these larger claims, a reader that stops at the record's length might be
             // done before it followed the link.
             b[customers * 512 + 2] = 200;    // claims many blocks
             b[customers * 512 + 20] = 0xF0;  // and a long fourth area
         }},
        {"a count of definitions beyond the record", [&](auto& b) { b[at(customers, 24)] = 200; }},
        {"a name offset outside its area", [&](auto& b) { b[at(customers, 38 + 10 + 9)] = 0x7F; }},
        {"a directory count beyond its entries", [&](auto& b) { b[at(0, 33)] = 0x7F; }},
        {"a class number below 2",
         [&](auto& b) {
             // Low byte first, as in this little-endian sample, so the two bytes read as 1.
             b[at(0, 128 + 2)] = 1;
             b[at(0, 128 + 3)] = 0;
         }},
        {"a record longer than its chain",
         [&](auto& b) {
             // Both bytes are 0xFF, which makes 65535 in either byte order, far more than the
             // blocks of this record hold.
             b[at(customers, 8)] = 0xFF;
             b[at(customers, 9)] = 0xFF;
         }},
        {"a first block without its start mark", [&](auto& b) { b[customers * 512 + 511] = 0; }},
        {"the last class damaged, after the others were converted",
         [&](auto& b) { b[at(orders, 38 + 10 + 9)] = 0x7F; }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Each damage gets a fresh copy of the good bytes, so that the cases do not add up.
        std::vector<uint8_t> bytes = good.bytes;
        damage.apply(bytes);
        writeFile(bytes);
        // Taken after the damage, since a refused library has to stay as it was found.
        const std::string before = fileBytes();
        LibraryFile library(client);
        EXPECT_NE(library.open(path.native(), {}, {}), DataFileError::None);
        EXPECT_FALSE(library.isOpen());
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files, as
        // EXPECT_EQ would.
        EXPECT_TRUE(fileBytes() == before);
        EXPECT_EQ(filesInFolder(), 1U);
    }
}

TEST_F(OlderLibraries, AKillDuringTheConversionLeavesTheOldFileOrTheNewLibrary) {
    test::older::Library big = sample(true, 5);
    // The 300 extra classes lengthen the conversion, so that a kill has a chance of landing in the
    // middle of it.
    for (int n = 0; n < 300; ++n) {
        test::older::Class cls{.kind = 1, .name = "Class" + std::to_string(n), .fileClassNumber = 0};
        cls.fields = {{"Field", "", 21, 0, 30, true, 0}};
        big.classes.push_back(cls);
    }
    const std::vector<uint8_t> bytes = test::older::write(big).bytes;
    const std::string old(bytes.begin(), bytes.end());
    // Where a kill lands depends on the machine. The delays spread the attempts from the start of
    // the conversion towards its end, and the checks accept both outcomes, so the test does not
    // rely on the timing.
    for (const int delayMs : {1, 10, 40, 120}) {
        writeFile(bytes);
        test::ForkedProcess converter([&] {
            // The child sets up a server and a connection of its own and does not use the
            // fixture's client, which belongs to the parent process.
            DataFileServer childServer;
            LibraryFile library(childServer.connect());
            return library.open(path.native(), {}, {}) == DataFileError::None ? 0 : 1;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        converter.kill();
        // The old file, byte for byte, is one of the two allowed outcomes and needs no further
        // check. With any other content the file has to pass as a finished library below.
        if (fileBytes() == old) continue;
        LibraryFile library(client);
        // With noConversion the open cannot repair or redo anything: the file has to be in the
        // current format already. A mixture of old and new bytes would show here or in the search
        // below.
        ASSERT_EQ(library.open(path.native(), {}, {.noConversion = true}), DataFileError::None) << delayMs;
        // The class added last to the older library, so finding it speaks against a library that
        // was cut short.
        EXPECT_TRUE(library.findClass("Class299", {.includeAll = true})) << delayMs;
    }
}

}  // namespace
}  // namespace pardo
