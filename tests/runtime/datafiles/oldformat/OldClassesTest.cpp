/*
 * Builds a class in an older layout from raw bytes inside a current file, then reads, changes,
 * checks, rebuilds, converts and deletes it. The test parameter picks the layout: true for
 * slotless blocks, false for records of fixed length. SetUp writes records, two index pages and a
 * description block that leads to them, and last a directory record that makes the class known by
 * number. The tests reach it through old(), and a second fixture adds libraries that supply its
 * field names.
 */
#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/datafiles/maintenance/ClassDeletion.h"
#include "runtime/datafiles/maintenance/FileCheck.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace test;
using testing::ElementsAre;
using enum DataFileError;

// The class number. It is also written into the blocks of the class and is part of its index
// numbers.
constexpr uint8_t kSlot = 3;
constexpr int kText = 2;
constexpr AddressLayout kLayout = AddressLayout::Current;

/// Puts a class of an older file, byte by byte, into a current one. Its records are a sequence number and a text.
class OldClasses : public DataFileTest, public testing::WithParamInterface<bool> {
protected:
    // The description block comes first because the other parts are entered in it. Its address
    // goes into the directory record at the end, when everything it leads to is in place.
    void SetUp() override {
        require(runInOperation(context, [this](Operation& operation) {
            const BlockRef block = file.allocateBlock(operation);
            description = block.address();
            (*block)[510] = kSlot;
            (*block)[511] = 255;
            // Both writers return the three record addresses in order of sequence number, which is
            // how writeIndex looks them up.
            const auto records = GetParam() ? writeSlotless(operation, *block) : writeFixed(operation, *block);
            // Index 1 follows the numbers. Index 2 follows the texts, and "one", "three", "two"
            // are records 1, 3, 2. The two layouts keep the index addresses at different offsets.
            packAddress(kLayout, writeIndex(operation, 1, {1, 2, 3}, records), *block, GetParam() ? 52 : 30);
            packAddress(kLayout, writeIndex(operation, 2, {1, 3, 2}, records), *block, GetParam() ? 60 : 34);

            std::array<uint8_t, 4> packed{};
            packAddress(kLayout, description, packed);
            SlotRecord record(file);
            record.setCell(slot_directory::kName, Value::ofText("OLD"));
            record.setCell(slot_directory::kOldData, Value::ofBinary(packed));
            return record.add(operation, kSlot) ? None : Pending;
        }));
    }

    /// Images of 200 bytes, so that the third lies in two blocks.
    std::vector<BlockAddress> writeFixed(Operation& operation, Block& block) {
        // A block holds 506 bytes of records, followed by the address of the next block. The
        // images start at 0, 200 and 400, so the third has 106 bytes in the first block and 94 in
        // the second.
        std::vector<uint8_t> area(2 * 506);
        for (int number = 1; number <= 3; ++number) {
            // Byte 0 of an image stays zero; the number takes bytes 1 to 4 and the text starts at
            // 5.
            storeBig<int32_t>(area, (number - 1) * 200 + 1, number);
            copyBytes(asBytes(kTexts[number - 1]), MutableBytes(area).subspan((number - 1) * 200 + 5));
        }
        const BlockRef first = file.allocateBlock(operation);
        const BlockRef second = file.allocateBlock(operation);
        std::copy_n(area.begin(), 506, first->begin());
        std::copy_n(area.begin() + 506, 506, second->begin());
        (*first)[511] = (*second)[511] = kSlot;
        packAddress(kLayout, second.address(), *first, 506);

        block[3] = 2;    // fields
        block[5] = 200;  // record length
        block[9] = block[17] = 3;
        packAddress(kLayout, first.address(), block, 18);
        // Where the records end: 600 bytes less the 506 of the first block leave 94.
        packAddress(kLayout, second.address().withSlot(94), block, 22);
        block[157] = block[87] = 5;  // the text's offset, also as the field of key 2
        block[110] = 4;              // that key's length
        block[394] = 4;              // a sequence field and a text
        // In this layout the slot of an address is a byte offset into the block, not a count of
        // records.
        return {first.address(), first.address().withSlot(200), first.address().withSlot(400)};
    }

