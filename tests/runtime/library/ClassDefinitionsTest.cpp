/*
 * Exercises the editing of a class's field definitions: a cursor over the fields, the indexes that
 * follow from field types, connections to other classes, the file's mode and the size estimate.
 * ClassDefinitions works on a class in an open library; select() places the cursor and setName()
 * and setType() then act on the field it stands on. The later tests go through free functions that
 * read definitions straight from the library, register file classes with the data client, or copy
 * and list classes.
 */
#include "runtime/library/definitions/ClassDefinitions.h"

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using Kind = LibraryClassKind;

// Each test gets a library newly created at `path`, with nothing in it but what the test itself
// adds.
class Definitions : public test::DataFileTest {
protected:
    Definitions() { EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None); }

    // A failed creation is reported but does not stop the test, and the number then returned may
    // be 0.
    ClassNumber create(std::string_view name, Kind kind = Kind::File) {
        ClassNumber number = 0;
        EXPECT_EQ(library.createClass(name, kind, number), DataFileError::None);
        return number;
    }

    /// A file class of named character fields.
    ClassNumber fileClass(std::string_view name, int fields) {
        const ClassNumber number = create(name);
        ClassDefinitions definitions(library, number);
        for (int n = 1; n <= fields; ++n) {
            // Selecting one past the end adds a field, so each round makes the field that it then
            // names and types.
            definitions.select(n);
            definitions.setName("field" + std::to_string(n), false);
            definitions.setType({.type = {DataType::Character, 0, 10}});
        }
        definitions.save(true);
        return number;
    }

    // The order of these members matters: the client comes from the server and the library works
    // through the client, so the library has to be destroyed first.
    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library{client};
};

TEST_F(Definitions, SelectingPastTheEndGrowsTheListAndSavingDropsTheUnnamedTail) {
    const ClassNumber number = fileClass("Orders", 10);
    ClassDefinitions definitions(library, number);
    // A number far out of range is refused and leaves no field selected, whereas 12 is accepted
    // and makes the fields 11 and 12.
    EXPECT_FALSE(definitions.select(405));
    EXPECT_EQ(definitions.current(), 0);
    EXPECT_TRUE(definitions.select(12));
    EXPECT_EQ(definitions.count(), 12);
    // Fields 11 and 12 never got a name, so saving cuts the list back to 10.
    definitions.save(true);
    EXPECT_EQ(definitions.count(), 10);
    // The stored name is "field3", so the look-up ignores case.
    EXPECT_TRUE(definitions.selectByName("FIELD3", false));
    EXPECT_EQ(definitions.current(), 3);

    int walked = 0;
    // Field 0 stands before the first one, which lets next() begin with field 1.
    for (definitions.select(0); definitions.next();) ++walked;
    EXPECT_EQ(walked, 10);
    // The walk ended behind the last field, so one step back lands on 10 and not on 9.
    EXPECT_TRUE(definitions.previous());
    EXPECT_EQ(definitions.current(), 10);
}

TEST_F(Definitions, TheIndexedFlagMakesAndRemovesSingleFieldIndexes) {
    ClassDefinitions definitions(library, fileClass("Orders", 2));
    definitions.select(1);
    // The key may be shorter than the field: 20 characters of 30 are indexed, and the length reads
    // back from the index.
    definitions.setType({.type = {DataType::Character, 0, 30}, .indexed = true, .keyLength = 20});
    EXPECT_EQ(definitions.indexCount(), 1);
    const FieldType indexed = definitions.getType();
    EXPECT_TRUE(indexed.indexed);
    EXPECT_EQ(indexed.keyLength, 20);
    // Setting the type again without the flag is what removes the index.
    definitions.setType({.type = {DataType::Character, 0, 30}});
    EXPECT_EQ(definitions.indexOfField(1), 0);

    definitions.select(2);
    definitions.setType({.type = {DataType::Integer}, .indexed = true});
    ASSERT_NE(definitions.indexOfField(2), 0);
    // A sequence counts as indexed by its nature. The index that the integer had goes away, and
    // the type still reads back as indexed, with a key length of 0.
    definitions.setType({.type = {DataType::Sequence}, .indexed = true});
    EXPECT_EQ(definitions.indexOfField(2), 0);
    const FieldType sequence = definitions.getType();
    EXPECT_TRUE(sequence.indexed);
    EXPECT_EQ(sequence.keyLength, 0);
}

