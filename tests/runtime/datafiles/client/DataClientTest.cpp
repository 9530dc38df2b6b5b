/*
 * Checks how a data client links class definitions from a library, classes stored in data files
 * and the record buffers of contexts. The fixture is itself the library service: it answers
 * requests for definitions with copies of one list, which tests alter to make library and file
 * disagree. Records are reached through goTo, and buffers are often compared by address, because
 * keeping, copying or handing on the same buffer is what is being tested. Tests with a second
 * session use the same file to bring about locks and refusals.
 */
#include "runtime/datafiles/maintenance/Redefinition.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace test;
using enum DataFileError;

/// A library whose classes all have the customers' fields, with "Customers" and "Suppliers" in the session's file.
class Client : public DataFileTest, public ClassLibraries {
protected:
    static constexpr int32_t kCustomers = 5;
    static constexpr int32_t kSuppliers = 6;

    // Records 1 to 3 are stored before the classes are attached, so the customers class already
    // exists in the file while the suppliers class does not.
    Client() {
        session.fill(3);
        attach(client, session.handle);
    }

    // Gives a new copy at each request, so a change to `definitions` reaches a client only when it
    // asks again. The library pointer is ignored.
    std::unique_ptr<DefinitionList> classDefinitionsFromLibrary(Library*, ClassCode) override {
        return std::make_unique<DefinitionList>(definitions);
    }

    // Gives both groups a name and a data file in the client passed in. Tests with a second
    // session call it again, as each client has its own classes.
    void attach(DataClient& to, DataFileHandle* handle) {
        for (const auto& [group, name] : {std::pair(kCustomers, "Customers"), std::pair(kSuppliers, "Suppliers")}) {
            require(to.setClassName(scope, group, name));
            to.setClassDataFile(scope, group, handle);
        }
    }

    ItemRef field(int32_t group = kCustomers) const { return {scope, group, kName}; }

    // Works in two steps: the copy request makes sure that the context has its own buffer, so that
    // a parent's is not moved, and the load request then reads the record set as pending. The
    // buffer returned is the one to use.
    RecordBuffer& goTo(RecordContext& in, int32_t number, int32_t group = kCustomers) {
        RecordBuffer& buffer = *in.recordBuffer(field(group), {.copy = true});
        buffer.setPendingRecord(number);
        return *in.recordBuffer(field(group), {.load = true});
    }

    DefinitionList definitions = customerDefinitions();
    // Installed before the session is built and removed after it is gone, since members are
    // destroyed in reverse order. `definitions` stands above it for the same reason.
    Service<ClassLibraries>::Scope installed{*this};
    // The fixture's own address serves as the library's identity; classDefinitionsFromLibrary
    // never looks at it.
    ItemScope scope{reinterpret_cast<Library*>(this)};
    Session session{path, {.shared = true}};
    DataClient& client = session.client;
    RecordContext& context = session.context;
};

TEST_F(Client, GroupCodesLeadToTheirClasses) {
    ClassDescriptor* system = client.findClass(scope, 100);
    // The system class is the same object with or without a scope, and under 100 as well as 117.
    EXPECT_EQ(client.findClass({}, 117), system);
    EXPECT_EQ(client.findClass(scope, 126), nullptr);
    EXPECT_EQ(client.findClass({}, 125), nullptr);
    EXPECT_EQ(client.findClass(scope, 7), nullptr);
    EXPECT_EQ(client.findClass({scope.library, 100, 0}, 127)->scope(), methodInstanceScope());
    EXPECT_EQ(context.recordBuffer(field(125))->home().kind, ClassKind::MemoryOnly);
    // The class was named "Suppliers", so the search by name ignores case.
    EXPECT_EQ(client.findClassByName("SUPPLIERS")->code(), kSuppliers);

    const std::tuple<int, const char*, DataType> fields[] = {
        {60, "#60", DataType::Number},          {68, "#S5", DataType::Character}, {113, "#PI", DataType::Number},
        {125, "#ERRTEXT", DataType::Character}, {231, "#L1", DataType::List},     {240, "#???", DataType::Character}};
    for (const auto& [number, name, type] : fields) {
        EXPECT_EQ(system->definitions()->getName(number).view(), name);
        EXPECT_EQ(system->definitions()->getType(number).type, type) << name;
    }
    EXPECT_EQ(client.classDefinitions(scope, item_group::kConstants)->getName(430).view(), "Black");

    client.removeScope(scope.library);
    int classes = 0;
    for (ClassDescriptor* cursor = nullptr; client.nextClassOfScope(scope, cursor);) ++classes;
    EXPECT_EQ(classes, 2);
}

