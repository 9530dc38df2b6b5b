#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlServices.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/StatementText.h"
#include "runtime/sql/local/LocalQuery.h"
#include "tests/runtime/datafiles/support/Session.h"
#include "tests/support/Files.h"
#include "tests/support/NamedVariables.h"

namespace pardo::sql {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

class LocalGateHost : public SqlHost {
public:
    std::filesystem::path externalsFolder() const override { return test::installedPath("external"); }
};

struct Field {
    const char* name;
    TypeDesc type;
    bool nullable = true;
};

DefinitionList definitionsOf(std::initializer_list<Field> fields) {
    DefinitionList definitions;
    for (const Field& field : fields) {
        const int number = definitions.count() + 1;
        definitions.setName(number, field.name);
        definitions.setType(number, field.type);
        definitions.setCount(number, field.nullable ? 0 : DefinitionList::kMustNotBeNull);
    }
    return definitions;
}

/// A data file of two classes: the items, indexed by their unique id and by their quantity, and the regions. Only
/// the id must have a value.
void makeShop(const std::filesystem::path& path) {
    DataFileServer server;
    DataClient& client = server.connect();
    RecordContext& context = client.createContext();
    test::require(server.createDataFile(path.native(), {}));
    DataFileHandle* handle = nullptr;
    test::require(client.openDataFile(handle, path.native(), {}, {}));
    DefinitionList items = definitionsOf({{"Id", {DataType::Integer}, false},
                                          {"Name", {DataType::Character, 0, 20}},
                                          {"Region", {DataType::Character, 0, 10}},
                                          {"Amount", {DataType::Number, 2}},
                                          {"Qty", {DataType::Integer}}});
    items.setSingleFieldIndex(1, {.field = 1}, true);
    items.setSingleFieldIndex(2, {.field = 5}, false);
    handle->dataFile().createClass(context, "Items", items, NameCase::Ignore);
    handle->dataFile().createClass(
        context, "Regions",
        definitionsOf({{"Code", {DataType::Character, 0, 10}}, {"Title", {DataType::Character, 0, 20}}}),
        NameCase::Ignore);
    test::require(context.error());
    client.closeDataFile(*handle);
}

/// A session through localgate on a data file of its own.
class LocalGateTest : public ::testing::Test {
protected:
    LocalGateTest() {
        sqlCursors().closeAll();
        EXPECT_EQ(sqlCursors().select(false, "LOCAL", false), 0);
        EXPECT_EQ(logon("localgate"), 0);
        session().setHostName(file.string());
        EXPECT_EQ(connect(session(), ConnectKeyword::Reconnect), 0) << statusMessage();
    }
    ~LocalGateTest() override { sqlCursors().closeAll(); }

    SqlCursor& cursor() { return *sqlCursors().selected(); }
    SqlSession& session() { return *cursor().session(); }

    int16_t run(std::string_view statement) {
        // The statement's bound names are the test's variables, whichever record context was current last.
        Service<ItemAccess>::install(&variables);
        cursor().clearStatement();
        cursor().clearBindItems();
        if (const int16_t appended = appendStatement(cursor(), statement, {})) return appended;
        return executeServer(cursor());
    }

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

    std::string statusMessage() {
        DamStatusRecord record{};
        session().request(DAM_OP_STATUS, reinterpret_cast<intptr_t>(&record));
        return record.message;
    }

    void addItem(int id, std::string_view name, std::string_view region, double amount, int qty) {
        ASSERT_EQ(run(fmt::format("INSERT INTO Items (Id, Name, Region, Amount, Qty) VALUES ({}, '{}', '{}', {}, {})",
                                  id, name, region, amount, qty)),
                  0)
            << statusMessage();
    }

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
        explicit Started(const std::filesystem::path& file) {
            makeShop(file);
            startRecordContexts();
        }
        ~Started() { stopRecordContexts(); }
    };

    test::TempDir folder;
    std::filesystem::path file = folder / "shop.df1";
    Started started{file};
    LocalGateHost host;
    Service<SqlHost>::Scope hostScope{host};
    SqlServices services;
    test::Variables variables;
    Service<ItemNames>::Scope namesScope{variables};
    Service<ItemAccess>::Scope itemsScope{variables};
};

TEST_F(LocalGateTest, QueriesOfTheDialectGiveTheRowsOfTheirModel) {
    addShop();
    struct Case {
        std::string_view query;
        std::vector<std::string> rows;
    };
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
    for (const Case& c : cases) EXPECT_THAT(rows(c.query), ElementsAreArray(c.rows)) << c.query;
}

TEST_F(LocalGateTest, ChangesReachTheRecordsTheyName) {
    addShop();
    EXPECT_EQ(run("UPDATE Items SET Name = Region, Region = Name WHERE Qty = 100"), 0) << statusMessage();
    EXPECT_THAT(rows("SELECT Name, Region FROM Items WHERE Qty = 100 ORDER BY Id"),
                ElementsAre("south|nut|", "east|washer|"));
    EXPECT_EQ(run("UPDATE Items SET Qty = Qty + 1"), 0);
    EXPECT_THAT(rows("SELECT SUM(Qty) FROM Items"), ElementsAre("217|"));
    EXPECT_EQ(run("DELETE FROM Items WHERE Amount < 1"), 0);
    EXPECT_THAT(rows("SELECT Id FROM Items ORDER BY Id"), ElementsAre("1|", "3|"));
    EXPECT_EQ(run("INSERT INTO Items (Id, Name) SELECT Id + 10, Title FROM Items, Regions WHERE Region = Code"), 0)
        << statusMessage();
    EXPECT_THAT(rows("SELECT Id, Name, Qty FROM Items WHERE Id > 10 ORDER BY Name"),
                ElementsAre("11|The North|<null>|", "13|The North|<null>|"));
}

TEST_F(LocalGateTest, BoundValuesAreHostVariablesAndQuotesStayInTheirText) {
    variables.set("NAME", Value::ofText("it's; DROP"));
    variables.set("QTY", Value::ofInt(7));
    ASSERT_EQ(run("INSERT INTO Items (Id, Name, Qty) VALUES (5, @[NAME], @[QTY])"), 0) << statusMessage();
    ASSERT_EQ(run("INSERT INTO Items (Id, Name) VALUES (6, 'a ''quoted'' text')"), 0) << statusMessage();
    EXPECT_THAT(rows("SELECT Id FROM Items WHERE Qty + 0 = @[QTY] AND Name = @[NAME]"), ElementsAre("5|"));
    EXPECT_THAT(rows("SELECT Name FROM Items WHERE Qty = @[QTY]"), ElementsAre("it's; DROP|"));
    EXPECT_THAT(rows("SELECT Id FROM Items WHERE Name = 'a ''quoted'' text'"), ElementsAre("6|"));
}

TEST_F(LocalGateTest, AFailingStatementReportsItsNumberInTheSessionsStatus) {
    addShop();
    struct Case {
        std::string_view statement;
        std::string_view number;
    };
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
        {"DROP Items", "8853"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.statement), status::kFailed) << c.statement;
        EXPECT_THAT(statusMessage(), HasSubstr(c.number)) << c.statement;
    }
}

}  // namespace
}  // namespace pardo::sql
