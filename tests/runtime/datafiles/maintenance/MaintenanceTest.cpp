/*
 * Exercises the operations that reshape an existing data file: adding and removing segments,
 * renaming and deleting classes, and changing a class's definitions with its records and indexes.
 * Each test starts from a session with 50 customers and ends with a check of the whole file, so
 * damage shows even where a test does not look for it. Definition changes are analysed first,
 * which yields a level of work, and are then carried out at that level or at one the test names.
 */
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/maintenance/ClassDeletion.h"
#include "runtime/datafiles/maintenance/FileCheck.h"
#include "runtime/datafiles/maintenance/Redefinition.h"
#include "runtime/datafiles/maintenance/SegmentMaintenance.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace test;
using testing::ElementsAre;
using enum DataFileError;

class Maintenance : public DataFileTest {
protected:
    Maintenance() { session.fill(50); }
    // Runs after each test on the main file and names this slot, so a test that deletes the class
    // has to leave another under the same number.
    void TearDown() override { EXPECT_EQ(check(context, file, {.slots = {slot}}), None); }

    // Creates a class with the customers' fields plus a connection to Customers. The connection is
    // given by name, and resolving it ties it to the class, which must exist by then.
    FileClass& addOrders() {
        DefinitionList orders = customerDefinitions();
        orders.addConnectionName("Customers");
        FileClass& fileClass = *file.createClass(context, "Orders", orders, NameCase::Ignore);
        EXPECT_TRUE(fileClass.resolveConnections(context, NameCase::Ignore));
        return fileClass;
    }

    // Works out what the change would take without carrying it out.
    ChangeAnalysis analyse(const DefinitionList& definitions) {
        ChangeAnalysis analysis;
        require(analyseDefinitionChange(context, file, slot, {definitions}, analysis));
        return analysis;
    }

    void change(const DefinitionList& definitions, ChangeLevel level = ChangeLevel::AsNeeded) {
        require(changeDefinitions(context, file, slot, {definitions}, level));
    }

    // The members below refer into the session, so it has to be declared before them.
    Session session{path};
    Operation& context = session.context;
    DataFile& file = session.file();
    uint32_t slot = session.customers->number();
    DefinitionList fields = customerDefinitions();
};

TEST_F(Maintenance, SegmentsAreAddedGrownAndRemoved) {
    const StorageSizes before = storageSizes(context, file);
    EXPECT_EQ(before.overhead, 3);
    writeFile(folder / "Sales.df2", "somebody's data");
    // A file that happens to bear the next segment's name is neither taken over nor overwritten.
    EXPECT_EQ(addSegment(context, file, 20), FileExists);
    EXPECT_EQ(readFile(folder / "Sales.df2"), "somebody's data");
    remove(folder / "Sales.df2");

    while (canAddSegment(file)) require(addSegment(context, file, 20));
    EXPECT_EQ(addSegment(context, file, 20), TooManySegments);
    // The ending has room for one digit, so segment 10 gets 0.
    EXPECT_EQ(segmentFileName(file, 10, false), "Sales.df0");
    // Fourteen segments fit beside the first, and all their blocks count as free.
    EXPECT_EQ(storageSizes(context, file).free, before.free + 14 * 20);

    // The size is passed in and out. A request below the current size does not shrink the segment;
    // it succeeds and returns the actual size, 600.
    uint32_t size = 600;
    EXPECT_EQ(extendSegment(context, file, 2, size), None);
    EXPECT_EQ(file_size(folder / "Sales.df2"), 600 * kBlockSize);
    size = 10;
    EXPECT_EQ(extendSegment(context, file, 2, size), None);
    EXPECT_EQ(size, 600);
    EXPECT_EQ(extendSegment(context, file, 16, size), NoSuchSegment);

    // Too large for the first segment's free space, so part of the record lands in segment 2,
    // which can then no longer be removed.
    require(session.add({99, "spills over", 0, std::string(100000, 'x')}));
    session.commit();
    // Only the last segment can go, and that is 15 here. The loop below therefore removes them
    // from the end, down to the one that holds data.
    EXPECT_EQ(removeLastSegment(context, file, 14), SegmentInUse);
    while (segmentCount(file) > 2) require(removeLastSegment(context, file, segmentCount(file)));
    EXPECT_EQ(removeLastSegment(context, file, 2), SegmentInUse);
    EXPECT_FALSE(exists(folder / "Sales.df3"));
}

