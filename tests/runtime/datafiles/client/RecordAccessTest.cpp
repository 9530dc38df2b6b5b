/*
 * Drives the record context over an open data file: finding, loading, connecting, storing and
 * deleting records, and moving large binary cells in parts. The base fixture starts with two
 * clients, Ann as record 1 and Cy as record 2, and Cy, added last, is the current one. Field
 * values are set in the record buffers first and reach the data file through a later write, which
 * the tests close with endOperation where they go on to read the result. A second fixture adds
 * another library with a class of the same name, to show which library a connection takes its
 * class from.
 */
#include "tests/runtime/datafiles/support/Shop.h"

namespace pardo {
namespace {

using namespace test;
using enum DataFileError;

class RecordAccess : public ShopTest {
protected:
    RecordAccess() {
        // The gap between the names gives a find a value that falls between two keys, such as Bob,
        // and one behind the last, such as Dee.
        for (const char* name : {"Ann", "Cy"}) addClient(name);
    }

    // Gives KeyFound for an exact match, None when the find stops at the next greater key, and
    // EndOfRecords when there is none. With positionOnly the index is positioned but the record is
    // not loaded.
    DataFileError find(std::string_view name, bool positionOnly = false) {
        const Value sought = Value::ofText(name);
        return context().findByIndex(client(kClientName), Wait::No, &sought, positionOnly);
    }

    // The pointer is not checked, so the current context must have a buffer for the clients.
    RecordBuffer& clients() { return *context().recordBuffer(client()); }

    // Less than the asked length may be delivered near the end of the cell; the reported count
    // must match the size of the handle.
    std::string partOfPhoto(size_t offset, size_t length) {
        MemHandle part;
        size_t delivered = 0;
        require(clients().readLargeCell(kPhoto, offset, length, &part, delivered));
        EXPECT_EQ(delivered, part.size());
        return std::string(part.text());
    }

    // Reads the cell straight from the buffer, as a second view to compare with the transfer in
    // parts.
    std::string photo() { return std::string(asText(clients().cellBytes(kPhoto))); }