    /// Pieces of 14 bytes: length, head, kind, sequence number, and a text of up to 6 characters behind its length.
    std::vector<BlockAddress> writeSlotless(Operation& operation, Block& block) {
        const BlockRef pieces = file.allocateBlock(operation);
        for (int number = 1; number <= 3; ++number) {
            // The pieces start at 2, 16 and 30, behind the two bytes at the head of the block.
            const MutableBytes piece = MutableBytes(*pieces).subspan(2 + (number - 1) * 14, 14);
            // 14 bytes are entered as 7, so this length counts in twos.
            piece[0] = 7;
            piece[1] = 0xC0 | kSlot;
            piece[2] = 9;
            storeBig<int32_t>(piece, 3, number);
            // copyBytes returns how much it copied, and that becomes the length byte in front of
            // the text: 5 for "three".
            piece[7] = static_cast<uint8_t>(copyBytes(asBytes(kTexts[number - 1]), piece.subspan(8)));
        }
        (*pieces)[0] = 22;
        (*pieces)[1] = 3;
        (*pieces)[510] = 128;
        // The file header counts these blocks, so one made by hand must be added. The tests expect
        // the count to be back at 0 after a conversion or a deletion.
        ++file.changeHeader().slotlessBlocks;

        const std::pair<size_t, uint8_t> bytes[] = {
            {1, 1},  {2, 9},     {3, 2},     {4, 2},     {11, 5},
            {19, 5}, {23, 3},    {31, 3},    {35, 36},    // counts and lengths
            {56, 2}, {57, 8},                             // key 2
            {64, 4}, {67, 4},    {69, 1},                 // the sequence field
            {72, 8}, {74, 0xFF}, {76, 0xFF}, {77, 0xFF},  // a long text
        };
        for (const auto& [offset, value] : bytes) block[offset] = value;
        // Here the slot is the position of the piece in the block: 0, 1 or 2.
        return {pieces.address(), pieces.address().withSlot(1), pieces.address().withSlot(2)};
    }

    /// Key 1 is the sequence number; key 2 has the first four characters of the text before it.
    BlockAddress writeIndex(Operation& operation, uint8_t key, std::initializer_list<int32_t> order,
                            const std::vector<BlockAddress>& records) {
        const BlockRef page = file.allocateBlock(operation);
        // Entries of key 1 are 8 bytes long, a number and an address. Key 2 puts four characters
        // of the text before them, which makes 12.
        const size_t prefix = key == 1 ? 0 : 4;
        page->fill(0xFF);
        MutableBytes entry = *page;
        for (const int32_t number : order) {
            // Clears the prefix first because a text may be shorter than it: "one" becomes three
            // letters and a zero, while "three" is cut to "thre".
            zeroBytes(entry.first(prefix));
            copyBytes(asBytes(kTexts[number - 1]), entry.first(prefix));
            storeBig<int32_t>(entry, prefix, number);
            packAddress(kLayout, records[number - 1], entry, prefix + 4);
            // The span moves past the finished entry, so each offset in the loop counts from the
            // entry's own start.
            entry = entry.subspan(prefix + 8);
        }
        // Closes the page behind the last entry, at offset 24 for key 1. For key 2 the four bytes
        // before it are still 0xFF from the fill, which sorts them after all the texts.
        storeBig<uint64_t>(entry, prefix, 0xFFFFFFFE00000000);
        (*page)[510] = kSlot;
        (*page)[511] = key;
        return page.address();
    }

    // The session is already open, so the block is changed through the file's own blocks in an
    // operation, with the file locked. Marking it dirty is what gets the change written.
    void damage(BlockAddress address, const std::function<void(Block&)>& edit) {
        require(runInOperation(context, [&](Operation& operation) {
            if (!file.lockFile(operation)) return Pending;
            const BlockRef block = file.readBlock(operation, address);
            edit(*block);
            file.markDirty(block);
            return None;
        }));
    }

    // Looks the class up anew on each call, so a test holds no reference across a conversion. The
    // result is dereferenced unchecked, so the class must be readable.
    FileClass& old() { return *file.findClassByNumber(context, kSlot); }

