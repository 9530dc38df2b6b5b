/*
 * Takes the records of a file class through adding, finding, changing, deleting, failing and
 * reopening, against a file on disk. Most tests open a Session on `path` and work through its one
 * record buffer, which add, findId and the class's own methods fill in turn, so what a check sees
 * depends on the call before it. Changes are kept by commit(), while endOperation takes back the
 * changes of an operation that carries an error. Some tests go beneath the records, to piece
 * chains and the slot directory, and call beginChange themselves before they write there.
 */
#include <functional>

#include "runtime/datafiles/file/DirectoryRecords.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace test;
using testing::ElementsAre;
using Records = DataFileTest;
using enum DataFileError;

// The term at / 251 breaks the period of 256 that at * 7 has in a byte. With seed 1, byte 0 is 1
// and byte 256 is 2, so data that ends up 256 bytes from its place does not compare equal.
std::vector<uint8_t> pattern(size_t length, uint8_t seed = 1) {
    std::vector<uint8_t> bytes(length);
    for (size_t at = 0; at < length; ++at) bytes[at] = static_cast<uint8_t>(at * 7 + at / 251 + seed);
    return bytes;
}

// Follows the chain from piece to piece until the next address is null. The sizes are those of the
// stored pieces, overhead included, so they add up to more than the data written.
std::vector<size_t> pieceSizes(FileClass& fileClass, BlockAddress address) {
    std::vector<size_t> sizes;
    while (!address.isNull()) {
        const BlockRef block = fileClass.blocks().readRecordBlock(address);
        const Piece piece = fileClass.blocks().view(block).piece(address.slot);
        sizes.push_back(piece.size());
        address = piece.next(AddressLayout::Current);
    }
    return sizes;
}

TEST_F(Records, AreFoundAgainAfterReopening) {
    const Customer smith{7, "Smith", 120, std::string(300, 'n')};
    {
        // This session ends with the scope, so the checks below can only be met from what the
        // commit put into the file.
        Session session(path);
        ASSERT_EQ(session.add({9, "Jones"}), None);
        ASSERT_EQ(session.add(smith), None);
        session.commit();
    }
    Session session(path, {.readOnly = true});
    ASSERT_TRUE(session.findId(7));
    EXPECT_EQ(Customer::of(*session.buffer), smith);
    // Sequence numbers follow the order of adding, not the ids: Jones was added first, so Smith
    // has 2.
    EXPECT_EQ(session.buffer->sequenceNumber(), 2);
    EXPECT_TRUE(session.buffer->externalReference(kNotes));
    EXPECT_EQ(session.customers->descriptor().recordCount, 2U);
    EXPECT_EQ(session.add({1}), ReadOnly);
}

/// After each commit the class's record in the slot directory holds the descriptor in memory, written over what it
/// held before, whether the commit changed its counts, its longest record or nothing at all. A flag stored otherwise
/// than it would be written is written anew with the next save, as every flag is.
TEST_F(Records, TheSlotDirectoryHoldsTheDescriptorAfterEachCommit) {
    Session session(path);
    FileClass& customers = *session.customers;
    // Reads the directory through a SlotRecord of its own rather than asking the class, so the
    // descriptor in memory can't stand in for the stored one. The bytes are copied because the
    // record ends with the call.
    const auto storedBytes = [&] {
        SlotRecord record(session.file());
        EXPECT_TRUE(record.read(session.context, customers.directoryAddress(), customers.number()));
        const Bytes bytes = record.cellBytes(slot_directory::kDescriptor);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    const auto change = [&] { ASSERT_TRUE(customers.beginChange(session.context)); };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"an insert",
         [&] {
             require(session.add({1, "one"}));
         }},
        {"a longer record",
         [&] {
             require(session.add({2, "two", 5, std::string(120, 'n')}));
         }},
        {"a shorter record",
         [&] {
             require(session.add({3, "three"}));
         }},
        {"a delete",
         [&] {
             ASSERT_TRUE(session.findId(2));
             require(customers.deleteRecord(session.context, *session.buffer));
         }},
        {"a count set by hand",
         [&] {
             change();
             customers.changeDescriptor().lastSequenceNumber = 40;
         }},
        {"no change at all",
         [&] {
             change();
             customers.markChanged();
         }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        // Has to be read ahead of the step: encode takes these bytes as the ones to write over,
        // and after the commit they would already be the new ones.
        const std::vector<uint8_t> before = storedBytes();
        step();
        session.commit();
        const SlotDescriptor::Stored expected = customers.descriptor().encode(session.file().layout(), before);
        EXPECT_TRUE(std::ranges::equal(storedBytes(), expected));
    }

    // The flag that says how records of an older layout are kept, which nothing reads without such records.
    constexpr size_t kSlotlessFlag = 25;
    {
        change();
        SlotRecord record(session.file());
        ASSERT_TRUE(record.read(session.context, customers.directoryAddress(), customers.number()));
        std::vector<uint8_t> bytes = storedBytes();
        // Any value but 0 and 1 would do here: 2 must be read as true, and must come back as 1
        // once the descriptor has been saved again.
        bytes[kSlotlessFlag] = 2;
        record.setCell(slot_directory::kDescriptor, Value::ofBinary(bytes));
        ASSERT_TRUE(record.write(session.context));
        session.commit();
        // Makes the class take its descriptor from the file again. Otherwise the flag in memory
        // would still be the one from before the 2 was stored.
        customers.invalidate();
    }
    change();
    // Nothing in the descriptor differs, so it has to be marked for the commit to write it.
    customers.markChanged();
    session.commit();
    EXPECT_TRUE(customers.descriptor().olderLayoutIsSlotless);
    EXPECT_EQ(storedBytes()[kSlotlessFlag], 1);
}