TEST_F(Definitions, ConnectionsStopAtTwelveAndAFullerStoredListStaysAsItIs) {
    std::vector<ClassNumber> others;
    for (int n = 0; n < 14; ++n) others.push_back(fileClass("Other" + std::to_string(n), 1));
    const ClassNumber number = fileClass("Orders", 1);
    {
        ClassDefinitions definitions(library, number);
        // Classes 0 to 11 fill the list, so the thirteenth, others[12], is refused and must not
        // show up as connected.
        for (int n = 0; n < 12; ++n) EXPECT_TRUE(definitions.setConnected(others[n], true)) << n;
        EXPECT_FALSE(definitions.setConnected(others[12], true));
        EXPECT_TRUE(definitions.isConnected(others[11]));
        EXPECT_FALSE(definitions.isConnected(others[12]));
        EXPECT_EQ(definitions.definitionsWithConnections().connectionCount(), 12);
        EXPECT_EQ(definitions.definitionsWithConnections().connectionNameAt(1).view(), "Other0");
    }
    {
        // A list of thirteen, as an older library may hold it.
        ClassDataUse data(library, number);
        // The connections are a list in the fifth cell of the properties row. Writing to it
        // directly gets round the limit that setConnected() keeps.
        Value* settings = data.row().cellValue(root_column::kProperties);
        ListValue& connections = settings->getRow().cellValue(5)->getList();
        ASSERT_EQ(connections.appendRow(), ErrorCode::None);
        connections.loadRow(connections.rowCount(), true);
        // Column 1 refers to the connected class by its number, with the library part left empty.
        connections.setCellFromItem(1, ItemRef({}, static_cast<int32_t>(others[13]), 0));
        connections.loadRow(ListValue::kNoRow);
    }
    ClassDefinitions definitions(library, number);
    EXPECT_TRUE(definitions.isConnected(others[13]));
    // With thirteen entries even taking one away is refused, and the list keeps them all.
    EXPECT_FALSE(definitions.setConnected(others[0], false));
    EXPECT_TRUE(definitions.isConnected(others[0]));
}

TEST_F(Definitions, TheSizeEstimateCountsRecordsAndIndexes) {
    ClassDefinitions definitions(library, fileClass("Orders", 1));
    EXPECT_EQ(definitions.expectedRecords(), 1000);
    // The estimate is taken before the field is indexed, as the baseline for the comparison at the
    // end.
    const FileSizeEstimate plain = definitions.estimateFileSize(0);
    EXPECT_EQ(plain.shortestRecord, 6);
    EXPECT_EQ(plain.longestRecord, 20);
    EXPECT_EQ(plain.lower % 1000, 0);
    EXPECT_GT(plain.upper, plain.lower);
    definitions.select(1);
    definitions.setType({.type = {DataType::Character, 0, 10}, .indexed = true});
    EXPECT_GT(definitions.estimateFileSize(0).lower, plain.lower);
}

TEST_F(Definitions, TheModeTakesOnlyAConstantOfItsRange) {
    ClassDefinitions definitions(library, fileClass("Orders", 1));
    definitions.setMode(1);
    // A plain integer 2 is no mode constant, so the call fails and the mode stays at 1. What
    // modeConstant() returns is accepted back.
    EXPECT_FALSE(definitions.setModeConstant(Value::ofInt(2)));
    EXPECT_EQ(definitions.mode(), 1);
    EXPECT_TRUE(definitions.setModeConstant(definitions.modeConstant()));
    // The new mode is visible through the library without a call of save().
    EXPECT_EQ(fileClassMode(library, definitions.classNumber()), ClassKind::ReadOnly);
    EXPECT_EQ(fileClassMode(library, create("Window", Kind::Window)), ClassKind::Unavailable);
}

TEST_F(Definitions, FileClassesReachTheDataClientWithTheirDefinitions) {
    const ClassNumber orders = fileClass("Orders", 3);
    // The client finds file classes by name once they have been registered with it.
    registerFileClasses(library);
    ASSERT_NE(client.findClassByName("Orders"), nullptr);
    const auto definitions = fileClassDefinitions(library, orders);
    ASSERT_NE(definitions, nullptr);
    EXPECT_EQ(definitions->count(), 3);
    EXPECT_EQ(fileClassDefinitions(library, create("Window", Kind::Window)), nullptr);
}

TEST_F(Definitions, CopiesOfClassesTakeDataAndDates) {
    const ClassNumber orders = fileClass("Orders", 4);
    ClassNumber copy = 0;
    ASSERT_EQ(duplicateClass(library, orders, "Orders copy", copy), DataFileError::None);
    EXPECT_EQ(ClassDefinitions(library, copy).count(), 4);
    for (const int field : {class_field::kCreated, class_field::kModified})
        EXPECT_EQ(library.directoryField(copy, field).getDate(), library.directoryField(orders, field).getDate());
    const ClassNumber window = create("Window", Kind::Window);
    // A file class's data does not fit a window class, so the copy is declined.
    EXPECT_EQ(copyClassData({&library, orders}, {&library, window}), DataFileError::Declined);

    // Columns count from 1: the name at column 4 starts at offset 3, and the kind at column 30
    // starts at offset 29.
    const ListingLine line = classListLine(library, orders, {4, 30, 40, 60, 80});
    EXPECT_EQ(line.text.substr(3, 6), "Orders");
    EXPECT_EQ(line.text.substr(29, 4), "File");
    // Nothing here sets a base year, so 1980 is what a new library answers.
    EXPECT_EQ(baseYear(library), 1980);
}

}  // namespace
}  // namespace pardo