TEST_F(Maintenance, SlotsAreListedDescribedAndRenamed) {
    FileClass& orders = addOrders();
    std::vector<std::string> descriptions;
    for (const FileIndex* index : orders.indexes())
        descriptions.push_back(indexDescription(context, file, index->number()));
    EXPECT_THAT(descriptions, ElementsAre("(Sequence number)", "(Connection to Customers)", "(Id)", "(Name)"));

    EXPECT_EQ(renameSlot(context, file, orders.number(), "Bookings"), None);
    EXPECT_EQ(renameSlot(context, file, 77, "Nobody"), ClassRecordMissing);
    EXPECT_EQ(setSlotLockTable(context, file, slot, true), None);
    // The open class object sees the new name at once, and the lookup by name ignores case.
    EXPECT_EQ(orders.name(), "Bookings");
    EXPECT_EQ(findSlotByName(context, file, "bookings"), orders.number());
    EXPECT_EQ(findSlotByName(context, file, "Orders"), 0);

    const SlotUsageTable usage = slotUsage(context, file).value();
    const StorageSizes sizes = storageSizes(context, file);
    // Adds up the overhead and the blocks of each slot, the internal ones included; with the free
    // blocks that must give the total, so no block is lost or counted twice.
    uint32_t used = sizes.overhead;
    std::vector<uint32_t> slots;
    for (uint32_t next = 0; nextSlot(context, file, next);
         used += slotInfo(context, file, usage, next).value().blocks) {
        // Slots up to this number belong to the file itself. Their blocks count, but they are not
        // listed as classes.
        if (next > index_directory::kClassNumber) slots.push_back(next);
    }
    EXPECT_THAT(slots, ElementsAre(orders.number(), slot));
    EXPECT_EQ(used + sizes.free, sizes.total);
    const SlotInfo info = slotInfo(context, file, usage, slot).value();
    EXPECT_EQ(std::tuple(info.name, info.fieldCount, info.recordCount, info.usesLockedRecordList),
              std::tuple("Customers", 4, 50, true));
}

TEST_F(Maintenance, DeletingClassesGivesTheirBlocksBack) {
    const uint32_t orders = addOrders().number();
    SlotConnection obstacle;
    // The session's record buffer still uses the class. Once it is released below, the connection
    // from Orders is the next obstacle, and the check reports both ends of it.
    EXPECT_EQ(deleteSlots(context, file, std::array{slot}), ClassInUse);
    // The file's own directory class is refused as well.
    EXPECT_EQ(deleteSlots(context, file, std::array{slot_directory::kClassNumber}), ClassInUse);
    session.buffer.reset();
    EXPECT_EQ(checkSlotsDeletable(context, file, std::array{slot}, obstacle), ClassIsConnected);
    EXPECT_EQ(std::pair(obstacle.parent, obstacle.child), std::pair(slot, orders));

    // Parent and child may go together, as no connection is left dangling then. Number 77 does not
    // exist and is passed over.
    const std::array both{slot, 77U, orders};
    EXPECT_EQ(checkSlotsDeletable(context, file, both, obstacle), None);
    EXPECT_EQ(deleteSlots(context, file, both), None);
    EXPECT_EQ(slotName(context, file, slot), "");
    EXPECT_EQ(file.indexDirectory().descriptor().recordCount, 4);
    EXPECT_EQ(check(context, file, {}), None);
    // Takes the freed number again. A class without fields has a single index, so a count of 1
    // shows that none of the old class's indexes came back with the number.
    file.createClass(context, "Successor", {}, NameCase::Ignore, slot);
    EXPECT_EQ(file.findClassByNumber(context, slot)->indexes().size(), 1);
}

TEST_F(Maintenance, TheLevelOfAChangeDependsOnWhatDiffers) {
    using enum ChangeLevel;
    // Each case holds an edit, the expected level and whether the definitions must be rewritten.
    // None here is the level, which hides the error code of that name. Changed names or index
    // options only rewrite the definitions, while an index or a connection that can be resolved
    // needs index work. A connection to an unknown class changes nothing, and emptying a field's
    // name counts as deleting it.
    const std::tuple<std::function<void(DefinitionList&)>, ChangeLevel, bool> cases[] = {
        {[](auto&) {}, None, false},
        {[](auto& list) { list.setName(kBalance, "Credit"); }, None, true},
        {[](auto& list) { list.setName(5, "Extra"); }, None, true},
        {[](auto& list) { list.setIndexOption(2, 1); }, None, true},
        {[](auto& list) { list.setSingleFieldIndex(3, {.field = kBalance}, 0); }, Indexes, false},
        {[](auto& list) { list.deleteIndex(2); }, Indexes, false},
        {[](auto& list) { list.addConnectionName("Customers"); }, Indexes, false},
        {[](auto& list) { list.addConnectionName("Nobody"); }, None, false},
        {[](auto& list) { list.setType(kBalance, {DataType::Number}); }, Convert, false},
        {[](auto& list) { list.deleteDefinition(kNotes); }, Convert, false},
        {[](auto& list) { list.setName(kNotes, ""); }, Convert, false},
    };
    for (const auto& each : cases) {
        // Starts each case from the stored definitions, so the edits do not add up.
        DefinitionList changed = fields;
        std::get<0>(each)(changed);
        const ChangeAnalysis analysis = analyse(changed);
        EXPECT_EQ(analysis.level, std::get<1>(each)) << &each - cases;
        EXPECT_EQ(analysis.needsRewrite, std::get<2>(each)) << &each - cases;
    }
    EXPECT_EQ(analyse(*classStoredDefinitions(context, file, slot)).level, None);
}

