// Local SQL through localgate over a data file against SQLite over the same rows: 100,000 items of about 120 bytes
// with two indexes, and a small table of regions to join with. Each query is run whole, its rows fetched.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlServices.h"
#include "runtime/sql/StatementText.h"
#include "tests/runtime/datafiles/support/Session.h"
#include "tests/support/Files.h"

namespace {

using namespace pardo;
using namespace pardo::sql;

constexpr int kItems = 100'000;
constexpr int kRegions = 8;
constexpr int kQuantities = 50;
constexpr int kNames = 5'000;
constexpr int kCommitEvery = 1'000;
constexpr int kSqliteCachePages = 2'000;

// The values are field positions counted from 1. They must follow the order of the list in
// itemDefinitions, because the records are filled and the indexes defined by these numbers.
enum ItemField { kId = 1, kName, kRegion, kAmount, kQty, kNotes };

// Numbers wrap at 8, so regionOf(8) is "region0". Numbers 1 to 8 therefore give each code once,
// which is how the table of regions gets a row for every code an item can have.
std::string regionOf(int n) {
    return fmt::format("region{}", n % kRegions);
}

struct Item {
    int id;
    std::string name;
    std::string region;
    double amount;
    int qty;
    std::string notes;
};

// Computes a row from its id alone, so the data file and SQLite receive the same rows without
// sharing a list. The unsigned product wraps and scatters neighbouring ids. Id 1 gives 2654435761:
// name 00761, region1, amount 5761 / 4 = 1440.25 and quantity 35. Amounts are quarters, which both
// two decimals and a double hold exactly.
Item itemOf(int id) {
    const unsigned mixed = static_cast<unsigned>(id) * 2654435761u;
    return {id,
            fmt::format("name {:05}", mixed % kNames),
            regionOf(static_cast<int>(mixed >> 8)),
            static_cast<double>(mixed % 10'000) / 4,
            static_cast<int>((mixed >> 4) % kQuantities),
            fmt::format("notes for the item of number {:08} and more", id)};
}

DefinitionList itemDefinitions() {
    DefinitionList definitions;
    const std::pair<const char*, TypeDesc> fields[] = {{"Id", {DataType::Integer}},
                                                       {"Name", {DataType::Character, 0, 30}},
                                                       {"Region", {DataType::Character, 0, 10}},
                                                       {"Amount", {DataType::Number, 2}},
                                                       {"Qty", {DataType::Integer}},
                                                       {"Notes", {DataType::Character, 0, 60}}};
    for (const auto& [name, type] : fields) {
        // Each field takes the number after the last one defined, so the order of the list decides
        // the positions.
        const int field = definitions.count() + 1;
        definitions.setName(field, name);
        definitions.setType(field, type);
        definitions.setCount(field, 0);
    }
    // Id and Qty are indexed here and in makeSqlite. An index added on one side only would make
    // the two sides do different work for the same query.
    definitions.setSingleFieldIndex(1, {.field = kId}, true);
    definitions.setSingleFieldIndex(2, {.field = kQty}, false);
    return definitions;
}

// Regions has no index, here or in SQLite, so neither side is given one for the join.
DefinitionList regionDefinitions() {
    DefinitionList definitions;
    definitions.setName(1, "Code");
    definitions.setType(1, {DataType::Character, 0, 10});
    definitions.setName(2, "Title");
    definitions.setType(2, {DataType::Character, 0, 20});
    return definitions;
}

// Fills and adds count records through one buffer, numbered from 1. The buffer is cleared before
// each record, so a cell that fill leaves out cannot keep the value of the record before.
void addRecords(RecordContext& context, FileClass& fileClass, int count,
                const std::function<void(RecordBuffer&, int)>& fill) {
    const auto buffer = RecordBuffer::forFileClass(context, fileClass);
    for (int n = 1; n <= count; ++n) {
        buffer->clearRecord();
        fill(*buffer, n);
        test::require(context.resolve(fileClass.addRecord(context, *buffer)));
        // Ends the operation after every 1,000 records, so 100,000 items are not held in a single
        // one. The 8 regions never reach this and rely on the call after the loop.
        if (n % kCommitEvery == 0) test::require(context.endOperation(true));
    }
    test::require(context.endOperation(true));
}

/// The data file and the SQLite file of the same rows, made once.
struct Shop {
    Shop() {
        makeDataFile();
        makeSqlite();
    }
    // Closes the database before the members are destroyed, and with them the folder that holds
    // its file.
    ~Shop() { sqlite3_close(database); }

    void makeDataFile() {
        DataFileServer server;
        DataClient& client = server.connect();
        RecordContext& context = client.createContext();
        test::require(server.createDataFile(dataFile.native(), {}));
        DataFileHandle* handle = nullptr;
        test::require(client.openDataFile(handle, dataFile.native(), {}, {}));
        FileClass* items = handle->dataFile().createClass(context, "Items", itemDefinitions(), NameCase::Ignore);
        FileClass* regions = handle->dataFile().createClass(context, "Regions", regionDefinitions(), NameCase::Ignore);
        // Checks the context after both classes are created and before either pointer is used.
        test::require(context.error());
        addRecords(context, *items, kItems, [](RecordBuffer& row, int id) {
            const Item item = itemOf(id);
            row.setCellInt(kId, item.id);
            row.setCell(kName, Value::ofText(item.name));
            row.setCell(kRegion, Value::ofText(item.region));
            row.setCell(kAmount, Value::ofNumber(item.amount, 2));
            row.setCellInt(kQty, item.qty);
            row.setCell(kNotes, Value::ofText(item.notes));
        });
        addRecords(context, *regions, kRegions, [](RecordBuffer& row, int n) {
            row.setCell(1, Value::ofText(regionOf(n)));
            row.setCell(2, Value::ofText(fmt::format("The region {}", n)));
        });
        // The handle is closed before the local server goes; BM_LocalSql opens the file anew by
        // its path.
        client.closeDataFile(*handle);
    }

    void exec(const std::string& statement) { sqlite3_exec(database, statement.c_str(), nullptr, nullptr, nullptr); }

    void makeSqlite() {
        sqlite3_open((folder / "shop.db").c_str(), &database);
        // Without a journal or waits for the disk the load is quicker. The settings are made
        // before BEGIN because synchronous cannot be changed inside a transaction, and BM_Sqlite
        // later queries through this same connection.
        exec("PRAGMA journal_mode = OFF");
        exec("PRAGMA synchronous = OFF");
        exec(fmt::format("PRAGMA cache_size = {}", kSqliteCachePages));
        exec("CREATE TABLE Items (Id INTEGER, Name TEXT, Region TEXT, Amount REAL, Qty INTEGER, Notes TEXT)");
        exec("CREATE TABLE Regions (Code TEXT, Title TEXT)");
        // One transaction around the inserts; otherwise each would be a transaction of its own.
        exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(database, "INSERT INTO Items VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
        for (int id = 1; id <= kItems; ++id) {
            const Item item = itemOf(id);
            sqlite3_bind_int(insert, 1, item.id);
            // SQLITE_TRANSIENT makes SQLite copy the text, since item lives only until the end of
            // this turn.
            sqlite3_bind_text(insert, 2, item.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, item.region.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 4, item.amount);
            sqlite3_bind_int(insert, 5, item.qty);
            sqlite3_bind_text(insert, 6, item.notes.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            // Readies the statement for the next row. The old bindings remain, but all six are set
            // again in each turn.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        for (int n = 1; n <= kRegions; ++n)
            exec(fmt::format("INSERT INTO Regions VALUES ('{}', 'The region {}')", regionOf(n), n));
        exec("COMMIT");
        // Built after the rows are in, which costs less than keeping the indexes up to date at
        // each insert.
        exec("CREATE UNIQUE INDEX ById ON Items (Id)");
        exec("CREATE INDEX ByQty ON Items (Qty)");
    }

    // The folder comes first because the path below is initialised from it.
    test::TempDir folder;
    std::filesystem::path dataFile = folder / "shop.df1";
    sqlite3* database = nullptr;
};

Shop& shop() {
    static Shop made;
    return made;
}

class Host : public SqlHost {
public:
    std::filesystem::path externalsFolder() const override { return test::installedPath("external"); }
};

// The position in this list is the benchmark's argument. A new query needs a name at the same
// position below and a wider DenseRange in both registrations. The join returns one row per item,
// 100,000 in all, because each item's region matches exactly one code.
const char* const kQueries[] = {
    "SELECT * FROM Items WHERE Id = 54321",
    "SELECT Id, Name FROM Items WHERE Qty BETWEEN 10 AND 12 AND Region = 'region3'",
    "SELECT Region, COUNT(*), SUM(Amount), AVG(Qty) FROM Items GROUP BY Region",
    "SELECT Id, Name FROM Items ORDER BY Name",
    "SELECT DISTINCT Region, Qty FROM Items",
    "SELECT i.Id, r.Title FROM Items i, Regions r WHERE i.Region = r.Code",
};
const char* const kNamesOfQueries[] = {
    "indexed equality", "range and condition", "group", "order by", "distinct", "join"};

void BM_LocalSql(benchmark::State& state) {
    // Builds both stores before the timed loop; without this the first benchmark to run would
    // build them while setting up its session.
    shop();
    startRecordContexts();
    {
        // The services end with this block, before the record contexts are stopped below. The host
        // is declared before the scope that registers it.
        Host host;
        Service<SqlHost>::Scope hostScope{host};
        SqlServices services;
        sqlCursors().selectSqlCursor(false, "BENCH", false);
        logon("localgate");
        SqlCursor& cursor = *sqlCursors().selected();
        // The host name is the path of the data file and has to be set before connecting.
        cursor.session()->setHostName(shop().dataFile.string());
        connect(*cursor.session(), ConnectKeyword::Reconnect);
        const char* query = kQueries[state.range(0)];
        for (auto _ : state) {
            // The statement text is set anew in each iteration, so handling it is part of the
            // time, as sqlite3_prepare_v2 is in BM_Sqlite.
            cursor.clearStatement();
            appendStatement(cursor, query, {});
            if (executeServer(cursor) != 0) state.SkipWithError("the statement failed");
            std::vector<Value> row;
            int64_t rows = 0;
            while (fetchServerRow(cursor, 0, false, row) == 0) ++rows;
            benchmark::DoNotOptimize(rows);
        }
        // Closes the sessions while the host and the services they use still exist.
        sqlCursors().closeAllSqlSessions();
    }
    stopRecordContexts();
    state.SetLabel(kNamesOfQueries[state.range(0)]);
}

// Runs the same query text on the connection that filled the tables. Preparing, reading the rows
// and finalizing are all timed.
void BM_Sqlite(benchmark::State& state) {
    sqlite3* database = shop().database;
    const char* query = kQueries[state.range(0)];
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database, query, -1, &statement, nullptr);
        int64_t rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // As the runtime reads them: every column's value, once.
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            ++rows;
        }
        // Releases the statement in each iteration, since the next one prepares its own.
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(kNamesOfQueries[state.range(0)]);
}

// DenseRange includes both ends, so 0 to 5 runs the six queries.
BENCHMARK(BM_LocalSql)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
