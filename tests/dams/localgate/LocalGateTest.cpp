/*
 * Checks localgate, which answers SQL from the program's own data files, by running statements
 * through a cursor and comparing the fetched rows, the status text and the stored definitions. The
 * fixture makes a small data file with the classes Items and Regions, starts the runtime's data
 * client and connects a session to the file. Most tests add four items and two regions and expect
 * rows worked out by hand. A derived fixture fills the data file and an in-memory SQLite database
 * with the same statements and requires the same rows from both. Where a test opens the data file
 * by a server of its own, it closes the sessions first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sqlite3.h>

#include <random>

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/datafiles/search/SearchSpec.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/names/MethodItemNames.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/sql/SelectText.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlOperations.h"
#include "runtime/sql/SqlServices.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/SqlStatusFunctions.h"
#include "runtime/sql/StatementText.h"
#include "runtime/sql/local/LocalQuery.h"
#include "tests/runtime/datafiles/support/Session.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"
#include "tests/support/Memory.h"
#include "tests/support/NamedVariables.h"

namespace pardo::sql {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

// Tells the runtime where to look for the localgate module that the fixture logs on to.
class LocalGateHost : public SqlHost {
public:
    std::filesystem::path externalsFolder() const override { return test::installedPath("external"); }
};

// Describes one column, both for making a class and for comparing stored definitions. A column may
// be null unless the third value says false.
struct Field {
    const char* name;
    TypeDesc type;
    bool nullable = true;
};

DefinitionList definitionsOf(std::initializer_list<Field> fields) {
    DefinitionList definitions;
    for (const Field& field : fields) {
        // Columns are numbered from 1, so the next number is one above the count, and setting the
        // name there makes the list longer by one.
        const int number = definitions.count() + 1;
        definitions.setName(number, field.name);
        definitions.setType(number, field.type);
        // The count of a column holds flags here: kMustNotBeNull for a column that needs a value,
        // 0 for the others.
        definitions.setCount(number, field.nullable ? 0 : DefinitionList::kMustNotBeNull);
    }
    return definitions;
}

/// A data file of two classes: the items, indexed by their unique id and by their quantity, and the regions. Only
/// the id must have a value.
void makeShop(const std::filesystem::path& path) {
    // The file is made by a server that lives only in this function and is closed at the end, so
    // the runtime's own client later opens a finished file.
    DataFileServer server;
    DataClient& client = server.connect();
    RecordContext& context = client.createContext();
    test::require(server.createDataFile(path.native(), {}));
    DataFileHandle* handle = nullptr;
    test::require(client.openDataFile(handle, path.native(), {}, {}));
    // The order gives the numbers that the indexes and addManyItems use: Id is field 1 and Qty is
    // field 5.
    DefinitionList items = definitionsOf({{"Id", {DataType::Integer}, false},
                                          {"Name", {DataType::Character, 0, 20}},
                                          {"Region", {DataType::Character, 0, 10}},
                                          {"Amount", {DataType::Number, 2}},
                                          {"Qty", {DataType::Integer}}});
    // The index on Id is made with true and refuses duplicates; the one on Qty is made with false,
    // since several items share a quantity.
    items.setSingleFieldIndex(1, {.field = 1}, true);
    items.setSingleFieldIndex(2, {.field = 5}, false);
    handle->dataFile().createClass(context, "Items", items, NameCase::Ignore);
    handle->dataFile().createClass(
        context, "Regions",
        definitionsOf({{"Code", {DataType::Character, 0, 10}}, {"Title", {DataType::Character, 0, 20}}}),
        NameCase::Ignore);
    // createClass leaves its error in the context, so this one check covers both classes.
    test::require(context.error());
    client.closeDataFile(*handle);
}

/// Adds the items 1 to `count` straight into the data file, with quantities 0 to 9 in turn.
void addManyItems(const std::filesystem::path& path, int count) {
    // Records are committed in groups, so that the open operation does not grow with the count.
    constexpr int kCommitEvery = 5'000;
    constexpr int kQuantities = 10;
    DataFileServer server;
    DataClient& client = server.connect();
    RecordContext& context = client.createContext();
    DataFileHandle* handle = nullptr;
    test::require(client.openDataFile(handle, path.native(), {}, {}));
    FileClass* items = handle->dataFile().findClassByName(context, "Items", NameCase::Ignore);
    const auto buffer = RecordBuffer::forFileClass(context, *items);
    for (int id = 1; id <= count; ++id) {
        // The buffer is used again for each record, so it is cleared first; otherwise cells of the
        // record before could remain in it.
        buffer->clearRecord();
        buffer->setCellInt(1, id);
        buffer->setCellInt(5, id % kQuantities);
        test::require(context.resolve(items->addRecord(context, *buffer)));
        if (id % kCommitEvery == 0) test::require(context.endOperation(true));
    }
    // Commits what the last full group left over. For 100003 records the loop commits at 100000,
    // and this call takes the last three.
    test::require(context.endOperation(true));
    client.closeDataFile(*handle);
}

/// A session through localgate on a data file of its own.
class LocalGateTest : public ::testing::Test {
protected:
    // The data file exists and the data client runs by now, because the member that starts them is
    // built before this body. The host name of a localgate session is the path of its data file.
    LocalGateTest() {
        sqlCursors().closeAllSqlSessions();
        EXPECT_EQ(sqlCursors().selectSqlCursor(false, "LOCAL", false), 0);
        EXPECT_EQ(logon("localgate"), 0);
        session().setHostName(file.string());
        EXPECT_EQ(connect(session(), ConnectKeyword::Reconnect), 0) << statusMessage();
    }
    // The sessions must close before the members go, since the last ones destroyed stop the record
    // contexts and remove the folder.
    ~LocalGateTest() override { sqlCursors().closeAllSqlSessions(); }

    SqlCursor& cursor() { return *sqlCursors().selected(); }
    SqlSession& session() { return *cursor().session(); }

    int16_t run(std::string_view statement) {
        // The statement's bound names are the test's variables, whichever record context was current last.
        Service<ItemAccess>::install(&variables);
        // Appending adds to the cursor, so the text and the bind items of the statement before are
        // both cleared. If the appending fails, its status is returned and the statement is not
        // executed.
        cursor().clearStatement();
        cursor().clearBindItems();
        if (const int16_t appended = appendStatement(cursor(), statement, {})) return appended;
        return executeServer(cursor());
    }

    // Writes each value followed by a bar and a null as "<null>". Numbers appear with the decimals
    // of their column, so an Amount of 12 reads "12.00|". Any status but 0 ends the reading.
    std::vector<std::string> rows(std::string_view query) {
        EXPECT_EQ(run(query), 0) << query << ": " << statusMessage();
        std::vector<std::string> all;
        std::vector<Value> row;
        while (fetchServerRow(cursor(), 0, false, row) == 0) {
            std::string line;
            CountedString scratch;
            for (const Value& value : row)
                line += (value.isNull() ? "<null>" : std::string(value.peekText(scratch))) + "|";
            all.push_back(line);
        }
        return all;
    }

    // A failing statement returns only the general status kFailed. The number that tells the
    // failures apart stands in this text, which is why the tests search it.
    std::string statusMessage() {
        DamStatusRecord record{};
        session().request(DAM_OP_STATUS, reinterpret_cast<intptr_t>(&record));
        return record.message;
    }

    // The name and region are put between quotes as they are, so they must contain no quote. A
    // failing ASSERT here leaves this helper and not the test that called it.
    void addItem(int id, std::string_view name, std::string_view region, double amount, int qty) {
        ASSERT_EQ(run(fmt::format("INSERT INTO Items (Id, Name, Region, Amount, Qty) VALUES ({}, '{}', '{}', {}, {})",
                                  id, name, region, amount, qty)),
                  0)
            << statusMessage();
    }

    // The rows are chosen for their edges: two items share the quantity 100, two share the region
    // north, and the washer's region east has no row in Regions, so a join drops it.
    void addShop() {
        addItem(1, "bolt", "north", 2.5, 10);
        addItem(2, "nut", "south", 0.25, 100);
        addItem(3, "gear", "north", 12, 3);
        addItem(4, "washer", "east", 0.1, 100);
        ASSERT_EQ(run("INSERT INTO Regions VALUES ('north', 'The North')"), 0) << statusMessage();
        ASSERT_EQ(run("INSERT INTO Regions VALUES ('south', 'The South')"), 0) << statusMessage();
    }

    /// The shop made, and the runtime's data client started, before anything else; stopped after everything.
    struct Started {
        // The order is needed: the file is made and closed first, and only then are the record
        // contexts started from which dataClient() comes.
        explicit Started(const std::filesystem::path& file) {
            makeShop(file);
            startRecordContexts();
        }
        ~Started() { stopRecordContexts(); }
    };

    test::TempDir folder;
    std::filesystem::path file = folder / "shop.df1";
    // Stands after the path that it uses and before the services that need the data client.
    // Destruction runs backwards, so the record contexts stop only after those services are gone.
    Started started{file};
    LocalGateHost host;
    Service<SqlHost>::Scope hostScope{host};
    SqlServices services;
    // Takes the data client in its initializer, so it cannot be moved above the member that starts
    // the record contexts.
    MethodEngineServices engine{dataClient()};
    test::NamedVariables variables;
    // Names in a statement are resolved through the variables and their values are read there,
    // until a test installs something else for a while.
    Service<ItemNames>::Scope namesScope{variables};
    Service<ItemAccess>::Scope itemsScope{variables};
};

TEST_F(LocalGateTest, QueriesOfTheDialectGiveTheRowsOfTheirModel) {
    addShop();
    struct Case {
        std::string_view query;
        std::vector<std::string> rows;
    };
    // The expected rows follow from the four items. AVG(Qty) is (10 + 100 + 3 + 100) / 4 = 53.25,
    // with three distinct quantities. Aggregates over no record still give one row, with a count
    // of 0 and a null maximum. The query in small letters shows that keywords and names ignore
    // case.
    const Case cases[] = {
        {"SELECT Id, Name FROM Items ORDER BY Id", {"1|bolt|", "2|nut|", "3|gear|", "4|washer|"}},
        {"select * from items where id = 3", {"3|gear|north|12.00|3|"}},
        {"SELECT Name FROM Items WHERE Qty = 100 AND Region <> 'east'", {"nut|"}},
        {"SELECT Name FROM Items WHERE Qty BETWEEN 3 AND 10 ORDER BY Name DESC", {"gear|", "bolt|"}},
        {"SELECT Name FROM Items WHERE Id IN (1, 4, 9) OR Name LIKE 'g%' ORDER BY Id", {"bolt|", "gear|", "washer|"}},
        {"SELECT Name FROM Items WHERE NOT (Region = 'north' OR Qty > 50) ORDER BY Id", {}},
        {"SELECT Name FROM Items WHERE Name LIKE '_u%'", {"nut|"}},
        {"SELECT Id * 2 + 1, -Qty FROM Items WHERE Amount > 1 ORDER BY Id", {"3|-10|", "7|-3|"}},
        {"SELECT Region, COUNT(*), SUM(Qty), MIN(Name), MAX(Amount) FROM Items GROUP BY Region ORDER BY Region",
         {"east|1|100|washer|0.10|", "north|2|13|bolt|12.00|", "south|1|100|nut|0.25|"}},
        {"SELECT Region FROM Items GROUP BY Region HAVING COUNT(*) > 1", {"north|"}},
        {"SELECT COUNT(*), AVG(Qty), COUNT(DISTINCT Qty) FROM Items", {"4|53.25|3|"}},
        {"SELECT COUNT(*), MAX(Name) FROM Items WHERE Id > 10", {"0|<null>|"}},
        {"SELECT DISTINCT Qty FROM Items", {"3|", "10|", "100|"}},
        {"SELECT i.Name, r.Title FROM Items i, Regions r WHERE i.Region = r.Code ORDER BY i.Id",
         {"bolt|The North|", "nut|The South|", "gear|The North|"}},
    };
    // The rows are compared in order even where a query has no ORDER BY, so these cases also fix
    // the order in which localgate delivers groups and distinct rows.
    for (const Case& c : cases) EXPECT_THAT(rows(c.query), ElementsAreArray(c.rows)) << c.query;
}

TEST_F(LocalGateTest, ValuesCallTheRuntimesFunctionsForEachRow) {
    addShop();
    // The functions in the queries are worked out by this host, which is installed for the length
    // of the test only.
    EngineEvaluationHost engineHost;
    const Service<EvaluationHost>::Scope hostScope(engineHost);
    struct Case {
        std::string_view query;
        std::vector<std::string> rows;
    };
    // For the item bolt, LEN(Name) + 1 is 4 + 1 = 5, and mid(Name, 2, 2) takes "ea" out of "gear".
    // No region is longer than six characters, so only the washer passes the condition with OR.
    const Case cases[] = {
        {"SELECT UPP(Name), LEN(Name) + 1, CON(Name, '-', Region) FROM Items WHERE Id < 3 ORDER BY Id",
         {"BOLT|5|bolt-north|", "NUT|4|nut-south|"}},
        // A quote in a text is part of the value, not of the call.
        {"SELECT CON(Name, 'it''s'), mid(Name, 2, 2) FROM Items WHERE Id = 3", {"gearit's|ea|"}},
        {"SELECT Id FROM Items WHERE UPP(Name) = 'WASHER' OR LEN(Region) > 6", {"4|"}},
        {"SELECT UPP(Region), COUNT(*) FROM Items GROUP BY Region ORDER BY Region",
         {"EAST|1|", "NORTH|2|", "SOUTH|1|"}},
        {"SELECT i.Id, CON(UPP(i.Name), r.Title) FROM Items i, Regions r WHERE i.Region = r.Code AND i.Id = 2",
         {"2|NUTThe South|"}},
        // A bound value that reads as calculation code stays a value, in a call and in a group.
        {"SELECT CON(Name, @[NAME]) FROM Items WHERE Id = 1", {"bolt'),upp('x|"}},
        {"SELECT MAX(CON(Region, @[NAME])), COUNT(*) FROM Items GROUP BY Region HAVING COUNT(*) > 1",
         {"north'),upp('x|2|"}},
    };
    // Pasted into the call as code, this value would close the text and the call and start another
    // function. The expected rows hold it unchanged behind the name.
    variables.set("NAME", Value::ofText("'),upp('x"));
    for (const Case& c : cases) EXPECT_THAT(rows(c.query), ElementsAreArray(c.rows)) << c.query;
    // An unknown function and an unknown column inside a call fail with different numbers, so the
    // expected one is chosen by whether the query names Colour.
    for (const std::string_view refused : {"SELECT NOSUCHFUNCTION(Name) FROM Items", "SELECT UPP(Colour) FROM Items"}) {
        EXPECT_EQ(run(refused), status::kFailed) << refused;
        EXPECT_THAT(statusMessage(), HasSubstr(refused.find("Colour") == std::string_view::npos ? "8806" : "8816"));
    }
    // Name is not among the grouped columns, and a function around it does not change that.
    EXPECT_EQ(run("SELECT UPP(Name) FROM Items GROUP BY Region"), status::kFailed);
    EXPECT_THAT(statusMessage(), HasSubstr("8846"));
}

// The texts "ab" with "c" and "a" with "bc" join to the same "abc", so a comparison of joined
// columns would take them for one row. Only items 2 and 3 agree in both columns, which gives the
// count of 2.
TEST_F(LocalGateTest, RowsOfSeveralColumnsAreEqualOnlyColumnByColumn) {
    addItem(1, "ab", "c", 1, 1);
    addItem(2, "a", "bc", 1, 1);
    addItem(3, "a", "bc", 1, 2);
    EXPECT_THAT(rows("SELECT DISTINCT Name, Region FROM Items"), ElementsAre("a|bc|", "ab|c|"));
    EXPECT_THAT(rows("SELECT Name, Region, COUNT(*) FROM Items GROUP BY Name, Region"),
                ElementsAre("a|bc|2|", "ab|c|1|"));
    // The three rows hold the pairs (1, 1), (1, 1) and (1, 2), so two remain, and the order is by
    // Qty downwards.
    EXPECT_THAT(rows("SELECT DISTINCT Amount, Qty FROM Items ORDER BY Qty DESC"), ElementsAre("1.00|2|", "1.00|1|"));
}

TEST_F(LocalGateTest, RangesOfAnIndexedFieldHoldNullsBelowEveryValue) {
    addShop();
    // Qty is not named, so this item has a null there.
    ASSERT_EQ(run("INSERT INTO Items (Id, Name) VALUES (5, 'pin')"), 0) << statusMessage();
    // A null counts as lower than every value, so item 5 falls below 5 together with the gear.
    // Standard SQL would leave the null out; code that builds index ranges has to keep this order.
    EXPECT_THAT(rows("SELECT Id FROM Items WHERE Qty < 5 ORDER BY Id"), ElementsAre("3|", "5|"));
    // Both bounds belong to the range: the gear has 3 and the bolt has 10. The range without a
    // lower bound above took the null in, and this one does not.
    EXPECT_THAT(rows("SELECT Id FROM Items WHERE Qty >= 3 AND Qty <= 10 ORDER BY Id"), ElementsAre("1|", "3|"));
    EXPECT_THAT(rows("SELECT Id FROM Items WHERE Qty > 10 ORDER BY Id"), ElementsAre("2|", "4|"));
    // With both bounds left out, only the bolt with 10 lies between 3 and 100; the gear with 3 and
    // the items with 100 stay.
    ASSERT_EQ(run("DELETE FROM Items WHERE Qty > 3 AND Qty < 100"), 0) << statusMessage();
    EXPECT_THAT(rows("SELECT Id FROM Items ORDER BY Id"), ElementsAre("2|", "3|", "4|", "5|"));
}

/// The shop's classes as an application's library has them.
constexpr char kShopLibrary[] = R"(class 1 Items
    field Id (Long integer)
    field Name (Character 20) nullable
    field Region (Character 10) nullable
    field Amount (Number 2 dp) nullable
    field Qty (Long integer) indexed nullable
class 1 Regions
    field Code (Character 10) nullable
    field Title (Character 20) nullable
)";

TEST_F(LocalGateTest, WithoutADataFileTheTablesAreTheFileClassesOfTheStatementsLibrary) {
    addShop();
    // The session lets go of the data file before the test opens the same file through the
    // runtime's data client.
    ASSERT_EQ(connect(session(), ConnectKeyword::Disconnect), 0) << statusMessage();
    DataClient& client = dataClient();
    DataFileHandle* handle = nullptr;
    ASSERT_EQ(client.openDataFile(handle, file.native()), DataFileError::None);
    LibraryFile library(client);
    ASSERT_EQ(library.open((folder / "shop.lbs").string(), {}, {.create = true}), DataFileError::None);
    test::buildLibraryText(library, kShopLibrary);
    const ItemScope scope{&library, 0, 0};
    // Each class of the library is tied to the open data file, so that a table name found in the
    // library leads to the records stored there.
    for (ClassDescriptor* found = nullptr; client.nextClassOfScope(scope, found);)
        client.setClassDataFile(scope, static_cast<int32_t>(found->code()), handle);
    // The statements find their tables through this scope. It points to the local library, so it
    // must be reset before the library goes.
    sqlRun().itemScope = scope;
    session().setHostName("");
    ASSERT_EQ(connect(session(), ConnectKeyword::Reconnect), 0) << statusMessage();

    // The bolt, the nut and the washer have quantities above 5, but the washer's region has no row
    // in Regions. Without ORDER BY the two rows may come either way round.
    EXPECT_THAT(rows("SELECT i.Name, r.Title FROM Items i, Regions r WHERE i.Region = r.Code AND i.Qty > 5"),
                UnorderedElementsAreArray({"bolt|The North|", "nut|The South|"}));
    ASSERT_EQ(run("UPDATE Items SET Qty = Qty + 1 WHERE Region = 'north'"), 0) << statusMessage();
    ASSERT_EQ(run("INSERT INTO Items (Id, Name, Qty) VALUES (5, 'pin', 7)"), 0) << statusMessage();
    ASSERT_EQ(run("DELETE FROM Items WHERE Id = 2"), 0) << statusMessage();
    // The update made 10 into 11 and 3 into 4, item 5 is new with 7, and item 2 is deleted. The
    // washer still has 100 and falls outside the condition.
    EXPECT_THAT(rows("SELECT Id, Qty FROM Items WHERE Qty < 20 ORDER BY Id"), ElementsAre("1|11|", "3|4|", "5|7|"));
    // With the tables taken from a library, records can be changed but a table cannot be created,
    // and reading an access value is refused with a number of its own.
    EXPECT_EQ(run("CREATE TABLE Parts (No INTEGER)"), status::kFailed);
    EXPECT_THAT(statusMessage(), HasSubstr("8851"));
    EXPECT_EQ(run("CALL odbc.getaccess(Items)"), status::kFailed);
    EXPECT_THAT(statusMessage(), HasSubstr("8922"));

    // The order matters: the session disconnects, the scope that points to the library is emptied,
    // the client forgets the library, and only then are the library and the data file closed.
    ASSERT_EQ(connect(session(), ConnectKeyword::Disconnect), 0) << statusMessage();
    sqlRun().itemScope = {};
    client.removeScope(&library);
    (void)library.close();
    client.closeDataFile(*handle);
}

TEST_F(LocalGateTest, AQueryClassGivesItsSelectStatement) {
    DataClient& client = dataClient();
    DataFileHandle* handle = nullptr;
    // No session is needed here: the test builds the text of a statement and does not run it.
    ASSERT_EQ(connect(session(), ConnectKeyword::Disconnect), 0) << statusMessage();
    ASSERT_EQ(client.openDataFile(handle, file.native()), DataFileError::None);
    LibraryFile library(client);
    ASSERT_EQ(library.open((folder / "query.lbs").string(), {}, {.create = true}), DataFileError::None);
    test::buildLibraryText(library, kShopLibrary);
    const ItemScope scope{&library, 0, 0};
    // Becomes the code of the class Items while the loop ties the classes to the data file. It
    // stays 0 if no class has that name, which the check after the loop catches.
    int32_t items = 0;
    for (ClassDescriptor* found = nullptr; client.nextClassOfScope(scope, found);) {
        client.setClassDataFile(scope, static_cast<int32_t>(found->code()), handle);
        if (found->name() == "Items") items = static_cast<int32_t>(found->code());
    }
    ASSERT_NE(items, 0);
    // Field references must be written as names such as Items.Qty, so this replaces the fixture's
    // variables as the source of item names for the test.
    MethodItemNames names(client);
    const Service<ItemNames>::Scope naming(names);
    const auto field = [&](int16_t number) { return ItemRef(scope, items, number); };
    // The numbers follow the order of the fields in the library text, beginning with 1.
    enum : int16_t { kId = 1, kName, kRegion, kAmount, kQty };

    RowTableSource query(std::make_shared<RowValue>(), &library);
    // Having no current line puts the new one after those already there, as the order of the names
    // in the expected text shows. The calls that follow an add, such as the sort position, apply
    // to the line just added.
    const auto add = [&](int32_t kind, int16_t number, std::string_view text) {
        query.setCurrentRow(RowTableSource::kNoLine);
        query.insertRow(kind);
        EXPECT_EQ(query.writeRow({kind, field(number), std::string(text), DataType::Character}).code, ErrorCode::None)
            << text;
    };
    add(row_line::kField, kName, "");
    add(row_line::kField, kQty, "");
    query.setSortPosition(1);
    add(row_line::kField, kAmount, "");
    query.setFlagBit0(true);  // left out of the columns
    // The value is held as it is to stand in the statement, with its outer quotes and the doubled
    // inner one.
    add(row_line::kEqual, kRegion, "'it''s'");
    add(row_line::kGreater, kQty, "5");
    // The class is listed apart from the lines; the from part is written from this list.
    query.addListedName(items);
    // These settings come out as the word distinct and as a row limit of 50. The limit is handed
    // over beside the text and does not appear in it.
    query.writeSettings({.first = true, .second = true, .number = 50});

    QueryDefinition definition;
    // The text is built in two steps: the lines are first read into a definition, and
    // buildSelectText then works from that alone, so the test can change the definition between
    // two builds.
    ASSERT_EQ(readQueryClass(query, definition), 0);
    SelectText plain;
    ASSERT_EQ(buildSelectText(definition, false, plain), 0);
    // Every line of a field asks that the field has a value; the lines are joined by "and", in brackets once.
    EXPECT_EQ(plain.text,
              "Select distinct Items.Name,Items.Qty from Items where (Items.Name is not null  and Items.Qty is not "
              "null  and Items.Amount is not null  and Items.Region='it''s' and Items.Qty>5) order by Items.Qty ");
    EXPECT_EQ(plain.rowLimit, 50);
    // Only Name and Qty are columns: Amount was flagged to be left out, and the lines for Region
    // and for Qty above 5 are conditions.
    ASSERT_EQ(plain.columns.size(), 2U);
    EXPECT_EQ(plain.columns[1].item, kQty);
    EXPECT_EQ(plain.columns[1].type.type, DataType::Integer);
    // Without a desktop the laid-out text shows in no window.
    SelectText laidOut;
    // The second argument asks for the laid-out form: the same words with line breaks and indents,
    // and the same order of the parts.
    ASSERT_EQ(buildSelectText(definition, true, laidOut), 0);
    EXPECT_EQ(laidOut.text,
              "Select distinct \r\n    Items.Name,\r\n    Items.Qty \r\nfrom \r\n    Items \r\nwhere \r\n(\r\n"
              "        Items.Name is not null  and \r\n        Items.Qty is not null  and \r\n        Items.Amount "
              "is not null  and \r\n        Items.Region='it''s' and \r\n        Items.Qty>5) \r\norder by "
              "\r\n    Items.Qty ");

    // Ranges and lists keep their values as the term holds them; a comma inside quotes is no separator.
    definition.search = std::make_unique<SearchSpec>();
    RecordContext& context = currentRecordContext();
    // The two operations are given by number; in the text below they come out as "between" and
    // "not in".
    const auto between = static_cast<SearchOperation>(26);
    const auto notIn = static_cast<SearchOperation>(29);
    // The bracketed pair "(1,5)" is split at its comma and written as "between 1 and 5". In the
    // list for Region, the comma in 'a,b' lies inside quotes and must not split it.
    ASSERT_EQ(definition.search->addTerm(context, between, field(kQty), {Value::ofText("(1,5)")}), DataFileError::None);
    ASSERT_EQ(definition.search->addTerm(context, SearchOperation::Or), DataFileError::None);
    ASSERT_EQ(definition.search->addTerm(context, notIn, field(kRegion), {Value::ofText("('a,b','c')")}),
              DataFileError::None);
    // Finish closes the list of terms; the search is used only after it.
    ASSERT_EQ(definition.search->addTerm(context, SearchOperation::Finish), DataFileError::None);
    definition.sortFields.clear();
    ASSERT_EQ(buildSelectText(definition, false, plain), 0);
    EXPECT_THAT(plain.text, HasSubstr("where (Items.Qty between 1 and 5 or Items.Region not in ('a,b','c')) "));

    // With no search and no sort the statement ends after its classes.
    RowTableSource bare(std::make_shared<RowValue>(), &library);
    bare.addListedName(items);
    // The same definition is filled again, and the result has neither a where nor an order by
    // part, so the reading replaces the earlier search and sorting.
    ASSERT_EQ(readQueryClass(bare, definition), 0);
    ASSERT_EQ(buildSelectText(definition, false, plain), 0);
    EXPECT_EQ(plain.text, "Select all  from Items ");

    // A value that memory cannot be found for fails the building, and nothing of the text is kept.
    if constexpr (!test::kAddressSanitizer) {
        // The value takes 96 MB and exists before the limit is set. With only 48 MB of headroom
        // left, the builder cannot get room for another copy of it.
        constexpr size_t kHugeValue = 96 << 20;
        constexpr size_t kHeadroom = 48 << 20;
        definition.search = std::make_unique<SearchSpec>();
        ASSERT_EQ(definition.search->addTerm(context, SearchOperation::Equal, field(kName),
                                             {Value::ofText(std::string(kHugeValue, 'x'))}),
                  DataFileError::None);
        ASSERT_EQ(definition.search->addTerm(context, SearchOperation::Finish), DataFileError::None);
        int16_t built = 0;
        {
            // The limit lasts for this block only, so the checks after it can allocate memory
            // again.
            const test::AddressSpaceLimit limit(kHeadroom);
            built = buildSelectText(definition, false, plain);
        }
        EXPECT_EQ(built, select_error::kNoMemoryForValue);
        // The text held the statement built just before, so an empty text proves that the failure
        // clears it.
        EXPECT_TRUE(plain.text.empty());
    }

    client.removeScope(&library);
    (void)library.close();
    client.closeDataFile(*handle);
}

// Lies outside the test because the callback is a plain function pointer: the lambda may capture
// nothing and so cannot reach a local variable.
std::vector<std::string> g_described;

TEST_F(LocalGateTest, TheResultDescribesItsColumns) {
    addShop();
    ASSERT_EQ(run("SELECT Name, Amount, COUNT(*) FROM Items GROUP BY Name, Amount"), 0) << statusMessage();
    // A global outlives the test, so lines from an earlier run in the same process would otherwise
    // stay in it.
    g_described.clear();
    const DamDescribeCallback note = [](int16_t column, const DamDescribeColumn* record) -> int16_t {
        g_described.push_back(fmt::format("{} {} {} {}", column, record->name, record->length, record->scale));
        return 0;
    };
    sqlCursors().activate(true);
    // The address of the callback travels as an integer, like that of the status record, and the
    // module calls it once for each column of the result.
    EXPECT_EQ(session().request(DAM_OP_DESCRIBE_RESULT, reinterpret_cast<intptr_t>(note)), 0);
    // Each line holds number, name, length and scale. Name has the length 20 and Amount the scale
    // 2, as makeShop defined them, and the count is named by its own text.
    EXPECT_THAT(g_described, ElementsAre("1 Name 20 0", "2 Amount 0 2", "3 COUNT(*) 0 0"));
}

/// More records than an earlier limit of sorted and grouped queries let through.
TEST_F(LocalGateTest, GroupedSortedAndDistinctQueriesSeeEveryRecord) {
    constexpr int kRecords = 100'003;
    // addManyItems opens the file with a server of its own, so the session is closed first and
    // then set up again as the constructor did.
    sqlCursors().closeAllSqlSessions();
    addManyItems(file, kRecords);
    EXPECT_EQ(sqlCursors().selectSqlCursor(false, "LOCAL", false), 0);
    EXPECT_EQ(logon("localgate"), 0);
    session().setHostName(file.string());
    ASSERT_EQ(connect(session(), ConnectKeyword::Reconnect), 0) << statusMessage();
    // The quantities repeat 0 to 9. The first 100000 records hold 10000 rounds of 45, which is
    // 450000, and the last three add 1, 2 and 3.
    EXPECT_THAT(rows("SELECT COUNT(*), SUM(Qty) FROM Items"), ElementsAre("100003|450006|"));
    // Ids that end in 0 go up to 100000, which makes 10000 of them. The id 100001 gives the
    // quantity 1 one record more.
    EXPECT_THAT(rows("SELECT Qty, COUNT(*) FROM Items WHERE Qty < 2 GROUP BY Qty"),
                ElementsAre("0|10000|", "1|10001|"));
    const std::vector<std::string> last = rows("SELECT Id FROM Items ORDER BY Id DESC");
    ASSERT_EQ(last.size(), static_cast<size_t>(kRecords));
    EXPECT_EQ(last.front(), "100003|");
    EXPECT_EQ(rows("SELECT DISTINCT Qty FROM Items").size(), 10u);
    // The session's status counts every row changed, beyond what 16 bits hold.
    ASSERT_EQ(run("UPDATE Items SET Qty = Qty + 1"), 0) << statusMessage();
    Value changed;
    ASSERT_EQ(sqlStatusValue(134, changed), ErrorCode::None);
    // The count must be 100003; kept in 16 bits it would have become 34467.
    EXPECT_EQ(changed.getInt(), kRecords);
}

TEST_F(LocalGateTest, TwoSessionsAtOnceEachReadTheirOwnRowsAndSeeEachOthersChanges) {
    addShop();
    SqlCursor& first = cursor();
    ASSERT_EQ(run("SELECT Id FROM Items ORDER BY Id"), 0) << statusMessage();
    std::vector<Value> row;
    // One row is read so that the first result is open, with its place after item 1, while the
    // second session works.
    ASSERT_EQ(fetchServerRow(first, 0, false, row), 0);
    ASSERT_EQ(sqlCursors().selectSqlCursor(false, "OTHER", false), 0);
    // The logon after selecting a new cursor gives it a session of its own, which the next check
    // confirms. Both sessions then open the same data file.
    ASSERT_EQ(logon("localgate"), 0);
    ASSERT_NE(cursor().session(), first.session());
    session().setHostName(file.string());
    ASSERT_EQ(connect(session(), ConnectKeyword::Reconnect), 0) << statusMessage();
    EXPECT_THAT(rows("SELECT Name FROM Items WHERE Id = 3"), ElementsAre("gear|"));
    // Changes a record that the first cursor has yet to reach. The first cursor must still deliver
    // the ids 2, 3 and 4, with none lost or doubled.
    ASSERT_EQ(run("UPDATE Items SET Name = 'cog' WHERE Id = 3"), 0) << statusMessage();
    std::vector<std::string> rest;
    CountedString scratch;
    while (fetchServerRow(first, 0, false, row) == 0) rest.emplace_back(row[0].peekText(scratch));
    EXPECT_THAT(rest, ElementsAre("2", "3", "4"));
    // Back in the first session, a new query finds the name that the other session wrote.
    ASSERT_EQ(sqlCursors().selectSqlCursor(false, "LOCAL", true), 0);
    EXPECT_THAT(rows("SELECT Name FROM Items WHERE Id = 3"), ElementsAre("cog|"));
}

TEST_F(LocalGateTest, ChangesReachTheRecordsTheyName) {
    addShop();
    // Both right sides must be read from the record as it was before the update. If Region were
    // set after the new Name, both columns would end up with the old region.
    EXPECT_EQ(run("UPDATE Items SET Name = Region, Region = Name WHERE Qty = 100"), 0) << statusMessage();
    EXPECT_THAT(rows("SELECT Name, Region FROM Items WHERE Qty = 100 ORDER BY Id"),
                ElementsAre("south|nut|", "east|washer|"));
    // The quantities add up to 213, and one more for each of the four items makes 217.
    EXPECT_EQ(run("UPDATE Items SET Qty = Qty + 1"), 0);
    EXPECT_THAT(rows("SELECT SUM(Qty) FROM Items"), ElementsAre("217|"));
    // The nut at 0.25 and the washer at 0.1 are below 1, which leaves items 1 and 3.
    EXPECT_EQ(run("DELETE FROM Items WHERE Amount < 1"), 0);
    EXPECT_THAT(rows("SELECT Id FROM Items ORDER BY Id"), ElementsAre("1|", "3|"));
    // Reads from the table that it also writes to. Items 1 and 3 find their region and become 11
    // and 13, with the title as name; Qty is not listed and stays null.
    EXPECT_EQ(run("INSERT INTO Items (Id, Name) SELECT Id + 10, Title FROM Items, Regions WHERE Region = Code"), 0)
        << statusMessage();
    EXPECT_THAT(rows("SELECT Id, Name, Qty FROM Items WHERE Id > 10 ORDER BY Name"),
                ElementsAre("11|The North|<null>|", "13|The North|<null>|"));
}

TEST_F(LocalGateTest, TheRowFetchedForUpdateIsTheOneThatWhereCurrentOfChanges) {
    addShop();
    // No row has been fetched yet, so the cursor has no current record to change.
    EXPECT_EQ(run("UPDATE Items SET Name = 'x' WHERE CURRENT OF LOCAL"), status::kFailed);
    EXPECT_THAT(statusMessage(), HasSubstr("8805"));
    ASSERT_EQ(run("SELECT Id, Name FROM Items WHERE Qty = 100 ORDER BY Id DESC FOR UPDATE"), 0) << statusMessage();
    std::vector<Value> row;
    ASSERT_EQ(fetchServerRow(cursor(), 0, true, row), 0);
    // The cursor is called LOCAL, so a statement that names another one is refused, even with a
    // row fetched.
    EXPECT_EQ(run("UPDATE Items SET Name = 'x' WHERE CURRENT OF OTHER"), status::kFailed);
    EXPECT_THAT(statusMessage(), HasSubstr("8842"));
    // The refused update ran on the same cursor and took the place of the query, so the query runs
    // again and a row is fetched afresh.
    ASSERT_EQ(run("SELECT Id, Name FROM Items WHERE Qty = 100 ORDER BY Id DESC FOR UPDATE"), 0) << statusMessage();
    ASSERT_EQ(fetchServerRow(cursor(), 0, true, row), 0);
    // The name of the cursor matches in small letters too. In descending order the first of the
    // two rows is item 4, so the washer becomes the rivet and the nut stays.
    EXPECT_EQ(run("UPDATE Items SET Name = 'rivet' WHERE CURRENT OF local"), 0) << statusMessage();
    EXPECT_THAT(rows("SELECT Id, Name FROM Items WHERE Qty = 100 ORDER BY Id"), ElementsAre("2|nut|", "4|rivet|"));
}

TEST_F(LocalGateTest, BoundValuesAreHostVariablesAndQuotesStayInTheirText) {
    variables.set("NAME", Value::ofText("it's; DROP"));
    variables.set("QTY", Value::ofInt(7));
    ASSERT_EQ(run("INSERT INTO Items (Id, Name, Qty) VALUES (5, @[NAME], @[QTY])"), 0) << statusMessage();
    ASSERT_EQ(run("INSERT INTO Items (Id, Name) VALUES (6, 'a ''quoted'' text')"), 0) << statusMessage();
    // Adding 0 makes the left side a calculation, while the next query compares the indexed field
    // itself. The bound value must work in both forms.
    EXPECT_THAT(rows("SELECT Id FROM Items WHERE Qty + 0 = @[QTY] AND Name = @[NAME]"), ElementsAre("5|"));
    EXPECT_THAT(rows("SELECT Name FROM Items WHERE Qty = @[QTY]"), ElementsAre("it's; DROP|"));
    // The doubled quotes are one quote each in the stored value, so the same literal must find the
    // record again.
    EXPECT_THAT(rows("SELECT Id FROM Items WHERE Name = 'a ''quoted'' text'"), ElementsAre("6|"));
}

TEST_F(LocalGateTest, MarkersWriteTheListsOfTheirFieldsWithEveryValueBound) {
    // The names of the variables match the columns, because a marker uses a name twice: as the
    // column in the text and as the variable whose value is bound.
    variables.set("Id", Value::ofInt(8));
    variables.set("Name", Value::ofText("spring"));
    variables.set("Qty", Value::ofInt(40));
    ASSERT_EQ(run("INSERT INTO Items<INSERT Id, Name, Qty>"), 0) << statusMessage();
    // The statement that the cursor keeps has numbered markers where the values go, so no value is
    // written into its text.
    EXPECT_EQ(cursor().statement(), "INSERT INTO Items (Id, Name, Qty) VALUES (" + bound_marker::text(1) + ", " +
                                        bound_marker::text(2) + ", " + bound_marker::text(3) + ")");
    EXPECT_THAT(rows("SELECT<SELECT Name, Qty> FROM Items WHERE<WHERE Id>"), ElementsAre("spring|40|"));
    // The words before the list choose the comparison and what joins the conditions. The values 40
    // and 8 are equal to the stored ones, so >= finds the item.
    EXPECT_THAT(rows("SELECT Id FROM Items WHERE<WHERE >= OR Qty, Id>"), ElementsAre("8|"));
    EXPECT_EQ(cursor().statement(),
              "SELECT Id FROM Items WHERE Qty >= " + bound_marker::text(1) + " OR Id >= " + bound_marker::text(2));
    ASSERT_EQ(run("UPDATE Items<UPDATE Qty> WHERE Id = 8"), 0) << statusMessage();
    // After a name, /NN gives NOT NULL and /N gives NULL; a name without either gets no such word.
    // The types come from the connected module.
    ASSERT_EQ(run("CREATE TABLE Copies (<CREATE Id/NN, Name, Qty/N>)"), 0) << statusMessage();
    EXPECT_EQ(cursor().statement(), "CREATE TABLE Copies ( Id INTEGER NOT NULL, Name VARCHAR(255), Qty INTEGER NULL)");
    struct Case {
        std::string_view text;
        int16_t status;
    };
    // These fail while the text is being appended, before anything is executed, so the status
    // comes from appendStatement. A comparison that is not known and a marker without its closing
    // bracket share one number.
    const Case refused[] = {{"SELECT<SELECT Name/N> FROM Items", -8752},
                            {"SELECT<SELECT Name/X> FROM Items", -8751},
                            {"SELECT Id FROM Items WHERE<WHERE =!= Id>", -8734},
                            {"SELECT Id FROM Items WHERE<WHERE Id", -8734}};
    for (const Case& c : refused) {
        // A refused text may have left a part of itself in the cursor, so each case starts from an
        // empty statement.
        cursor().clearStatement();
        EXPECT_EQ(appendStatement(cursor(), c.text, {}), c.status) << c.text;
    }
}

TEST_F(LocalGateTest, TextFunctionsWriteTheirListsOrPutThemIntoTheRunningStatement) {
    variables.set("Id", Value::ofInt(8));
    variables.set("Name", Value::ofText("spring"));
    MemHandle fields;
    // The functions take a list of fields already split into tokens, not the text, so the list is
    // tokenized once and used for each code below.
    ASSERT_EQ(tokenizeParameter({}, kindByte(ParameterKind::FieldList), "Id, Name", fields).code, ErrorCode::None);
    SessionReports reports;
    // The code chooses which list is written: the expected texts show names alone, an insert list,
    // a set list, a condition and column definitions.
    const auto text = [&](uint8_t code) {
        Value result;
        reports.fieldListSql(code, fields.bytes(), result);
        return std::string(result.toText().view());
    };
    EXPECT_EQ(text(87), " Id, Name");
    // Outside a running statement the values are written as @[Id] and @[Name], so the text can go
    // into a statement later and have its values bound there.
    EXPECT_EQ(text(88), " (Id, Name) VALUES (@[Id], @[Name])");
    EXPECT_EQ(text(89), " SET Id=@[Id], Name=@[Name]");
    EXPECT_EQ(text(91), " Id = @[Id] AND Name = @[Name]");
    EXPECT_EQ(text(90), " Id INTEGER, Name VARCHAR(255)");  // the current cursor's module names the types

    // Quoted words choose the comparison and the joiner of a condition; the first of each kind counts.
    const auto condition = [&](std::string_view list) {
        // This list may hold quoted words beside the fields, so it is tokenized as a
        // WordFieldList.
        MemHandle tokens;
        EXPECT_EQ(tokenizeParameter({}, kindByte(ParameterKind::WordFieldList), list, tokens).code, ErrorCode::None)
            << list;
        Value result;
        reports.fieldListSql(91, tokens.bytes(), result);
        return std::string(result.toText().view());
    };
    // Words may stand anywhere in the list and apply to the whole of it: 'not like' between Id and
    // Name changes both conditions. Of 'or','and' the first one counts, and a list with no field
    // gives an empty text.
    const std::pair<std::string_view, std::string_view> conditions[] = {
        {"'like','or',Id,Name", " Id LIKE @[Id] OR Name LIKE @[Name]"},
        {"Id,'not like',Name,'and not'", " Id NOT LIKE @[Id] AND NOT Name NOT LIKE @[Name]"},
        {"'comma',Id,Name", " Id = @[Id], Name = @[Name]"},
        {"'or','and','not like','like',Id,Name", " Id NOT LIKE @[Id] OR Name NOT LIKE @[Name]"},
        {"'or'", ""},
    };
    for (const auto& [list, written] : conditions) EXPECT_EQ(condition(list), written) << list;

    cursor().clearStatement();
    ASSERT_EQ(cursor().appendStatementText("INSERT INTO Items"), 0);
    sqlCursors().activate(true);
    // While this flag is set, the function adds its list to the cursor's statement and binds the
    // values itself. The text that it returns is then empty, so nothing is inserted twice.
    sqlRun().sqlInProgress = true;
    EXPECT_EQ(text(88), "");
    sqlRun().sqlInProgress = false;
    // One bind item for Id and one for Name; executing the statement then proves that the markers
    // and the values match.
    EXPECT_EQ(cursor().bindItemCount(), 2);
    EXPECT_EQ(executeServer(cursor()), 0) << statusMessage();
    EXPECT_THAT(rows("SELECT Name FROM Items WHERE Id = 8"), ElementsAre("spring|"));
}

TEST_F(LocalGateTest, CallsOfTheTextFunctionsInAStatementAreReplacedByTheirListsWithEveryValueBound) {
    variables.set("Id", Value::ofInt(8));
    variables.set("Name", Value::ofText("spring"));
    variables.set("Qty", Value::ofInt(40));
    EngineEvaluationHost engineHost;
    const Service<EvaluationHost>::Scope hostScope(engineHost);
    ASSERT_EQ(run("INSERT INTO Items SQLVALUES(Id, Name, Qty)"), 0) << statusMessage();
    // Two spaces stand after Items: one is from the statement, and the other begins the list that
    // replaced the call.
    EXPECT_EQ(cursor().statement(), "INSERT INTO Items  (Id, Name, Qty) VALUES (" + bound_marker::text(1) + ", " +
                                        bound_marker::text(2) + ", " + bound_marker::text(3) + ")");
    // The calls are recognised in capital and in small letters, and in the column list as well as
    // in a condition.
    EXPECT_THAT(rows("SELECT sqlcolumns(Name, Qty) FROM Items WHERE SQLSELECT(Id)"), ElementsAre("spring|40|"));
    cursor().clearStatement();
    // The bracket of the call is never closed, so the appending is refused and nothing is
    // executed.
    EXPECT_EQ(appendStatement(cursor(), "SELECT SQLCOLUMNS(Name FROM Items", {}), -809);
}

TEST_F(LocalGateTest, TheCatalogueListsTablesColumnsAndIndexes) {
    // Runs one of the catalogue operations and reads its answer with the same fetch that a query
    // uses, since the operations leave their list as a result in the current cursor.
    const auto listed = [&](const auto& list) {
        sqlCursors().activate(true);
        EXPECT_EQ(list(), 0) << statusMessage();
        std::vector<std::string> all;
        std::vector<Value> row;
        while (fetchServerRow(cursor(), 0, false, row) == 0) {
            std::string line;
            for (const Value& value : row) line += std::string(value.toText().view()) + "|";
            all.push_back(line);
        }
        sqlCursors().activate(false);
        return all;
    };
    EXPECT_THAT(listed([] { return operations::listCatalog(close_code::kCursor); }),
                UnorderedElementsAreArray({"Items|", "Regions|"}));
    // The lists give a type by its number, so the expected texts are made from the enum and do not
    // repeat its values.
    const std::string integer = std::to_string(static_cast<int>(DataType::Integer));
    const std::string character = std::to_string(static_cast<int>(DataType::Character));
    // The table is found in small letters too. After the name and the type comes the length, 10
    // for Code and 20 for Title.
    EXPECT_THAT(listed([] { return operations::listColumns("regions"); }),
                ElementsAre("Code|" + character + "|10|1|0||", "Title|" + character + "|20|1|0||"));
    EXPECT_THAT(listed([] { return operations::listColumns("Items"); }),
                testing::Contains("Id|" + integer + "|0|0|1||"));
    // With /A both indexes are listed, and with /U only the one on Id, which was made to refuse
    // duplicates.
    EXPECT_THAT(listed([] { return operations::describeTable("Items/A", close_code::kSession); }),
                UnorderedElementsAreArray({"|Id|1|", "|Qty|1|"}));
    EXPECT_THAT(listed([] { return operations::describeTable("Items/U", close_code::kSession); }),
                ElementsAre("|Id|1|"));
    sqlCursors().activate(true);
    EXPECT_NE(operations::listColumns("Nowhere"), 0);
    EXPECT_THAT(statusMessage(), HasSubstr("8838"));
}

TEST_F(LocalGateTest, TablesAndIndexesAreMadeChangedAndDropped) {
    // Reports a failure with its statement and message and returns whether it worked, so that
    // ASSERT_TRUE can stop the test before later steps build on a missing table.
    const auto runs = [&](std::string_view statement) {
        const int16_t status = run(statement);
        EXPECT_EQ(status, 0) << statement << ": " << statusMessage();
        return status == 0;
    };
    ASSERT_TRUE(runs("CREATE TABLE Parts (No INTEGER NOT NULL, Label VARCHAR(30), Price DECIMAL(8, 2), KEY (No))"));
    ASSERT_TRUE(runs("INSERT INTO Parts VALUES (1, 'pin', 0.5)"));
    // No is declared NOT NULL and gets no value here, so the record is refused and the table still
    // holds one row.
    EXPECT_EQ(run("INSERT INTO Parts (Label) VALUES ('no number')"), status::kFailed);
    EXPECT_THAT(statusMessage(), HasSubstr("8852"));
    // The record already there is not given a value: the new column reads as null in it, as the
    // first row below shows.
    ASSERT_TRUE(runs("ALTER TABLE Parts ADD Stock INTEGER"));
    ASSERT_TRUE(runs("INSERT INTO Parts VALUES (2, 'cog', 3.25, 7)"));
    EXPECT_THAT(rows("SELECT * FROM Parts ORDER BY No"), ElementsAre("1|pin|0.50|<null>|", "2|cog|3.25|7|"));
    // The index is made after records exist, so it has to take them in; the query by label that
    // follows must still find its row.
    ASSERT_TRUE(runs("CREATE UNIQUE INDEX ByLabel ON Parts (Label)"));
    EXPECT_THAT(rows("SELECT No FROM Parts WHERE Label = 'cog'"), ElementsAre("2|"));

    struct Case {
        std::string_view statement;
        std::string_view number;
    };
    // The second ByLabel is refused although it is for another table, so a name of an index counts
    // for the whole data file. Another index on Label alone is refused as well, whatever its name.
    // The case Wide lists ten columns.
    const Case refused[] = {
        {"CREATE TABLE Items (A INTEGER)", "8836"},
        {"CREATE TABLE Other (A INTEGER, KEY (B))", "8839"},
        {"CREATE INDEX ByLabel ON Items (Name)", "8833"},
        {"CREATE INDEX Again ON Parts (Label)", "8831"},
        {"CREATE INDEX Wide ON Parts (No, Label, Price, Stock, No, Label, Price, Stock, No, Label)", "8832"},
        {"CREATE INDEX ByColour ON Parts (Colour)", "8829"},
        {"CREATE INDEX ByColour ON Nowhere (Colour)", "8828"},
        {"DROP INDEX Nothing", "8834"},
        {"DROP TABLE Nowhere", "8838"},
        {"CREATE TABLE Other (A WIDGET)", "8859"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(run(c.statement), status::kFailed) << c.statement;
        EXPECT_THAT(statusMessage(), HasSubstr(c.number)) << c.statement;
    }
    // The index goes before its table; the last query then proves that the table can no longer be
    // found.
    ASSERT_TRUE(runs("DROP INDEX ByLabel"));
    ASSERT_TRUE(runs("DROP TABLE Parts"));
    EXPECT_EQ(run("SELECT * FROM Parts"), status::kFailed);
    EXPECT_THAT(statusMessage(), HasSubstr("8802"));
}

/// The definitions that the data file keeps for the class.
std::unique_ptr<DefinitionList> storedDefinitions(const std::filesystem::path& path, std::string_view className) {
    // Opens the file with a server of its own, so the answer comes from what is stored in the file
    // and not from a session's memory. The sessions must be closed before this is called.
    DataFileServer server;
    DataClient& client = server.connect();
    RecordContext& context = client.createContext();
    DataFileHandle* handle = nullptr;
    test::require(client.openDataFile(handle, path.native(), {}, {}));
    FileClass* found = handle->dataFile().findClassByName(context, className, NameCase::Ignore);
    // Gives null when the class is not there, which the caller has to check.
    std::unique_ptr<DefinitionList> definitions = found ? found->readDefinitions(context) : nullptr;
    client.closeDataFile(*handle);
    return definitions;
}

TEST_F(LocalGateTest, EachColumnOfANewTableIsDefinedAsItsDescriptionWouldDefineIt) {
    ASSERT_EQ(run("CREATE TABLE Typed (A CHAR, B VARCHAR(30) NOT NULL, C SMALLINT, D DECIMAL(8, 2), E DOUBLE "
                  "PRECISION, F DATE, G TIME, H TIMESTAMP, I BINARY(8), J BOOLEAN NULL)"),
              0)
        << statusMessage();
    // Two columns are added afterwards, so that definitions made by ALTER TABLE are compared in
    // the same way as those made by CREATE TABLE.
    ASSERT_EQ(run("ALTER TABLE Typed ADD K NUMERIC(6, 3) NOT NULL, L TEXT"), 0) << statusMessage();
    ASSERT_EQ(run("INSERT INTO Typed (B, D, E, K) VALUES ('b', 1.005, 1.0625, 1.0625)"), 0) << statusMessage();
    // D keeps two decimals and rounds 1.005 up to 1.01, although the nearest binary number lies a
    // little below 1.005. E has no fixed decimals and keeps 1.0625, while K with three makes it
    // 1.063.
    EXPECT_THAT(rows("SELECT D, E, K FROM Typed"), ElementsAre("1.01|1.0625|1.063|"));
    // The definitions are read next by another server, so the session must let go of the file
    // first.
    sqlCursors().closeAllSqlSessions();
    const std::unique_ptr<DefinitionList> stored = storedDefinitions(file, "Typed");
    ASSERT_TRUE(stored);
    constexpr uint8_t kFloating = 24;
    // A CHAR without a length and a TEXT both become 255 characters, and SMALLINT is stored as a
    // plain integer. Only B and K were declared NOT NULL.
    const Field expected[] = {{"A", {DataType::Character, 0, 255}},    {"B", {DataType::Character, 0, 30}, false},
                              {"C", {DataType::Integer, 0, 0}},        {"D", {DataType::Number, 2, 0}},
                              {"E", {DataType::Number, kFloating, 0}}, {"F", {DataType::Date, 1, 0}},
                              {"G", {DataType::Date, 6, 0}},           {"H", {DataType::Date, 4, 0}},
                              {"I", {DataType::Binary, 0, 0}},         {"J", {DataType::Boolean, 0, 0}},
                              {"K", {DataType::Number, 3, 0}, false},  {"L", {DataType::Character, 0, 255}}};
    ASSERT_EQ(stored->count(), std::ssize(expected));
    // Stored columns count from 1 and the array from 0, hence the n - 1.
    for (int n = 1; n <= stored->count(); ++n) {
        const Field& field = expected[n - 1];
        SCOPED_TRACE(field.name);
        EXPECT_EQ(stored->getName(n).view(), field.name);
        EXPECT_EQ(stored->getType(n), field.type);
        EXPECT_EQ((stored->getCount(n) & DefinitionList::kMustNotBeNull) == 0, field.nullable);
    }
    // The records there already read an added column as null.
    EXPECT_NE(stored->getCount(12) & DefinitionList::kEmptyReadsAsNull, 0);
}

TEST_F(LocalGateTest, AColumnsScaleIsItsDecimalsOnlyWhereANumberCanHaveThemAndOtherwiseKeepsItsValues) {
    addShop();
    ASSERT_EQ(run("CREATE TABLE Scaled (A NUMERIC(10, 2), B NUMERIC(10, 44), C DECIMAL(10, 7))"), 0) << statusMessage();
    ASSERT_EQ(run("INSERT INTO Scaled VALUES (1.5, 1.5, 1.5)"), 0) << statusMessage();
    // The scale 2 gives 1.50. The scales 44 and 7 are not used as decimals, so those columns keep
    // 1.5 as it was given.
    EXPECT_THAT(rows("SELECT A, B, C FROM Scaled"), ElementsAre("1.50|1.5|1.5|"));
}

TEST_F(LocalGateTest, CallKeepsAnAccessValueWithTheDefinitionsOfATableOrAField) {
    addShop();
    // The call gives its result through the session's status, in the place where the count of
    // changed rows otherwise stands, so it is read with 134 and not fetched.
    const auto access = [&](const std::string& argument) {
        EXPECT_EQ(run("CALL odbc.getaccess(" + argument + ")"), 0) << argument << ": " << statusMessage();
        Value counted;
        EXPECT_EQ(sqlStatusValue(134, counted), ErrorCode::None);
        return counted.getInt();
    };
    ASSERT_EQ(run("CALL odbc.setaccess(Items, 7)"), 0) << statusMessage();
    // A table or field may be named with or without quotes, the name of the procedure ignores
    // case, and the value may be negative.
    ASSERT_EQ(run("CALL ODBC.SETACCESS('Items.Qty', -3)"), 0) << statusMessage();
    // Kept with the definitions of the data file: a new connection reads them, and the records are as they were.
    ASSERT_EQ(connect(session(), ConnectKeyword::Reconnect), 0) << statusMessage();
    EXPECT_EQ(access("Items"), 7);
    EXPECT_EQ(access("'Items.Qty'"), -3);
    // A field or table that was never given a value reads as 0, and the value of Items does not
    // pass down to its fields.
    EXPECT_EQ(access("Items.Name"), 0);
    EXPECT_EQ(access("Regions"), 0);
    EXPECT_THAT(rows("SELECT Name, Qty FROM Items WHERE Id = 3"), ElementsAre("gear|3|"));

    struct Case {
        std::string_view statement;
        std::string_view number;
    };
    // A missing argument and a number that is not whole share one number; an unknown procedure,
    // table, field and value each have their own.
    const Case refused[] = {
        {"CALL odbc.dropaccess(Items, 1)", "8921"},  {"CALL odbc.setaccess(Items)", "1657"},
        {"CALL odbc.setaccess(Items, 1.5)", "1657"}, {"CALL odbc.getaccess", "1657"},
        {"CALL odbc.getaccess(Nowhere)", "8802"},    {"CALL odbc.setaccess(Items.Colour, 2)", "8801"},
        {"CALL odbc.setaccess(Items, x)", "8857"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(run(c.statement), status::kFailed) << c.statement;
        EXPECT_THAT(statusMessage(), HasSubstr(c.number)) << c.statement;
    }
    // The refused calls named Items too, so this shows that none of them changed the 7.
    EXPECT_EQ(access("Items"), 7);
}

TEST_F(LocalGateTest, AFailingStatementReportsItsNumberInTheSessionsStatus) {
    addShop();
    struct Case {
        std::string_view statement;
        std::string_view number;
    };
    // Once a table has an alias, its own name no longer serves to name a column, so Items.Name
    // fails beside Items i. The length 4294967297 is 2 to the 32nd plus 1 and would become 1 if
    // cut to 32 bits; the length of twenty nines does not fit in 64 bits either.
    const Case cases[] = {
        {"SELECT * FROM Nowhere", "8802"},
        {"SELECT Colour FROM Items", "8816"},
        {"SELECT Name FROM Items WHERE Colour = 1", "8815"},
        {"SELECT Region, Name FROM Items GROUP BY Region", "8846"},
        {"SELECT Items.Name FROM Items i", "8801"},
        {"SELECT COUNT(MAX(Qty)) FROM Items", "8845"},
        {"INSERT INTO Items (Id, Name) VALUES (1)", "8804"},
        {"INSERT INTO Nowhere VALUES (1)", "8817"},
        {"UPDATE Items SET Colour = 1", "8818"},
        {"SELECT FROM Items", "8855"},
        {"SELECT Name FROM Items WHERE Qty =", "8857"},
        {"SELECT Name FROM Items WHERE Name = 'open", "8856"},
        {"TRUNCATE Items", "8853"},
        {"SELECT Name FROM Items WHERE Amount = 2.5.0", "8858"},
        {"CREATE TABLE Wide (A VARCHAR(4294967297))", "8857"},
        {"CREATE TABLE Wide (A VARCHAR(99999999999999999999))", "8857"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.statement), status::kFailed) << c.statement;
        EXPECT_THAT(statusMessage(), HasSubstr(c.number)) << c.statement;
    }
}

TEST_F(LocalGateTest, BracketsNestedBeyondTheLimitAreRefusedAndNeverExhaustTheStack) {
    addShop();
    // Puts the inner text in that many pairs of brackets: a depth of 2 around Id = 3 gives ((Id =
    // 3)).
    const auto nested = [](int depth, std::string_view inner) {
        return std::string(static_cast<size_t>(depth), '(') + std::string(inner) +
               std::string(static_cast<size_t>(depth), ')');
    };
    // Fifty levels are still within the limit, around a whole condition and around a value alike.
    // The value 1 + 2 is 3, the gear.
    EXPECT_THAT(rows("SELECT Name FROM Items WHERE " + nested(50, "Id = 3")), ElementsAre("gear|"));
    EXPECT_THAT(rows("SELECT Name FROM Items WHERE Id = " + nested(50, "1 + 2")), ElementsAre("gear|"));
    // Within the statement's 32,000 characters, deep enough to overflow a descent without a limit.
    constexpr int kDeep = 15000;
    // 15000 opening and as many closing brackets make 30000 characters, which leaves room for the
    // rest of the statement. Conditions, compared values and result columns are tried apart, so
    // that the limit is shown to hold in each place.
    for (const std::string& statement : {"SELECT Name FROM Items WHERE " + nested(kDeep, "Id = 3"),
                                         "SELECT Name FROM Items WHERE Id = " + nested(kDeep, "3"),
                                         "SELECT " + nested(kDeep, "Qty") + " FROM Items"}) {
        // Only the start of the statement is printed; a failure would otherwise fill the output
        // with brackets.
        EXPECT_EQ(run(statement), status::kFailed) << statement.substr(0, 40);
        EXPECT_THAT(statusMessage(), HasSubstr("8850")) << statement.substr(0, 40);
    }
}

/// The same rows in a data file, inserted through the module, and in SQLite; the same statements through both.
class LocalSqlMatchesSqlite : public LocalGateTest {
protected:
    static constexpr int kItems = 300;
    static constexpr int kNames = 12;
    // Quantities run from 0 to 19 and are not null, so the first comparison does not touch the
    // point where localgate and SQLite treat nulls differently.
    static constexpr int kQuantities = 20;
    // The text "none" is not stored: it stands for a null region when the rows are made.
    static constexpr std::string_view kRegions[] = {"north", "south", "east", "west", "none"};

    LocalSqlMatchesSqlite() {
        sqlite3_open(":memory:", &m_database);
        // SQLite's LIKE ignores the case of ASCII letters unless told otherwise, while localgate
        // tells them apart.
        sqlite("PRAGMA case_sensitive_like = ON");
        // Only SQLite needs its tables made; the data file got the same two classes, with the
        // columns in the same order, from the base fixture.
        sqlite("CREATE TABLE Items (Id INTEGER, Name TEXT, Region TEXT, Amount REAL, Qty INTEGER)");
        sqlite("CREATE TABLE Regions (Code TEXT, Title TEXT)");
        // A fixed seed makes a failing run repeatable.
        std::mt19937 random(20260429);
        for (int id = 1; id <= kItems; ++id) {
            const std::string name = fmt::format("'{}{}'", static_cast<char>('A' + random() % kNames), random() % 3);
            const std::string_view region = kRegions[random() % std::size(kRegions)];
            const std::string regionText = region == "none" ? "NULL" : fmt::format("'{}'", region);
            // About one amount in seven is null. The others are quarters from 0.00 to 99.75, which
            // two decimals and binary numbers both hold exactly, so sums do not differ by
            // rounding.
            const std::string amount = random() % 7 == 0 ? "NULL" : fmt::format("{:.2f}", (random() % 400) / 4.0);
            // The statement is made once and sent to both sides, so they hold the same row
            // whatever the generator gives.
            both(fmt::format("INSERT INTO Items VALUES ({}, {}, {}, {}, {})", id, name, regionText, amount,
                             random() % kQuantities));
        }
        // The regions east and west have no title, and no item lies in "far", so the joins meet
        // rows without a partner on either side.
        for (const auto& [code, title] :
             {std::pair("north", "Up"), std::pair("south", "Down"), std::pair("far", "Away")})
            both(fmt::format("INSERT INTO Regions VALUES ('{}', '{}')", code, title));
    }
    ~LocalSqlMatchesSqlite() override { sqlite3_close(m_database); }

    void sqlite(const std::string& statement) {
        char* message = nullptr;
        ASSERT_EQ(sqlite3_exec(m_database, statement.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << statement << ": " << (message ? message : "");
    }
    // Every change must go through here once the rows are made; a statement sent to one side alone
    // would make the later comparisons meaningless.
    void both(const std::string& statement) {
        sqlite(statement);
        ASSERT_EQ(run(statement), 0) << statement << ": " << statusMessage();
    }

    /// A value as both sides are compared: numbers at two decimals, nulls marked.
    static std::string cell(const Value& value) {
        // The null is dealt with first, since the reading of a text or a number below expects a
        // value.
        if (value.isNull()) return "<null>";
        if (value.type() == DataType::Character) return std::string(value.toText().view());
        // Whole numbers are written like the others, so 3 reads "3.00" on both sides and it does
        // not matter whether a side counts a result as integer or real.
        return fmt::format("{:.2f}", value.getNumber());
    }

    // Differs from rows() in how values are written: a number gets two decimals whatever its
    // column has.
    std::vector<std::string> local(std::string_view query) {
        EXPECT_EQ(run(query), 0) << query << ": " << statusMessage();
        std::vector<std::string> all;
        std::vector<Value> row;
        while (fetchServerRow(cursor(), 0, false, row) == 0) {
            std::string line;
            for (const Value& value : row) line += cell(value) + "|";
            all.push_back(line);
        }
        return all;
    }

    std::vector<std::string> expected(std::string_view query) {
        std::vector<std::string> all;
        sqlite3_stmt* statement = nullptr;
        // The length is passed along because the query is a string_view, which need not end in a
        // zero byte.
        EXPECT_EQ(sqlite3_prepare_v2(m_database, query.data(), static_cast<int>(query.size()), &statement, nullptr),
                  SQLITE_OK)
            << query;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string line;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // SQLite keeps a type with each value and not with the column, so the type is
                // asked for again in every row.
                switch (sqlite3_column_type(statement, column)) {
                    case SQLITE_NULL: line += "<null>"; break;
                    case SQLITE_TEXT:
                        line += reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                        break;
                    // Integers and reals both come here and are read as double, to match the form
                    // that cell() gives them.
                    default: line += fmt::format("{:.2f}", sqlite3_column_double(statement, column)); break;
                }
                line += "|";
            }
            all.push_back(line);
        }
        sqlite3_finalize(statement);
        return all;
    }

    // Rows are compared in order only when the caller says that the query fixes it. Otherwise SQL
    // promises no order, and just the same rows the same number of times are required.
    void expectSame(std::string_view query, bool ordered) {
        const std::vector<std::string> want = expected(query);
        if (ordered)
            EXPECT_THAT(local(query), ElementsAreArray(want)) << query;
        else
            EXPECT_THAT(local(query), UnorderedElementsAreArray(want)) << query;
    }

    sqlite3* m_database = nullptr;
};

TEST_F(LocalSqlMatchesSqlite, QueriesAndChangesGiveTheSameRows) {
    struct Case {
        std::string_view query;
        bool ordered;
    };
    // A query is marked as ordered where its ORDER BY leaves no visible choice. Sorting by Name
    // alone will do when Name is the only column, since equal rows look the same; elsewhere Id
    // breaks the ties.
    const Case queries[] = {
        {"SELECT * FROM Items ORDER BY Id", true},
        {"SELECT Id, Name FROM Items WHERE Id = 17", true},
        {"SELECT Id FROM Items WHERE Qty = 4", false},
        {"SELECT Id, Qty FROM Items WHERE Qty >= 15 AND Id < 100", false},
        {"SELECT Id FROM Items WHERE Qty BETWEEN 3 AND 6 AND Name > 'F'", false},
        {"SELECT Id FROM Items WHERE Qty > 4 AND Qty <= 11 AND Qty < 11 AND Id >= 20", false},
        {"SELECT Id, Qty FROM Items WHERE Qty < 3 ORDER BY Qty DESC, Id", true},
        {"SELECT Id FROM Items WHERE Id > 290", false},
        {"SELECT Id FROM Items WHERE Qty NOT BETWEEN 3 AND 16", false},
        {"SELECT Id FROM Items WHERE Qty IN (1, 3, 5) OR Name IN ('A0', 'B1')", false},
        {"SELECT Id FROM Items WHERE Name NOT IN ('A0', 'B1', 'C2') AND Qty <> 7", false},
        {"SELECT Id, Name FROM Items WHERE Name LIKE 'B%'", false},
        {"SELECT Id FROM Items WHERE Name LIKE '_1' AND NOT Name LIKE 'a%'", false},
        {"SELECT Id FROM Items WHERE Region IS NULL", false},
        // The condition reads other columns than the result and the order.
        {"SELECT Name, Amount FROM Items WHERE Qty BETWEEN 2 AND 9 AND Region = 'east' ORDER BY Amount, Id", true},
        {"SELECT Region, SUM(Amount), MAX(Id) FROM Items WHERE Name > 'E' AND Qty <> 4 GROUP BY Region", false},
        {"SELECT DISTINCT Region FROM Items WHERE Amount < 30 OR Name LIKE '%2'", false},
        {"SELECT i.Id, r.Title FROM Items i, Regions r WHERE i.Qty = 3 AND r.Code > 'g' AND i.Amount > 20", false},
        {"SELECT Id FROM Items WHERE Amount IS NOT NULL AND (Qty < 3 OR Qty > 17)", false},
        {"SELECT Id FROM Items WHERE NOT (Qty < 10 AND (Name < 'D' OR Id > 250))", false},
        {"SELECT Id, Qty * 2 + Id, -Qty, Amount / 2 - 1 FROM Items WHERE Amount > 50", false},
        {"SELECT Region, COUNT(*), COUNT(Amount), SUM(Amount), AVG(Amount), MIN(Name), MAX(Qty) FROM Items "
         "GROUP BY Region",
         false},
        {"SELECT Name, Region, COUNT(*) FROM Items GROUP BY Name, Region HAVING COUNT(*) > 2 AND MAX(Qty) > 10", false},
        {"SELECT COUNT(*), SUM(Qty), AVG(Qty), MIN(Amount), MAX(Amount) FROM Items WHERE Qty > 5", false},
        {"SELECT COUNT(*), SUM(Qty), MAX(Name) FROM Items WHERE Id > 1000", false},
        {"SELECT DISTINCT Region FROM Items", false},
        {"SELECT DISTINCT Name, Qty FROM Items WHERE Qty < 4", false},
        {"SELECT Name, Id FROM Items ORDER BY Name DESC, Id", true},
        {"SELECT Name FROM Items ORDER BY Name", true},
        {"SELECT Region, Name FROM Items WHERE Qty < 9 ORDER BY Region DESC, Name", true},
        {"SELECT DISTINCT Qty FROM Items ORDER BY Qty DESC", true},
        {"SELECT Id, Title FROM Items, Regions WHERE Region = Code AND Qty < 8 ORDER BY Id", true},
        {"SELECT i.Id, r.Title FROM Items i, Regions r WHERE i.Region = r.Code AND i.Amount > 40", false},
        {"SELECT r.Title, COUNT(*) FROM Items i, Regions r WHERE i.Region = r.Code GROUP BY r.Title", false},
    };
    for (const Case& c : queries) expectSame(c.query, c.ordered);

    // Changes the indexed field by which the records are being found: a quantity of 5 becomes 105
    // and leaves the range while the range is read. Each record must be changed exactly once.
    both("UPDATE Items SET Qty = Qty + 100, Name = Region WHERE Qty < 6 AND Region IS NOT NULL");
    both("DELETE FROM Items WHERE Qty BETWEEN 5 AND 9 OR Name LIKE 'C%'");
    expectSame("SELECT * FROM Items ORDER BY Id", true);
    // Puts keys below zero into the index; the queries after it read ranges such as Qty < -12,
    // which holds -14 and -13.
    both("UPDATE Items SET Qty = -Qty WHERE Qty BETWEEN 12 AND 14");
    both("DELETE FROM Items WHERE Qty > 15 AND Qty <= 17");
    for (const char* query : {"SELECT Id, Qty FROM Items WHERE Qty < -12",
                              "SELECT Id FROM Items WHERE Qty >= -13 AND Qty <= 2", "SELECT * FROM Items ORDER BY Id"})
        expectSame(query, false);
}

TEST_F(LocalSqlMatchesSqlite, KeysOfEveryStoredSizeNullsAndEmptyTextsGiveTheSameRowsAcrossChanges) {
    // Whole numbers that a row packs as its cell's class alone, in one byte, two and four, beside each bound. A null
    // is below every value here, where SQLite's comparisons leave it out; the ranges below it say which they want.
    const int keys[] = {-70'000, -32'768, -32'767, -300, -1, 0, 1, 2, 255, 256, 32'767, 32'768, 70'000};
    // Raised before it is used, so the new items are 1001 to 1013 and stay apart from the first
    // 300, which lets the queries pick them out by Id > 1000.
    int id = 1'000;
    for (const int key : keys) both(fmt::format("INSERT INTO Items VALUES ({}, '', NULL, NULL, {})", ++id, key));
    // Name is null and Region is an empty text in this row, the other way round from the rows
    // before it, so the queries show that the two are kept apart.
    both("INSERT INTO Items VALUES (2000, NULL, '', 1.5, NULL)");
    struct Case {
        std::string_view query;
        bool ordered;
    };
    // A range with no lower bound asks for IS NOT NULL as well, because localgate would otherwise
    // include the null. AND binds before OR, so in the query with both, the test for null belongs
    // to the lower range only.
    const Case queries[] = {
        {"SELECT Id, Qty FROM Items WHERE Qty <= -70000 AND Qty IS NOT NULL", false},
        {"SELECT Id, Qty FROM Items WHERE Qty < -32767 AND Qty IS NOT NULL", false},
        {"SELECT Id, Qty FROM Items WHERE Qty >= 70000", false},
        {"SELECT Id FROM Items WHERE Qty > 70000 OR Qty < -70000 AND Qty IS NOT NULL", false},
        {"SELECT Id FROM Items WHERE Qty BETWEEN -32768 AND 1", false},
        {"SELECT Id FROM Items WHERE Qty BETWEEN 255 AND 32768 AND Id > 1000", false},
        {"SELECT Id FROM Items WHERE Qty IN (-1, 0, 1, 255, 32767, -70000)", false},
        {"SELECT Id, Qty FROM Items WHERE Qty > -2 AND Qty < 3 AND Id > 1000", false},
        {"SELECT Id, Qty FROM Items WHERE Id > 1000 ORDER BY Qty DESC, Id", true},
        {"SELECT Id, Qty FROM Items WHERE Id > 1000 ORDER BY Qty, Id", true},
        {"SELECT Id FROM Items WHERE Qty IS NULL", false},
        {"SELECT Id, Name, Region FROM Items WHERE Name = '' OR Region = ''", false},
        {"SELECT Id FROM Items WHERE Id > 1000 AND (Name IS NULL OR Region IS NULL)", false},
        {"SELECT MIN(Qty), MAX(Qty), COUNT(Qty), SUM(Qty), COUNT(*) FROM Items", false},
        {"SELECT Id FROM Items WHERE Id >= 300 AND Id <= 1001", false},
        {"SELECT Id FROM Items WHERE Id <= 1 OR Id >= 2000", false},
    };
    // The same list runs before and after the changes, so an index entry left at its old place
    // would show as a missing or an extra row.
    const auto expectAllSame = [&] {
        for (const Case& c : queries) expectSame(c.query, c.ordered);
    };
    expectAllSame();
    // Keys move to other sizes, to the ends and to NULL between two statements.
    both("UPDATE Items SET Qty = Qty * 300 WHERE Id > 1000 AND Qty BETWEEN -300 AND 300");
    // The item with 70000 moves from the upper end of the index to the nulls at its lower end, and
    // the next statement sends item 2000 the opposite way.
    both("UPDATE Items SET Qty = NULL WHERE Qty = 70000");
    both("UPDATE Items SET Qty = 70000, Name = '' WHERE Id = 2000");
    // Takes away the lowest key that has a value and the first of the items, so both indexes lose
    // an entry near their beginning.
    both("DELETE FROM Items WHERE Qty = -70000 OR Id = 1");
    // This and the next row bring in keys close to the two ends of 32 bits, beyond those that the
    // queries met the first time.
    both("INSERT INTO Items VALUES (2001, 'x', 'y', 0, -2147483647)");
    both("INSERT INTO Items VALUES (2002, 'x', 'y', 0, 2147483647)");
    expectAllSame();
}

}  // namespace
}  // namespace pardo::sql