/// Inserts, updates and deletes read and write the directories through buffers that no item names: the places of
/// items that methods keep stand through them, as nothing they could name has moved.
TEST_F(Records, ChangesLeaveThePlacesOfItemsStanding) {
    Session session(path);
    session.fill(3);
    // Taken after the fill, so that it covers just the insert, the update and the delete below,
    // with their lookups and commits.
    const uint64_t count = item_places::changeCount();
    ASSERT_EQ(session.add({4, "four"}), None);
    session.commit();
    ASSERT_TRUE(session.findId(2));
    Customer{2, "renamed"}.writeTo(*session.buffer);
    ASSERT_EQ(session.customers->saveIfChanged(session.context, *session.buffer), None);
    session.commit();
    ASSERT_TRUE(session.findId(3));
    ASSERT_EQ(session.customers->deleteRecord(session.context, *session.buffer), None);
    session.commit();
    EXPECT_EQ(item_places::changeCount(), count);
}

TEST_F(Records, AreCutIntoPiecesOfTheStatedSizes) {
    // A single piece has 1 byte of overhead and each further piece adds 5: 493 gives 494, 494
    // gives 494 + 6 = 500 = 492 + 8, and 981 gives 981 + 11 = 992 = 492 + 492 + 8. A piece that
    // has a successor takes 492 bytes, the last one up to 494. The length 1 would need 2 bytes but
    // gets 5, the smallest size here.
    const std::pair<size_t, std::vector<size_t>> cases[] = {
        {1, {5}}, {493, {494}}, {494, {492, 8}}, {980, {492, 494}}, {981, {492, 492, 8}}};
    Session session(path);
    // The chains are written directly, without addRecord, so the change has to be begun by hand.
    ASSERT_TRUE(session.customers->beginChange(session.context));
    for (const auto& [length, sizes] : cases) {
        Chain chain;
        ASSERT_EQ(session.customers->chains().writeChain(session.context, chain, pattern(length)), None);
        EXPECT_EQ(pieceSizes(*session.customers, chain.address), sizes) << length;
    }
}

TEST_F(Records, KeepTheirAddressWhenTheyOutgrowTheirBlock) {
    Session session(path);
    // The other records fill the block around record 2, so that its 255 further bytes find no room
    // there.
    session.fill(100);
    ASSERT_TRUE(session.findId(2));
    const BlockAddress address = session.buffer->address();
    const Customer grown{2, "grown", 0, std::string(255, 'x')};
    grown.writeTo(*session.buffer);
    ASSERT_EQ(session.customers->saveIfChanged(session.context, *session.buffer), None);
    session.commit();

    ASSERT_TRUE(session.findId(2));
    // The first piece stays where the record was and leads to a second one elsewhere. Whatever
    // refers to the record by its address therefore remains valid.
    EXPECT_EQ(session.buffer->address(), address);
    EXPECT_EQ(Customer::of(*session.buffer), grown);
    EXPECT_EQ(pieceSizes(*session.customers, address).size(), 2U);
}

