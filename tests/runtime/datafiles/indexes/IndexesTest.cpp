/*
 * Exercises indexes from single lookups to complete rebuilds, by adding records through a Session
 * and reading them back in the order of a column. Some tests change an index's header first, to
 * get small pages or uneven splits from few keys; this has to happen between beginChange and the
 * first insertion. The later tests clear, remove or damage something and then check what the
 * rebuild restores, what it reports and which flags it leaves set.
 */
#include <numeric>
#include <random>
#include <set>

#include "runtime/datafiles/file/DirectoryRecords.h"
#include "runtime/datafiles/maintenance/MaintenanceReport.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::Field;
using Entry = MaintenanceReportEntry;
using Indexes = DataFileTest;
using enum DataFileError;
using enum FindOperation;

// The given conditions must hold together for one and the same entry, not for several entries
// between them.
auto reportHas(const auto&... fields) {
    return testing::Contains(testing::AllOf(fields...));
}

std::vector<int32_t> oneTo(int count) {
    std::vector<int32_t> ids(count);
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
}

TEST_F(Indexes, FindAtOrAfterAKeyAndTheLastEqual) {
    Session session(path);
    int32_t id = 0;
    for (const char* name : {"d", "B", "b", "f", "b"}) ASSERT_EQ(session.add({++id, name}), None);
    session.commit();
    // Upper and lower case compare equal, so the order is B (2), b (3), b (5), d (1), f (4).
    // KeyFound stands for an equal key, None for the next greater one: "c" is missing and gives
    // "d", record 1. Beyond "f" there is nothing, and the buffer is left empty.
    const std::tuple<FindOperation, const char*, DataFileError, int32_t> cases[] = {
        {AtOrAfter, "b", KeyFound, 2},     {LastEqual, "b", KeyFound, 5},    {AtOrAfter, "c", None, 1},
        {LastEqual, "c", None, 1},         {LastEqual, "a", None, 2},        {LastEqual, "f", KeyFound, 4},
        {AtOrAfter, "g", EndOfRecords, 0}, {LastEqual, "g", EndOfRecords, 0}};
    for (const auto& [how, name, result, found] : cases) {
        // Clears the id of the previous case too, which could otherwise pass for the one found.
        session.buffer->clearRecord();
        session.buffer->setCell(kName, Value::ofText(name));
        EXPECT_EQ(session.indexOn(kName).find(session.context, how, *session.buffer), result) << name;
        EXPECT_EQ(session.buffer->getCellInt(kId), found) << name;
    }
    EXPECT_EQ(findByIndexNumber(session.context, First, *session.buffer, 99), NoSuchIndex);
    EXPECT_EQ(session.indexOn(kId).name(session.context), "ById");
}

TEST_F(Indexes, AWalkGoesOnFromTheStoredKeyOfItsRecord) {
    Session session(path);
    session.fill(9);
    FileIndex& index = session.indexOn(kId);
    const auto next = [&](const FindOptions& options = {}) {
        require(index.find(session.context, Next, *session.buffer, options));
        return session.buffer->sequenceNumber();
    };
    ASSERT_TRUE(session.findId(2));
    // Neither another buffer's search in the same index nor an unsaved change to the cell may move
    // this walk: from 2 it goes on to 3, not to 9.
    ASSERT_EQ(index.find(session.context, Last, *session.buffer->duplicate()), None);
    session.buffer->setCellInt(kId, 8);
    EXPECT_EQ(next(), 3);
    ASSERT_EQ(session.customers->deleteRecord(session.context, *session.buffer), None);
    // The buffer keeps its place although its record has just been deleted.
    EXPECT_EQ(next(), 4);

    // The key is a byte 1 followed by the id with its highest byte first, so key[4] is the lowest
    // byte of the id. From 4 the walk passes over 5 and 6 and stops at 7, without loading the
    // record.
    EXPECT_EQ(next({.positionOnly = true, .accept = [](Bytes key) { return key[4] > 6; }}), 7);
    Value part;
    EXPECT_TRUE(index.keyPartValue(session.buffer->address(), 1, part));
    EXPECT_EQ(part.getInt(), 7);
    EXPECT_FALSE(session.buffer->isLoaded());
    // A key given in the options takes the place of the buffer's own position. These five bytes
    // are just the start of the nine-byte key, for id 1.
    const uint8_t one[] = {1, 0, 0, 0, 1};
    EXPECT_EQ(next({.key = one}), 1);
}