TEST_F(Client, AClassIsCreatedInItsDataFileOnFirstUse) {
    // -1 means that the context has no buffer for the class yet; after the first request there is
    // one, but it holds no record and the number is 0.
    EXPECT_EQ(context.bufferRecordNumber(field(kSuppliers)), -1);
    ASSERT_NE(context.recordBuffer(field(kSuppliers)), nullptr);
    EXPECT_EQ(context.bufferRecordNumber(field(kSuppliers)), 0);
    EXPECT_EQ(context.classSlotInDataFile(field(kSuppliers), *session.handle), 514U);
    const FileClass& created = *session.file().findClassByNumber(context, 514);
    EXPECT_EQ(created.indexes().size(), 3U);
    // The link works both ways: the stored class leads back to the descriptor that caused its
    // creation.
    EXPECT_EQ(client.findClassDescriptor(created), client.findClass(scope, kSuppliers));
}

TEST_F(Client, StoredTypesPrevailOverThoseOfTheLibrary) {
    // The library now disagrees with the file in three ways: another type for the id, a greater
    // length for the name and no notes field. The stored integer type and the notes column stay,
    // while the new length of 50 is taken over.
    definitions.setType(kId, {DataType::Character, 0, 10});
    definitions.setType(kName, {DataType::Character, 0, 50});
    definitions.deleteDefinition(kNotes);
    RecordBuffer& buffer = goTo(context, 2);
    EXPECT_EQ(buffer.storedColumnType(kId).type, DataType::Integer);
    EXPECT_EQ(buffer.columnMaxLength(kName), 50);
    EXPECT_EQ(buffer.columnCount(), kNotes);
    // The length is that of the value, "customer 2", not the 50 the column allows.
    EXPECT_EQ(context.fieldDataLength(field()), 10U);
}

TEST_F(Client, AChildUsesItsParentsBufferUntilItCopiesIt) {
    RecordContext& parent = client.createContext();
    RecordContext& child = client.createContext(&parent);
    RecordContext& heir = client.createContext(&parent);
    RecordBuffer& original = goTo(parent, 2);
    // Without a buffer of its own the child is given the parent's, not a copy. Asking also makes
    // the child current, although `heir` was created later.
    EXPECT_EQ(child.recordBuffer(field()), &original);
    EXPECT_EQ(RecordContext::current(), &child);
    EXPECT_EQ(Customer::of(*child.recordBuffer(field(), {.copy = true})).name, "customer 2");
    // The child has its own copy by now, so moving it to record 3 leaves the parent on record 2.
    EXPECT_EQ(goTo(child, 3).getCellInt(kId), 3);
    EXPECT_EQ(original.getCellInt(kId), 2);

    // The parent is made current so that destroying it has to choose another context. Its buffer
    // passes to `heir`, which has none of its own; `child` made a copy, and the fixture's context
    // gets nothing.
    parent.makeCurrent();
    client.destroyContext(parent);
    EXPECT_EQ(RecordContext::current(), &context);
    EXPECT_EQ(heir.ownRecordBuffer(field()), &original);
    EXPECT_EQ(context.ownRecordBuffer(field()), nullptr);
}