TEST_F(Records, ValidationRefusesDuplicatesAndMissingValues) {
    Session session(path);
    session.fill(3);
    EXPECT_EQ(session.add({2, "again"}), DuplicateKey);

    ASSERT_TRUE(session.findId(2));
    const auto validate = [&] { return session.customers->validateRecord(session.context, *session.buffer, false); };
    session.buffer->setCellInt(kBalance, 5);
    // The record's own id 2 is in the index already, but does not count as a duplicate of itself.
    EXPECT_EQ(validate(), None);
    session.buffer->setCellInt(kId, 3);
    EXPECT_EQ(validate(), DuplicateKey);
    // Id 4 is free, so the duplicate of the step before can't hide the error expected for the
    // empty field.
    session.buffer->setCellInt(kId, 4);
    session.buffer->cellValue(kBalance, true)->setNull(DataType::Integer, 0);
    EXPECT_EQ(validate(), MandatoryFieldEmpty);
}

TEST_F(Records, AFailedOperationLeavesNoTraceHoweverSmallTheCache) {
    Session session(path);
    session.fill(20);
    const std::string before = readFile(path);
    const uint32_t freeBlocks = session.file().header().freeBlocks;

    // None of these 300 records is committed, and together with the new class they make up one
    // operation that the error below undoes as a whole.
    for (int32_t id = 100; id < 400; ++id) ASSERT_EQ(session.add({id, "lost"}), None);
    ASSERT_NE(session.file().createClass(session.context, "Lost", customerDefinitions(), NameCase::Exact), nullptr);
    session.context.setError(UserBreak);
    EXPECT_EQ(session.context.endOperation(true), UserBreak);

    // Only the length the file had before is compared, as the file may have grown meanwhile.
    // Comparing inside EXPECT_TRUE keeps the contents of both files out of the failure message.
    EXPECT_TRUE(readFile(path).substr(0, before.size()) == before);
    EXPECT_EQ(session.file().header().freeBlocks, freeBlocks);
    EXPECT_LE(session.server.cache().blockCount(), Session::kTinyCache / kBlockSize);
    EXPECT_EQ(session.file().findClassByName(session.context, "Lost", NameCase::Exact), nullptr);
    EXPECT_FALSE(session.buffer->holdsRecord());
    EXPECT_EQ(session.idsBy(kId).size(), 20U);
    EXPECT_EQ(session.add({100}), None);
    // The sequence numbers of the lost records are given out again: 20 records remained, so this
    // one gets 21 and not 321.
    EXPECT_EQ(session.buffer->sequenceNumber(), 21);
}

TEST_F(Records, ACopyGetsLargeValuesOfItsOwn) {
    Session session(path);
    const std::string notes(2000, 'a');
    ASSERT_EQ(session.add({1, "original", 0, notes}), None);
    // The buffer still holds record 1 with its notes. Adding it under another id makes a second
    // record from the same contents.
    session.buffer->setCellInt(kId, 2);
    ASSERT_EQ(session.customers->addRecord(session.context, *session.buffer), None);

    ASSERT_TRUE(session.findId(1));
    ASSERT_EQ(session.customers->deleteRecord(session.context, *session.buffer), None);
    // The buffer keeps its contents after the delete, the large value included, though the record
    // itself can't be deleted twice.
    EXPECT_EQ(Customer::of(*session.buffer).notes, notes);
    EXPECT_EQ(session.customers->deleteRecord(session.context, *session.buffer), RecordNotFound);
    ASSERT_TRUE(session.findId(2));
    // If both records shared one stored value, the delete of record 1 would have taken these notes
    // along.
    EXPECT_EQ(Customer::of(*session.buffer).notes, notes);
}

TEST_F(Records, AnOutdatedBufferNeverTouchesTheRecordThatTookItsPlace) {
    Session session(path);
    // Stays in place throughout, so that the block is not given up when the record next to it is
    // deleted.
    ASSERT_EQ(session.add({0, "keeps the block"}), None);
    ASSERT_EQ(session.add({1, "first", 0, std::string(300, '1')}), None);
    const auto outdated = session.buffer->duplicate();
    ASSERT_EQ(session.customers->deleteRecord(session.context, *session.buffer), None);
    const Customer second{2, "second", 0, std::string(300, '2')};
    ASSERT_EQ(session.add(second), None);
    session.commit();
    // The test proves nothing unless the second record really lies where the outdated buffer still
    // points.
    ASSERT_EQ(session.buffer->address(), outdated->address());

    // The notes have to be fetched through the record, which is another one by now. An error is
    // raised rather than handing out the second record's notes.
    EXPECT_THROW(outdated->cellBytes(kNotes), FatalError);
    outdated->setCellInt(kBalance, 9);
    EXPECT_EQ(session.customers->updateRecord(session.context, *outdated), RecordGone);
    // The context has kept the error of the failed update, so ending the operation reports it once
    // more. The second record was committed before and is not affected.
    EXPECT_EQ(session.context.endOperation(true), RecordGone);
    ASSERT_TRUE(session.findId(2));
    EXPECT_EQ(Customer::of(*session.buffer), second);
}