    void save() {
        require(context().writeRecord(Write::Update, {}, Wait::No));
        require(context().endOperation(true));
    }
};

TEST_F(RecordAccess, FindsThroughTheIndexOfAField) {
    EXPECT_EQ(find("Bob"), None);
    EXPECT_EQ(textOf(client(kClientName)), "Cy");
    const BlockAddress cy = context().currentRecordId(client());
    EXPECT_EQ(find("Ann"), KeyFound);
    EXPECT_EQ(find("Dee"), EndOfRecords);
    require(context().loadRecordById(client(), cy, Wait::No));
    EXPECT_EQ(context().currentRecordNumber(client()), 2);
    // The scan starts at the last key and goes on until the function accepts one. The name begins
    // at byte 1 of the key, so Cy is passed over and Ann, record 1, is loaded.
    require(context().scanIndex(client(kClientName), FindOperation::Last, Wait::No, false,
                                [](Bytes key) { return key[1] == 'A'; }));
    EXPECT_EQ(context().currentRecordNumber(client()), 1);

    EXPECT_EQ(context().findByIndex(client(kCity), Wait::No), NoSuchIndex);
    EXPECT_EQ(context().findByIndex(variable(kLimit), Wait::No), NotADataFileClass);
    EXPECT_EQ(context().findByIndex({scope, 77, 1}, Wait::No), NoRecordBuffer);
    EXPECT_TRUE(isIndexedFieldLinked(context(), client(kClientName), order()));
    EXPECT_FALSE(isIndexedFieldLinked(context(), order(kAmount), client()));
}

TEST_F(RecordAccess, AVariableIsLookedUpAgainOnceItsBufferHasGone) {
    // Each read keeps where the variable was found; a class or a context that goes takes that place along.
    set(variable(kLimit), 5);
    EXPECT_EQ(intOf(variable(kLimit)), 5);
    dataClient().removeClass(scope, kVariables);
    // The removed buffer took the 5 along; a place kept from the earlier read would still have
    // given it.
    EXPECT_EQ(intOf(variable(kLimit)), 0);
    set(variable(kLimit), 7);

    RecordContext& parent = context();
    RecordContext& child = dataClient().createContext(&parent);
    EXPECT_EQ(intOf(variable(kLimit)), 7);  // the parent's buffer, seen from the child
    set(variable(kLimit), 8);
    dataClient().destroyContext(child);
    // The child was the current context, so another has to be made current before items are read
    // again.
    parent.makeCurrent();
    EXPECT_EQ(intOf(variable(kLimit)), 8);
}

TEST_F(RecordAccess, AValueInTheKeyNeedsNoRecord) {
    ASSERT_EQ(find("Ann", true), KeyFound);
    Value value;
    // Name and record number come from the index position alone, and the record number stays 0
    // until the city, which is not in the key, forces the record to be loaded.
    context().getItemValueForKey(clients().findIndex(kClientName)->number(), client(kClientName), value);
    EXPECT_EQ(value.textPointer(), "Ann");
    context().getItemValueForKey(1, client(kClientNumber), value);
    EXPECT_EQ(value.getInt(), 1);
    EXPECT_EQ(context().currentRecordNumber(client(), true), 0);
    context().getItemValueForKey(1, client(kCity), value);
    EXPECT_EQ(context().currentRecordNumber(client(), true), 1);
}

TEST_F(RecordAccess, TellsWhetherAValueIsTaken) {
    // The second argument leaves the current record out of the search: Cy's own name counts as
    // taken without it and as free with it.
    EXPECT_TRUE(context().indexValueExists(client(kClientName), false));
    EXPECT_FALSE(context().indexValueExists(client(kClientName), true));
    set(client(kClientName), "Ann");
    EXPECT_TRUE(context().indexValueExists(client(kClientName), true));
    set(client(kClientName), "Bob");
    EXPECT_FALSE(context().indexValueExists(client(kClientName), false));
}

TEST_F(RecordAccess, WritingConnectsAndSavesAllChangedRecordsOrNone) {
    set(order(kAmount), 5);
    set(client(kClientName), "Ann");
    // The changed client would take Ann's name, so the whole write fails and the order is not
    // stored either.
    EXPECT_EQ(context().writeRecord(Write::Insert, order(), Wait::No), DuplicateKey);
    EXPECT_EQ(context().recordStatus(order())->recordCount, 0U);
    set(client(kClientName), "Cyril");
    require(context().writeRecord(Write::Insert, order(), Wait::No));
    require(context().endOperation(true));

    context().clearRecord(client());
    EXPECT_TRUE(context().currentRecordId(client()).isNull());
    // The client was cleared, so its name can only come back through the connection that the
    // insert stored in the order.
    require(context().loadConnectedRecords(order(), Wait::No));
    EXPECT_EQ(textOf(client(kClientName)), "Cyril");

    int32_t parent = 0;
    // The class number serves as both position and result: 0 starts the walk, and the next call
    // goes on from the class just given.
    EXPECT_TRUE(context().nextConnectedClass(order(), parent));
    EXPECT_EQ(parent, kClients);
    EXPECT_FALSE(context().nextConnectedClass(order(), parent));
}

TEST_F(RecordAccess, ARecordCanBeStoredAgainUnderAChosenNumber) {
    context().markAsNewRecord(client());
    EXPECT_FALSE(context().recordStatus(client())->holdsRecord);
    EXPECT_TRUE(context().recordStatus(variable(0))->holdsRecord);
    set(client(kClientName), "Dee");
    // The new record gets the number after the one passed: 1 leads to 2, which Cy has, and 9 leads
    // to 10. Later inserts go on from there, so Eve becomes 11.
    EXPECT_EQ(context().storeRecord(Write::Insert, client(), Wait::No, 1), DuplicateKey);
    require(context().storeRecord(Write::Insert, client(), Wait::No, 9));
    EXPECT_EQ(context().currentRecordNumber(client()), 10);
    EXPECT_EQ(addClient("Eve"), 11);
}

TEST_F(RecordAccess, OnlyAWritableClassInAWritableFileChanges) {
    require(context().setClassKind(*dataClient().findClass(client()), ClassKind::ReadOnly));
    EXPECT_EQ(context().deleteRecord(client(), Wait::No), NotADataFileClass);
    closeDataFile(*handle);
    require(openDataFile(handle, path.native(), {}, {.readOnly = true}));
    // The class has to be attached again because its former data file was closed.
    setFileClassDataFile(scope, kClients, handle);
    EXPECT_EQ(find("Ann"), KeyFound);
    EXPECT_TRUE(isFileClassReadOnly(client()));
    EXPECT_EQ(context().deleteRecord(client(), Wait::No), ReadOnly);
}

TEST_F(RecordAccess, ReloadingKeepsTheFields) {
    const BlockAddress cy = context().currentRecordId(client());
    find("Ann");
    set(client(kClientName), "Dee");
    // The buffer now stands for Cy's record but keeps the name Dee typed over Ann's, so saving
    // renames record 2.
    ASSERT_TRUE(clients().reloadRecord(context(), cy, Wait::No));
    save();
    EXPECT_EQ(find("Dee"), KeyFound);
    EXPECT_EQ(context().currentRecordNumber(client()), 2);
}

TEST_F(RecordAccess, BinaryCellsAreTransferredInParts) {
    std::string model;
    // Applies the same change to a plain string. Growing it fills a gap with zero bytes, which is
    // what the cell must hold there too.
    const auto write = [&](size_t offset, const std::string& part) {
        require(clients().writeLargeCell(context(), kPhoto, offset, asBytes(part)));
        model.resize(std::max(model.size(), offset + part.size()));
        model.replace(offset, part.size(), part);
    };
    const auto expectModel = [&] {
        size_t length = 0;
        require(clients().largeCellLength(kPhoto, length));
        EXPECT_EQ(length, model.size());
        for (size_t offset = 0; offset < model.size(); offset += 700)
            EXPECT_EQ(partOfPhoto(offset, 700), model.substr(offset, 700));
        // A length of 0 asks for everything from the offset to the end, and a read that starts at
        // the end delivers nothing.
        EXPECT_EQ(partOfPhoto(3, 0), model.substr(3));
        EXPECT_EQ(partOfPhoto(model.size(), 5), "");
    };
    write(4, "inside the record");
    expectModel();
    write(10, std::string(3000, 'x'));
    save();
    expectModel();

    EXPECT_EQ(photo(), model);
    write(2990, std::string(600, 'y'));
    write(5000, "behind a gap");
    EXPECT_EQ(photo(), model);
    // There was no save() after the last two writes; leaving the record and coming back shows that
    // they are in the data file all the same.
    find("Ann");
    find("Cy");
    expectModel();

    size_t delivered = 0;
    // Without a handle the part replaces the cell in the buffer, so bytes 4 to 9 are all that is
    // left there.
    require(clients().readLargeCell(kPhoto, 4, 6, nullptr, delivered));
    EXPECT_EQ(photo(), "inside");
    set(client(kCity), "Oslo");
    save();
    // Saving the city did not store the shortened photo: the full cell is back in the buffer.
    EXPECT_EQ(photo(), model);
    EXPECT_EQ(context().recordBuffer(variable(0))->readLargeCell(1, 0, 0, nullptr, delivered), NoPartialTransfer);
}

/// A second open library has a file class "Clients" of its own, with other fields, made after the shop's.
class TwoLibraries : public ShopTest {
protected:
    TwoLibraries() { require(dataClient().setClassName(otherScope, kClients, "Clients")); }