TEST_F(Client, FieldValuesSurviveChangesOfKindFileAndDefinitions) {
    ClassDescriptor& descriptor = *client.findClass(scope, kCustomers);
    // This reference is kept through the whole test: the buffer must remain the same object while
    // its class loses its file, changes type and gets a file again.
    RecordBuffer& buffer = goTo(context, 2);
    buffer.setCell(kNotes, Value::ofBinary(asBytes(std::string(900, 'n'))));
    ASSERT_EQ(session.customers->updateRecord(context, buffer), None);
    session.commit();
    const Customer values{2, "customer 2", 0, std::string(900, 'n')};

    // Without its file the class lives in memory only, and the buffer keeps the values it had.
    client.closeDataFile(*session.handle);
    EXPECT_EQ(context.classKind(descriptor), ClassKind::MemoryOnly);
    EXPECT_EQ(Customer::of(buffer), values);
    EXPECT_TRUE(session.buffer->home().stale);

    definitions.setType(kId, {DataType::Character, 0, 5});
    // Makes the client ask for the definitions again. The buffer stays and its value is converted,
    // the integer 2 becoming the text "2".
    client.dropClassData(scope, kCustomers);
    ASSERT_EQ(context.recordBuffer(field()), &buffer);
    EXPECT_EQ(asText(buffer.cellBytes(kId)), "2");

    DataFileHandle* reopened = nullptr;
    ASSERT_EQ(client.openDataFile(reopened, path.native()), None);
    client.switchScopeDataFile(scope.library, {.to = reopened});
    EXPECT_EQ(context.classKind(descriptor), ClassKind::ReadWrite);
    EXPECT_EQ(Customer::of(buffer), values);
    // The values outlive the change of file, but the buffer no longer stands for a record in it.
    EXPECT_FALSE(buffer.holdsRecord());

    EXPECT_EQ(context.setClassKind(descriptor, ClassKind::MemoryOnly), None);
    EXPECT_EQ(buffer.fileClass(), nullptr);
    EXPECT_EQ(context.setClassKind(descriptor, ClassKind::ReadOnly), None);
    EXPECT_NE(buffer.fileClass(), nullptr);
    // This time the class has a file, and the buffer goes with the class data; the drop further
    // up, made while the class was in memory only, kept it.
    client.dropClassData(scope, kCustomers);
    EXPECT_EQ(context.ownRecordBuffer(field()), nullptr);
}

TEST_F(Client, AnOpenDataFileFollowsNewDefinitionsOrKeepsItsOwn) {
    // Reads the type from the file at each call, so it shows what is stored and not what the
    // client remembers.
    const auto storedIdType = [&] {
        const std::unique_ptr<DefinitionList> stored =
            classStoredDefinitions(context, session.file(), session.customers->number());
        return stored ? stored->getType(kId).type : DataType::Untyped;
    };
    ASSERT_EQ(storedIdType(), DataType::Integer);
    definitions.setType(kId, {DataType::Character, 0, 5});

    // A reader cannot change the file: it stays as it was, records and all.
    Session reader{path, {.shared = true, .readOnly = true}};
    attach(reader.client, reader.handle);
    EXPECT_EQ(reader.client.followClassDefinitions(scope, kCustomers), ReadOnly);
    EXPECT_EQ(storedIdType(), DataType::Integer);
    EXPECT_EQ(goTo(context, 2).storedColumnType(kId).type, DataType::Integer);

    EXPECT_EQ(client.followClassDefinitions(scope, kCustomers), None);
    EXPECT_EQ(storedIdType(), DataType::Character);
    // Fetched again after the change: the record written as integer 2 now reads as text "2".
    RecordBuffer& converted = goTo(context, 2);
    EXPECT_EQ(converted.storedColumnType(kId).type, DataType::Character);
    EXPECT_EQ(asText(converted.cellBytes(kId)), "2");

    // A field added to the end is stored with the definitions, and records take a value for it.
    constexpr int kAdded = kNotes + 1;
    definitions.setName(kAdded, "Region");
    definitions.setType(kAdded, {DataType::Character, 0, 10});
    EXPECT_EQ(client.followClassDefinitions(scope, kCustomers), None);
    RecordBuffer& widened = goTo(context, 3);
    widened.setCell(kAdded, Value::ofText("north"));
    ASSERT_EQ(session.customers->updateRecord(context, widened), None);
    session.commit();
    // Going to the record again loads it from the file, which shows that the added field was
    // stored.
    EXPECT_EQ(asText(goTo(context, 3).cellBytes(kAdded)), "north");
    EXPECT_EQ(classStoredDefinitions(context, session.file(), session.customers->number())->getName(kAdded).view(),
              "Region");

    // A class of another file's scope, and a group that is no file class, are left alone.
    EXPECT_EQ(client.followClassDefinitions(scope, 7), None);
    EXPECT_EQ(client.followClassDefinitions(scope, 100), None);
}