TEST_F(Indexes, ARootSplitsInPlace) {
    // An entry is a 4-byte number and a 4-byte address, so 63 fit into the 504 bytes of a page and
    // the 64th forces the split. A count of 0 divides the entries in halves of 32; 61 leaves 60 in
    // the lower page.
    const std::pair<uint16_t, size_t> cases[] = {{0, 32}, {61, 60}};
    for (const auto& [splitCount, lowerEntries] : cases) {
        Session session(folder / std::to_string(splitCount));
        FileIndex& index = *session.customers->sequenceIndex();
        const BlockAddress root = index.header().root;
        ASSERT_TRUE(session.customers->beginChange(session.context));
        index.changeHeader().splitCount = splitCount;
        session.fill(64);
        // The root keeps its address, so what refers to it stays valid; its entries move into two
        // new pages, which makes three in all.
        EXPECT_EQ(index.header().root, root);
        EXPECT_EQ(index.header().pageCount, 3);
        const BlockRef rootPage = index.readPage(root);
        ASSERT_EQ(index.view(rootPage).count(), 2U);
        EXPECT_EQ(index.view(index.readPage(index.view(rootPage).address(0))).count(), lowerEntries);
    }
}

/// Pages of three entries give deep trees, with every kind of split and fold, from a few keys.
TEST_F(Indexes, BothPageFormsMatchASetUnderRandomChanges) {
    for (const bool compact : {false, true}) {
        Session session(folder / std::to_string(compact));
        FileIndex& index = *session.customers->sequenceIndex();
        ASSERT_TRUE(session.customers->beginChange(session.context));
        // Comes before the changes to the header, so that no page laid out under the old values
        // remains.
        index.dropPages(session.context);
        index.changeHeader().compact = compact;
        index.changeHeader().entriesPerPage = 3;

        std::mt19937 random(7);
        std::set<int32_t> model;
        for (int step = 0; step < 6000; ++step) {
            // The range of 300 numbers drifts upwards, from 0 to 299 at the start to 299 to 598 at
            // the end, so pages empty at one side while others fill. The fixed seed makes a
            // failing step repeatable.
            const auto number = static_cast<int32_t>(random() % 300 + step / 20);
            std::array<uint8_t, 4> key{};
            storeBig<int32_t>(key, 0, number);
            const BlockAddress record{1, 1, static_cast<uint32_t>(number)};
            // Steps 0 to 999 insert what is missing and delete what is there; steps 1000 to 1999
            // only delete, and so also try numbers that do not exist. The two phases then
            // alternate.
            const bool deleting = model.contains(number) || step / 1000 % 2 == 1;
            ASSERT_EQ(deleting ? index.deleteKey(session.context, key.data(), record)
                               : index.insertKey(session.context, key.data(), record),
                      deleting && !model.contains(number) ? RecordNotFound : None)
                << step;
            deleting ? void(model.erase(number)) : void(model.insert(number));
        }
        std::vector<int32_t> walked;
        IndexCursor cursor(index);
        for (auto result = cursor.last(); result == None; result = cursor.step(Direction::Backward))
            walked.push_back(cursor.sequenceNumber());
        EXPECT_EQ(walked, std::vector(model.rbegin(), model.rend()));
    }
}