    // Walks the index of the column from its first entry. Any result but None ends the walk, so an
    // error shows as a list that is too short.
    std::vector<std::string> texts(int column = kSequenceNumberColumn) {
        const auto buffer = RecordBuffer::forFileClass(context, old());
        std::vector<std::string> all;
        for (auto how = FindOperation::First; old().indexOnColumn(column)->find(context, how, *buffer) == None;
             how = FindOperation::Next) {
            // Copied, because the next find refills the buffer.
            all.emplace_back(asText(buffer->cellBytes(kText)));
        }
        return all;
    }

    /// Without a text the record is deleted.
    void change(int32_t number, const std::optional<std::string>& text) {
        // The record is named by its number and not read first; an update sets the text alone.
        // Every change is committed by itself.
        const auto buffer = RecordBuffer::forFileClass(context, old());
        buffer->setPendingRecord(number);
        if (text) buffer->setCell(kText, Value::ofText(*text));
        require(text ? old().updateRecord(context, *buffer) : old().deleteRecord(context, *buffer));
        session.commit();
    }

    static constexpr std::string_view kTexts[] = {"one", "two", "three"};
    // Must stay ahead of `context` and `file`: members are initialized in the order of
    // declaration, and both references are taken from the session.
    Session session{path};
    Operation& context = session.context;
    DataFile& file = session.file();
    BlockAddress description;
};

TEST_P(OldClasses, AreReadChangedAndConverted) {
    ASSERT_THAT(texts(), ElementsAre("one", "two", "three"));
    EXPECT_THAT(texts(kText), ElementsAre("one", "three", "two"));
    // The older description has no field names, so one is made from the class name and the column
    // number.
    EXPECT_EQ(old().readDefinitions(context)->getName(kText), "OLD_2");
    // For class 3 and key 1 this is 3 * 256 + 1 = 769.
    EXPECT_EQ(old().sequenceIndex()->number(), kSlot * 256 + 1);
    EXPECT_EQ(slotUsage(context, file).value()[kSlot], GetParam() ? 1 : 0);
    EXPECT_EQ(check(context, file, {.slots = {kSlot}}), None);

    // Rows that outgrow their places, and shrink again.
    const std::string longText(195, 'x');
    for (const int32_t number : {1, 2, 3}) change(number, longText);
    EXPECT_THAT(texts(), ElementsAre(longText, longText, longText));
    // The changed rows are no longer all in the older layout, so the total exceeds the older part.
    // From here on the class is in a mixed state.
    EXPECT_GT(old().descriptor().dataBytes, old().descriptor().olderLayoutBytes);
    change(1, "short");
    change(2, std::nullopt);
    // Record 2 is deleted, and "short" sorts before the row of x.
    EXPECT_THAT(texts(kText), ElementsAre("short", longText));
    EXPECT_EQ(check(context, file, {.slots = {kSlot}, .repair = true}), None);
    EXPECT_THAT(texts(), ElementsAre("short", longText));

    EXPECT_EQ(file.convertOlderLayout(context, kSlot), None);
    // Once converted, the class has nothing left in the older layout, and a second attempt is
    // declined.
    EXPECT_EQ(file.convertOlderLayout(context, kSlot), Declined);
    EXPECT_THAT(texts(kText), ElementsAre("short", longText));
    EXPECT_EQ(file.header().slotlessBlocks, 0);
    EXPECT_EQ(check(context, file, {.slots = {kSlot}}), None);
}

TEST_P(OldClasses, ARebuildReportsARecordThatItCannotRead) {
    const auto buffer = RecordBuffer::forFileClass(context, old());
    require(old().sequenceIndex()->find(context, FindOperation::First, *buffer));
    // The buffer is on record 1. Its image begins the block in the fixed layout; in the other its
    // piece starts at 2 with the kind as third byte, hence 4.
    damage(buffer->address(), [](Block& block) { block[GetParam() ? 4 : 0] = 77; });  // the kind of its image
    // The rebuild reports the unreadable record, but the conversion still succeeds. After it the
    // other two records remain and record 1 is gone.
    EXPECT_EQ(file.rebuildIndexes(context, kSlot), Declined);
    EXPECT_EQ(file.convertOlderLayout(context, kSlot), None);
    EXPECT_EQ(check(context, file, {.slots = {kSlot}, .repair = true}), None);
    EXPECT_THAT(texts(), ElementsAre("two", "three"));
}