TEST_F(Records, LargeValuesAreReadAndWrittenInParts) {
    struct Write {
        size_t offset;
        size_t length;
        bool truncate;
    };
    // The lengths after each write are 2100, 2100, 2101, 3500, 975, 976, 488 and 5000. The first
    // and the fourth write start beyond the end and leave a gap, the fifth only cuts the value
    // off, and the sixth appends right at the cut.
    const Write writes[] = {{100, 2000, false}, {480, 20, false}, {2100, 1, false}, {3000, 500, false},
                            {975, 0, true},     {975, 1, false},  {486, 2, true},   {0, 5000, true}};
    Session session(path);
    ASSERT_TRUE(session.customers->beginChange(session.context));
    PieceChains& chains = session.customers->chains();
    BlockAddress value;
    // One position serves all writes and reads of the loop, so a place remembered from before a
    // write or a cut must not lead a later call astray.
    LargeValuePosition position;
    std::vector<uint8_t> model;
    for (const auto& [offset, length, truncate] : writes) {
        const std::vector<uint8_t> part = pattern(length, static_cast<uint8_t>(offset));
        ASSERT_EQ(chains.writeLargeValue(session.context, value, offset, part, truncate, position), None);
        // A truncating write ends the value at its own end, any other write can only lengthen it.
        // Bytes that resize adds are 0, so gaps in the stored value must read as 0 too.
        model.resize(truncate ? offset + length : std::max(model.size(), offset + length));
        std::ranges::copy(part, model.begin() + static_cast<ptrdiff_t>(offset));

        size_t stored = 0;
        ASSERT_EQ(chains.largeValueLength(session.context, value, stored), None);
        std::vector<uint8_t> read;
        // Each read appends to what was read before. The bound lets exactly one read start at or
        // past the end: with 3500 bytes the read at 3300 yields 200 and the one at 3600 must add
        // nothing.
        for (size_t from = 0; from < stored + 300; from += 300) {
            ASSERT_EQ(chains.readLargeValue(session.context, value, from, 300, read, position), None);
        }
        ASSERT_EQ(read, model) << offset;
        // The class holds no other data, so its count of bytes must equal the length of this one
        // value, also after it was cut.
        EXPECT_EQ(session.customers->descriptor().dataBytes, stored);
    }
}

TEST_F(Records, APendingRecordIsReadOnFirstUse) {
    Session session(path);
    session.fill(5);
    session.buffer->setPendingRecord(4);
    EXPECT_FALSE(session.buffer->isLoaded());
    EXPECT_EQ(Customer::of(*session.buffer).name, "customer 4");

    // There is no such record among the five. The first use finds that out and leaves the buffer
    // empty instead of with the fields of customer 4.
    session.buffer->setPendingRecord(99);
    EXPECT_EQ(Customer::of(*session.buffer), Customer());
    EXPECT_FALSE(session.buffer->holdsRecord());
}

TEST_F(Records, ConnectionsAreResolvedByName) {
    Session session(path);
    DefinitionList orders = customerDefinitions();
    // The three names cover a class that exists, spelled in another case, the new class itself,
    // and one that doesn't exist yet.
    for (const char* name : {"customers", "Orders", "Regions"}) orders.addConnectionName(name);
    FileClass& fileClass = *session.file().createClass(session.context, "Orders", orders, NameCase::Ignore);
    EXPECT_NE(fileClass.indexOnColumn(connectionColumn(3)), nullptr);

    ASSERT_TRUE(fileClass.resolveConnections(session.context, NameCase::Ignore));
    EXPECT_EQ(fileClass.connectedClass(session.context, 1), session.customers);
    // The connection of the class to itself is stored as resolved, as the list below shows, yet no
    // connected class is returned for it.
    EXPECT_EQ(fileClass.connectedClass(session.context, 2), nullptr);
    EXPECT_THAT(std::span(fileClass.descriptor().connections).first(4),
                ElementsAre(513, 514, SlotDescriptor::kUnresolvedConnection, 0));

    const DefinitionList regions = customerDefinitions();
    // With a function that supplies definitions, a class that is still missing is created, so the
    // connection left open above is now resolved.
    ASSERT_TRUE(fileClass.resolveConnections(session.context, NameCase::Ignore, [&](auto) { return &regions; }));
    EXPECT_EQ(fileClass.connectedClass(session.context, 3)->name(), "Regions");
}

}  // namespace
}  // namespace pardo