TEST_F(Client, APrepareLocksAllCurrentRecordsOrNone) {
    // Adds a supplier so that this context has a current record in two classes, both of which a
    // prepare must lock.
    RecordBuffer& supplier = *context.recordBuffer(field(kSuppliers));
    ASSERT_EQ(supplier.fileClass()->addRecord(context, supplier), None);
    session.commit();
    RecordBuffer& customer = goTo(context, 1);

    Session other(path, {.shared = true});
    attach(other.client, other.handle);
    RecordBuffer& othersCustomer = goTo(other.context, 1);
    goTo(other.context, 1, kSuppliers);
    // One of the two records is now taken. The prepare must fail as a whole and give back the
    // customer if it had locked it already.
    ASSERT_EQ(other.context.lockCurrentRecord(field(kSuppliers), Wait::No), None);
    EXPECT_EQ(context.beginPrepare(Wait::No), Locked);
    EXPECT_FALSE(context.isPrepareInForce() || customer.isLocked());

    ASSERT_EQ(other.context.beginPrepare(Wait::No), None);
    othersCustomer.setCellInt(kBalance, 70);
    ASSERT_EQ(other.customers->saveIfChanged(other.context, othersCustomer), None);
    // Prepare::Keep ends the operation with its changes stored but holds on to the locks, so the
    // next attempt still fails until the full commit.
    ASSERT_EQ(other.context.endOperation(true, Prepare::Keep), None);
    EXPECT_EQ(context.beginPrepare(Wait::No), Locked);
    other.commit();

    ASSERT_EQ(context.beginPrepare(Wait::No), None);
    // The prepare reads the records again as it locks them: this buffer was loaded before the
    // other session stored 70.
    EXPECT_EQ(customer.getCellInt(kBalance), 70);
    // While the prepare is in force, a record moved to is locked too. Record 1 is let go, so the
    // other session can lock it.
    EXPECT_TRUE(goTo(context, 2).isLocked());
    EXPECT_EQ(other.context.lockCurrentRecord(field(), Wait::No), None);
    // A class that becomes read-only gives up its lock at once; the supplier's lasts until all
    // operations end.
    EXPECT_EQ(context.setClassKind(*client.findClass(scope, kCustomers), ClassKind::ReadOnly), None);
    EXPECT_FALSE(customer.isLocked());
    client.endAllOperations();
    EXPECT_FALSE(supplier.isLocked());
}

TEST(Operations, KeepTheirFirstErrorUnlessOneIsForced) {
    Operation operation;
    // Pending gives way to DiskFull, which then holds against both Locked and None. An operation
    // with an error does not begin.
    for (const DataFileError error : {Pending, DiskFull, Locked, None}) operation.setError(error);
    EXPECT_EQ(operation.beginOperation(), DiskFull);
    EXPECT_FALSE(operation.isActive());
    operation.setError(Pending, true);
    operation.setError(Locked, true);
    // Ending reports the forced error and clears it, so the operation can be used again.
    EXPECT_EQ(operation.endOperation(true), Locked);
    EXPECT_EQ(operation.error(), None);
}

}  // namespace
}  // namespace pardo