TEST_P(OldClasses, ConvertingKeepsRecordsThatOnlyTheIndexLeadsTo) {
    // Only records of fixed length are found from an address in the description.
    if (!GetParam()) damage(description, [&](Block& block) { packAddress(kLayout, kHeaderAddress, block, 18); });
    EXPECT_EQ(file.convertOlderLayout(context, kSlot), None);
    EXPECT_THAT(texts(), ElementsAre("one", "two", "three"));
}

// Blocks left behind would show in the count of slotless blocks or in the check of the file, which
// names no slot because the class no longer exists.
TEST_P(OldClasses, AreDeletedWithAllTheirBlocks) {
    EXPECT_EQ(deleteSlots(context, file, std::array<uint32_t, 1>{kSlot}), None);
    EXPECT_EQ(file.header().slotlessBlocks, 0);
    EXPECT_EQ(check(context, file, {}), None);
}

TEST_P(OldClasses, ADamagedDescriptionIsRefused) {
    // A chain in a circle, or a block of another kind.
    damage(description, [this](Block& block) {
        // The slotless description gets itself as its next block; the fixed one is marked as a
        // block of locks.
        GetParam() ? packAddress(kLayout, description, block, 506) : setBlockType(block, BlockType::Locks);
    });
    EXPECT_EQ(file.findClassByNumber(context, kSlot), nullptr);
    // Taking the error also clears the way for the check, which must meet the damage itself and
    // refuse to repair it.
    EXPECT_EQ(context.takeError(), ClassRecordMissing);
    EXPECT_EQ(check(context, file, {.repair = true}), ClassRecordMissing);
}

INSTANTIATE_TEST_SUITE_P(Layout, OldClasses, testing::Bool(),
                         [](const auto& slotless) { return slotless.param ? "Slotless" : "FixedLength"; });

/// Two open libraries each have a file class of the old class's name, whose second fields are named apart.
class OldClassOfTwoLibraries : public OldClasses, public ClassLibraries {
protected:
    static constexpr int32_t kGroup = 5;

    // Answers for both libraries with the same two fields; just the name of the second tells which
    // library was asked.
    std::unique_ptr<DefinitionList> classDefinitionsFromLibrary(Library* scope, ClassCode /*code*/) override {
        auto definitions = std::make_unique<DefinitionList>();
        definitions->setType(1, {DataType::Sequence});
        definitions->setType(kText, {DataType::Character, 0, 6});
        definitions->setName(kText, scope == library(0) ? "Text" : "Label");
        return definitions;
    }

    // The addresses of two integers stand for libraries. They serve to tell one from the other and
    // are not read through in this fixture.
    Library* library(size_t number) { return reinterpret_cast<Library*>(&m_libraries.at(number)); }

private:
    std::array<int, 2> m_libraries{};
    // Installs the fixture as the source of definitions for as long as it lives. Declared last, it
    // is removed before the integers that stand for the libraries.
    Service<ClassLibraries>::Scope m_installed{*this};
};

TEST_P(OldClassOfTwoLibraries, TakesTheFieldsOfTheClassWhoseFileItIs) {
    // The other library's class comes first among the client's classes.
    session.context.makeCurrent();
    // Both libraries name a class "OLD", but the data file is set for library 0 alone. The name
    // must therefore be "Text"; "Label" would mean that the class was chosen by name without
    // regard to its file.
    for (size_t number : {0, 1}) require(session.client.setClassName({library(number)}, kGroup, "OLD"));
    session.client.setClassDataFile({library(0)}, kGroup, session.handle);
    EXPECT_EQ(old().readDefinitions(context)->getName(kText), "Text");
}

INSTANTIATE_TEST_SUITE_P(Layout, OldClassOfTwoLibraries, testing::Bool(),
                         [](const auto& slotless) { return slotless.param ? "Slotless" : "FixedLength"; });

}  // namespace
}  // namespace pardo