TEST_F(Maintenance, RecordsAndIndexesFollowNewDefinitions) {
    require(session.add({100, "77", -5, std::string(3000, 'n')}));
    session.commit();
    fields.setType(kId, {DataType::Character, 0, 10});
    // The new type would need the records converted, which this level does not do, so the stored
    // type stays Integer.
    change(fields, ChangeLevel::DefinitionsOnly);
    EXPECT_EQ(session.customers->readDefinitions(context)->getType(kId).type, DataType::Integer);

    // The type change is still in the list, so this call converts the ids, builds the index and
    // drops the notes in one go.
    fields.setSingleFieldIndex(3, {.field = kBalance}, 0);
    fields.deleteDefinition(kNotes);
    change(fields);
    EXPECT_EQ(analyse(fields).level, ChangeLevel::None);
    std::vector<int32_t> asText = session.idsBy(kId);
    asText.resize(4);
    // The ids are text now and sort character by character: 100 comes before 11.
    EXPECT_THAT(asText, ElementsAre(1, 10, 100, 11));
    // Its balance of -5 is the lowest, so the new index puts it first.
    EXPECT_EQ(session.idsBy(kBalance).front(), 100);

    // The data of the field that was cut off does not come back with a new one.
    fields.setName(kNotes, "Again");
    change(fields, ChangeLevel::Move);
    ASSERT_TRUE(session.findId(100));
    EXPECT_EQ(Customer::of(*session.buffer), (Customer{100, "77", -5}));
    // The notes of this one record took 3000 bytes, so a smaller total for the class shows that
    // they were really removed.
    EXPECT_LT(session.customers->descriptor().dataBytes, 3000);
}

TEST_F(Maintenance, ANewConnectionDoesNotInheritTheParentsOfAnOldOne) {
    const uint32_t orders = addOrders().number();
    fields.addConnectionName("Orders");
    change(fields);
    // The array counts from 0 while connection columns count from 1, so both refer to the same
    // connection.
    EXPECT_EQ(session.customers->descriptor().connections[0], orders);
    session.findId(7);
    // Gives record 7 a parent in Orders. The next change points the same connection at Customers,
    // where a leftover 42 would be taken for a customer.
    session.buffer->setAttribute(connectionColumn(1), 42);
    require(session.customers->updateRecord(context, *session.buffer));
    session.commit();

    fields.clearConnectionNames();
    fields.addConnectionName("Customers");
    change(fields);
    EXPECT_EQ(session.customers->descriptor().connections[0], slot);
    // Records without a parent are in the connection's index too, so all 50 are found.
    EXPECT_EQ(session.idsBy(connectionColumn(1)).size(), 50);
    session.findId(7);
    EXPECT_EQ(session.buffer->getAttribute(connectionColumn(1)), 0);
}

/// Making pictures portable never loses one: a picture that cannot be converted stays as it was stored.
TEST_F(Maintenance, APictureThatCannotBeMadePortableIsKept) {
    // Stands in for a host that can convert no picture at all.
    struct RefusingHost : DataFileHost {
        bool convertPictureToBitmap(MemHandle& /*picture*/) override { return false; }
    } refusing;
    fields.setType(kNotes, {DataType::Picture, 0, 10000000});
    change(fields);
    const std::string stored = "a picture that no converter takes";
    Value picture;
    picture.setText(DataType::Picture, asBytes(stored));
    ASSERT_TRUE(session.findId(7));
    session.buffer->setCell(kNotes, picture, CellAccess::Direct);
    require(session.customers->updateRecord(context, *session.buffer));
    session.commit();

    // The host has to be installed before the change, which asks it to convert each picture. The
    // definitions equal the stored ones, so the level is named outright.
    const Service<DataFileHost>::Scope installed(refusing);
    require(
        changeDefinitions(context, file, slot, {.definitions = fields, .convertPictures = true}, ChangeLevel::Convert));
    ASSERT_TRUE(session.findId(7));
    // Direct access reads the cell as it was written above, so type and bytes can be compared with
    // the original.
    const Value kept = session.buffer->copyOfCell(kNotes, CellAccess::Direct);
    EXPECT_EQ(kept.type(), DataType::Picture);
    EXPECT_EQ(std::string(asText(kept.bytes())), stored);
}

TEST_F(Maintenance, AReadOnlyFileRefusesEveryChange) {
    // Works on a copy, as the session keeps the original open for writing; class numbers are the
    // same in both.
    copy(path, folder / "Copy.df1");
    Session reader(folder / "Copy.df1", {.readOnly = true});
    EXPECT_EQ(addSegment(reader.context, reader.file(), 10), ReadOnly);
    EXPECT_EQ(deleteSlots(reader.context, reader.file(), std::array{slot}), ReadOnly);
    EXPECT_EQ(changeDefinitions(reader.context, reader.file(), slot, {fields}), ReadOnly);
    // Even the check is refused, so it too needs a file that can be written.
    EXPECT_EQ(check(reader.context, reader.file(), {}), ReadOnly);
}

}  // namespace
}  // namespace pardo