    // Gives the other library's class a single field, so the field count alone tells which library
    // a class was made from.
    std::unique_ptr<DefinitionList> classDefinitionsFromLibrary(Library* library, ClassCode code) override {
        if (library != otherScope.library) return ShopTest::classDefinitionsFromLibrary(library, code);
        return std::make_unique<DefinitionList>(namedDefinitions({{"Label", {DataType::Character, 0, 4}}}));
    }

    /// Inserts an order, which connects it to the clients, and gives the fields that the data file's class of
    /// clients was made with; none when it has no such class.
    int storedClientFields() {
        set(order(kAmount), 1);
        require(context().writeRecord(Write::Insert, order(), Wait::No));
        require(context().endOperation(true));
        FileClass* clients = handle->dataFile().findClassByName(context(), "Clients", NameCase::Ignore);
        return clients ? clients->readDefinitions(context())->count() : 0;
    }

    int m_otherLibrary = 0;
    // The address serves only to tell this library from the shop's. No Library object is behind
    // it, so it must not be read through.
    ItemScope otherScope{reinterpret_cast<Library*>(&m_otherLibrary)};
};

TEST_F(TwoLibraries, AConnectedClassIsMadeFromItsOwnLibrary) {
    // kPhoto is the number of the clients' last field and so equals their count; the other
    // library's class would give 1.
    EXPECT_EQ(storedClientFields(), kPhoto);
}

TEST_F(TwoLibraries, AConnectionToANameThatOnlyAnotherLibraryHasStaysOpen) {
    // From here only the other library has a class of that name, and the insert must not fall back
    // on it.
    dataClient().removeClass(scope, kClients);
    EXPECT_EQ(storedClientFields(), 0);
}

}  // namespace
}  // namespace pardo