TEST_F(Indexes, ClearedIndexesAreLeftAloneUntilTheyAreRebuilt) {
    Session session(path);
    session.fill(300);
    const uint32_t slot = session.customers->number();
    ASSERT_EQ(session.file().clearIndexes(session.context, slot), None);
    ASSERT_EQ(session.add({301}), None);
    session.commit();
    // The new record does not enter the cleared index either, which would otherwise show 301
    // alone. The index by record number is spared and still leads to all records.
    EXPECT_THAT(session.idsBy(kId), ElementsAre());
    EXPECT_EQ(session.idsBy(kSequenceNumberColumn), oneTo(301));

    ASSERT_EQ(session.file().rebuildDamagedIndexes(session.context, slot), None);
    EXPECT_EQ(session.idsBy(kId), oneTo(301));
    EXPECT_EQ(session.file().rebuildIndexes(session.context, 77), NoSuchClass);
    EXPECT_EQ(session.file().convertOlderLayout(session.context, slot), Declined);

    FileIndex& removed = session.indexOn(kName);
    ASSERT_TRUE(session.customers->beginChange(session.context));
    ASSERT_EQ(removed.remove(session.context), None);
    session.commit();
    // Makes the class load its indexes again. The reference taken above is still used afterwards,
    // so the object of a removed index has to stay alive and answer with NoSuchIndex.
    session.customers->invalidate();
    EXPECT_EQ(session.idsBy(kId).size(), 301U);
    EXPECT_EQ(session.customers->indexes().size(), 2U);
    EXPECT_EQ(removed.find(session.context, First, *session.buffer), NoSuchIndex);
}

TEST_F(Indexes, RebuildingRenumbersRecordsThatShareANumber) {
    Session session(path);
    session.fill(9);
    Customer{10}.writeTo(*session.buffer);
    // Forces the number 7, which one of the nine records already has. The rebuild gives one of the
    // two the next free number, 10, and reports both numbers.
    ASSERT_EQ(session.customers->addRecord(session.context, *session.buffer, Wait::Yes, 7), None);
    session.commit();

    ASSERT_EQ(session.customers->rebuildAllIndexes(session.context, {.renumber = true, .recreate = true}), None);
    EXPECT_THAT(maintenanceReport().entries(), reportHas(Field(&Entry::number, 7), Field(&Entry::secondNumber, 10)));
    // Which of the two records keeps number 7 is left open, so the order is not compared.
    EXPECT_THAT(session.idsBy(kSequenceNumberColumn), testing::UnorderedElementsAreArray(oneTo(10)));
    EXPECT_EQ(session.idsBy(kId), oneTo(10));
}

TEST_F(Indexes, RebuildingReportsUnreadableRecordsAndKeepsTheFlags) {
    Session session(path);
    session.fill(5);
    ASSERT_TRUE(session.findId(3));
    const BlockAddress broken = session.buffer->address();
    ASSERT_TRUE(session.customers->beginChange(session.context));
    const BlockRef block = session.customers->blocks().readRecordBlock(broken);
    session.customers->blocks().view(block).piece(broken.slot).setHead(PieceTag::Record, true, false);
    // The block was changed in place, so it has to be marked for the commit to write it.
    session.file().markDirty(block);
    session.commit();
    EXPECT_THAT(session.idsBy(kId), ElementsAre(1, 2, 4, 5));

    EXPECT_EQ(session.customers->rebuildAllIndexes(session.context), Declined);
    EXPECT_THAT(maintenanceReport().entries(),
                reportHas(Field(&Entry::type, Finding::RecordDamaged), Field(&Entry::address, broken)));
    // Record 3 is still unreadable after the rebuild, so the damage flags must stay set, while the
    // other four records can still be found.
    EXPECT_TRUE(session.customers->descriptor().recordsDamaged);
    EXPECT_TRUE(session.indexOn(kId).header().pageFault);
    EXPECT_THAT(session.idsBy(kId), ElementsAre(1, 2, 4, 5));
}

}  // namespace
}  // namespace pardo
