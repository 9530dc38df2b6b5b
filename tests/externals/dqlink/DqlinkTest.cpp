/*
 * Drives the installed dqlink library through its numbered commands and compares what it stores
 * and fetches with what a second client sees: the sqlite3 program for a database file, the
 * PostgreSQL server's own query for the cluster. A test connects, passes the returned handle to
 * the later commands and reads results back from named variables and lists of the runtime. The
 * order of commands matters: Prepare comes before Bind and Execute, and a Fetch needs an executed
 * statement. Closing all sessions after a test makes the numbering start again, which the tests
 * rely on when they expect the first handle to be "2".
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/externals/ExternalTesting.h"
#include "tests/externals/ListTesting.h"
#include "tests/support/DataSources.h"
#include "tests/support/Files.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/Subprocess.h"

namespace externals::testing {
namespace {

// The number is what run() hands to the library to select the function, so a wrong value calls
// another function instead of failing to compile. The entries are not in numeric order (GetColumns
// = 9 follows 39); search the whole list before giving a new command its number.
enum Command : int16_t {
    Connect = 2,
    Disconnect = 3,
    GetDbState = 7,
    FetchAsynchronous = 10,
    Prepare = 11,
    Bind = 12,
    Execute = 13,
    Fetch = 15,
    Commit = 18,
    Rollback = 19,
    GetStatus = 20,
    SetOptionValue = 21,
    GetOptionList = 23,
    GetOptionValues = 24,
    GetLastErrorText = 25,
    CloseAllSessions = 31,
    ProposeTable = 33,
    CreateTable = 34,
    TruncateTable = 37,
    GetInternalTypes = 39,
    GetColumns = 9,
    GetDatabases = 5,
    ExecuteScript = 41,
    SetDefaultConversion = 30,
    GetFeatures = 35,
};

constexpr const char* kPostgresSource = "dqlink-postgres";
// Works together with the block sizes in the fetch tests: 1000 divides it evenly, while 1001 gives
// nine full blocks (9009 rows) and a last one of 991.
constexpr int kRows = 10'000;
// Same names and order as the cells of sampleRows() and the SELECTs of the tests; createAndFill()
// expects a layout of exactly this many rows.
constexpr const char* kColumns[] = {"id", "name", "amount", "day", "note"};

// Ids ascend from 1, which matches the ORDER BY id of the queries. Row 3, for example, is "3",
// "name 3", "3.5", "2024-01-13" and the note with the two non-ASCII characters.
Rows sampleRows() {
    Rows rows;
    for (int id = 1; id <= kRows; ++id) {
        // The day runs from 10 to 27, so it needs no padding and stays a valid date. The note is
        // written in the runtime's single-byte encoding, so every third row tests the conversion
        // on the way to the database and back.
        rows.push_back({std::to_string(id), "name " + std::to_string(id), std::to_string(id % 97) + ".5",
                        "2024-01-" + std::to_string(10 + id % 18), id % 3 == 0 ? "gr\xFC\xDF" : "plain"});
    }
    return rows;
}

/// The runtime's texts are Windows-1252, the clients' UTF-8: the characters of the sample are Latin-1 in both.
std::string runtimeText(std::string_view utf8) {
    std::string text;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // A two-byte sequence becomes one byte: C3 BC gives (3 << 6) | 3C = FC. The result fits a
        // byte only for the lead bytes C2 and C3, so sample data has to stay within Latin-1. A
        // lead byte at the very end has no partner and is copied as it is.
        if ((byte & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            text += static_cast<char>(((byte & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            text += utf8[i];
        }
    }
    return text;
}

/// Rows as the command-line clients print them: one a line, "|" between the values.
Rows parseLines(const std::string& output) {
    Rows rows;
    // Converting before splitting is harmless, since "|" and the line feed are ASCII and pass
    // through unchanged.
    std::istringstream lines(runtimeText(output));
    std::string line;
    while (std::getline(lines, line)) {
        rows.emplace_back();
        // std::getline yields no cell for an empty value after the last "|", so "a|" would give
        // one cell. The sample's last column is never empty, which keeps its rows at five cells.
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '|')) rows.back().push_back(cell);
    }
    return rows;
}

// Common base of the SQLite and PostgreSQL fixtures. The helpers exchange data with the library
// through fixed variable names such as "handle", "affected" and "state", so a later call
// overwrites the result of an earlier one.
class Dqlink : public ListExternalTest {
protected:
    Dqlink() : ListExternalTest(test::installedPath("external/dqlink.so")) {}

    // Returns whatever the library left in "handle" without checking for an error; an unknown
    // interface leaves "0". Callers compare the handle or errorCode() themselves.
    std::string connect(const std::string& interface, const std::string& host, const std::string& database,
                        const std::string& user = "", const std::string& password = "") {
        run(Connect, {text(interface), text(host), text(database), text(user), text(password), out("handle")});
        return variable("handle");
    }
    void list(const std::string& name, const Rows& rows, const std::vector<std::string>& columns) {
        // The list has to be empty before it is filled, otherwise rows of an earlier use would mix
        // with the new ones. A failed ASSERT leaves just this helper, and the calling test goes
        // on.
        ASSERT_EQ(runtime.list(name, columns).rowCount(), 0) << name;
        fillList(name, rows, columns);
    }
    // Leaves the executed statement as the session's current one, which is what fetchAll() then
    // binds and fetches from.
    void sql(const std::string& handle, const std::string& statement) {
        run(Prepare, {text(handle), text(statement)});
        ASSERT_EQ(errorCode(), 0) << errorText();
        run(Execute, {text(handle), number(0), out("affected")});
        ASSERT_EQ(errorCode(), 0) << errorText();
    }

    /// Proposes a table for the sample's columns, creates it and inserts the sample through one bound list.
    void createAndFill(const std::string& handle) {
        Rows description;
        for (const char* name : kColumns) {
            // The description has sixteen columns, of which three are filled: the name at index 2,
            // "40" at 4 and the type at 15. Just id is an integer; amount and day are declared as
            // strings too.
            std::vector<std::string> row(16);
            row[2] = name;
            row[4] = "40";
            row[15] = std::string_view(name) == "id" ? "integer" : "string";
            description.push_back(row);
        }
        std::vector<std::string> names;
        // Yields c0 to c15; the number of names has to match the width of the rows above.
        for (int c = 0; c < 16; ++c) names.push_back("c" + std::to_string(c));
        list("description", description, names);
        // Starts empty: ProposeTable fills it with one row for each described column, and
        // CreateTable then reads it.
        runtime.list("layout",
                     {"name", "logical", "type", "size", "decimals", "nullable", "default", "primary", "key", "match"});
        run(ProposeTable, {text(handle), runtime.passVariable("description"), runtime.passVariable("layout")});
        ASSERT_EQ(errorCode(), 0) << errorText();
        ASSERT_EQ(rowsOf("layout").size(), 5u);
        run(CreateTable, {text(handle), text("sample"), runtime.passVariable("layout")});
        ASSERT_EQ(errorCode(), 0) << errorText();

        list("data", sampleRows(), {"id", "name", "amount", "day", "note"});
        runtime.list("mapping", {"column"});
        // The five placeholders stand for the five columns of "data". Bind has to come between
        // Prepare and Execute, because it attaches the list to the prepared statement.
        run(Prepare, {text(handle), text("INSERT INTO sample VALUES (?, ?, ?, ?, ?)")});
        run(Bind, {text(handle), runtime.passVariable("mapping"), runtime.passVariable("data")});
        ASSERT_EQ(errorCode(), 0) << errorText();
        // One Execute inserts the whole bound list, so "affected" is 10000 and not 1.
        run(Execute, {text(handle), number(0), out("affected")});
        ASSERT_EQ(errorCode(), 0) << errorText();
        EXPECT_EQ(variable("affected"), std::to_string(kRows));
        // Left unchecked on purpose of both databases: SQLite accepts it, while the ODBC interface
        // answers with error 15. The SQLite test therefore calls expectSuccess() itself
        // afterwards.
        run(Commit, {text(handle)});
    }

    /// Fetches a query in blocks into the list that DB Bind named.
    Rows fetchAll(const std::string& handle, const std::string& query, int block) {
        sql(handle, query);
        runtime.list("mapping", {"column"});
        runtime.list("block", {"id", "name", "amount", "day", "note"});
        run(Bind, {text(handle), runtime.passVariable("mapping"), runtime.passVariable("block")});
        Rows all;
        for (;;) {
            run(Fetch, {text(handle), number(block), out("fetched")});
            // Returns the error text as the single row, so the caller's comparison fails and
            // prints the reason.
            if (errorCode() != 0) return {{errorText()}};
            // The list holds just the rows of the latest Fetch, as their number has to equal
            // "fetched". They must be copied out before the next round.
            const Rows rows = rowsOf("block");
            EXPECT_EQ(std::to_string(rows.size()), variable("fetched"));
            all.insert(all.end(), rows.begin(), rows.end());
            // The state is asked after the rows were added, so a short last block, such as the 991
            // rows with a block size of 1001, is still part of the result.
            run(GetStatus, {text(handle), out("state")});
            if (variable("state") == "FINISHED") break;
        }
        return all;
    }

    // Separates the library's caption from the details below it. Without a line feed, find()
    // returns npos and substr() gives the whole text.
    std::string firstLine() { return errorText().substr(0, errorText().find('\n')); }
};

// Uses a database file, so that the sqlite3 program can open the same data from outside the tested
// library.
class DqlinkSqlite : public Dqlink {
protected:
    const std::string file = (test::home() / "dqlink.db").string();
    void SetUp() override {
        Dqlink::SetUp();
        // Each test starts without the tables of the one before; removing a file that does not
        // exist is no error.
        std::filesystem::remove(file);
    }
    void TearDown() override { run(CloseAllSessions); }
};

TEST_F(DqlinkSqlite, CreatesFillsAndFetchesATable) {
    const std::string handle = connect("dqsqlite", "", file);
    ASSERT_EQ(handle, "2") << errorText();
    createAndFill(handle);
    expectSuccess();
    const std::string query = "SELECT id, name, amount, day, note FROM sample ORDER BY id";
    // The expected rows come from another program and not from sampleRows(), so a value stored
    // wrongly but read back the same way can still differ here.
    const Rows peer = parseLines(test::run({{"sqlite3", file, query}}).output);
    ASSERT_EQ(peer.size(), static_cast<size_t>(kRows));
    for (const int block : {1000, 1001}) EXPECT_EQ(fetchAll(handle, query, block), peer) << block;

    sql(handle, "DELETE FROM sample WHERE id > 10");
    run(Rollback, {text(handle)});
    expectSuccess();
    run(GetStatus, {text(handle), out("state")});
    EXPECT_EQ(variable("state"), "EXECUTED");
    // The count is 10 and not 10000: the DELETE stands although Rollback reported success.
    EXPECT_EQ(test::run({{"sqlite3", file, "SELECT count(*) FROM sample"}}).output, "10\n");
}

TEST_F(DqlinkSqlite, FailuresReachTheRuntimeAsCode15WithTheSessionsText) {
    connect("nosuch", "", file);
    EXPECT_EQ(errorCode(), 15);
    EXPECT_EQ(variable("handle"), "0");
    EXPECT_NE(errorText().find("nosuch"), std::string::npos) << errorText();
    // Handle "1" belongs to no session, yet it gives the text of the connect that has just failed.
    // Prepare refuses the same handle further down.
    run(GetLastErrorText, {text("1"), out("last")});
    EXPECT_NE(variable("last").find("nosuch"), std::string::npos);

    connect("dqsqlite", "", (test::home() / "no/such/folder/x.db").string());
    EXPECT_EQ(errorCode(), 15);
    EXPECT_EQ(firstLine(), "Connect failed.");
    // There must be more than the caption: the database's own message has to follow it.
    EXPECT_GT(errorText().size(), std::string("Connect failed.\n").size());

    const std::string handle = connect("dqsqlite", "", file);
    EXPECT_EQ(handle, "2");
    run(Prepare, {text(handle), text("SELECT 1")});
    // Prepared but not executed, so there is no result to fetch from.
    run(Fetch, {text(handle), number(10), out("fetched")});
    EXPECT_EQ(errorCode(), 15);
    EXPECT_EQ(firstLine(), "Fetching data failed.");
    EXPECT_NE(errorText().find("fetch"), std::string::npos) << errorText();

    run(TruncateTable, {text(handle), text("absent")});
    EXPECT_EQ(errorCode(), 15);
    EXPECT_EQ(firstLine(), "Could not truncate table.");
    EXPECT_NE(errorText().find("absent"), std::string::npos) << errorText();

    // The handle counts as a parameter, hence three against the expected two.
    run(Prepare, {text(handle), text("SELECT 1"), text("extra")});
    EXPECT_EQ(firstLine(), "Wrong parameter count. Got 3 parameters but expected 2.");
    // "7" was not handed out, and "1" lies below the first session's "2".
    for (const char* invalid : {"7", "1"}) {
        run(Prepare, {text(invalid), text("SELECT 1")});
        expectError(15, std::string("Database session handle '") + invalid + "' is invalid.");
    }
    run(GetDbState, {text(handle), out("state")});
    EXPECT_EQ(firstLine(), "Function call not supported.");
    run(GetOptionValues, {text(handle)});
    expectSuccess();
    run(FetchAsynchronous, {text("7")});
    EXPECT_EQ(errorCode(), 15);

    run(CloseAllSessions);
    // Getting "2" again shows that the numbering restarts once all sessions are closed.
    EXPECT_EQ(connect("dqsqlite", "", file), "2");
}

TEST_F(DqlinkSqlite, ListsItsTypesAndTheOptionsOfAnInterface) {
    runtime.list("types", {"name"});
    run(GetInternalTypes, {runtime.passVariable("types")});
    // Rows are compared in order, so the sequence of the types is part of the expectation.
    EXPECT_EQ(rowsOf("types"), (Rows{{"string"}, {"unicode"}, {"integer"}, {"float"}, {"binary"}, {"datetime"}}));
    runtime.list("options", {"key", "value", "name", "desc", "values"});
    run(GetOptionList, {text("dqsqlite"), runtime.passVariable("options")});
    expectSuccess();
    EXPECT_FALSE(rowsOf("options").empty());
    run(GetOptionList, {text("nosuch"), runtime.passVariable("options")});
    // rfind() with position 0 looks at the start alone, so this is a prefix test that allows
    // further details after the caption.
    EXPECT_EQ(firstLine().rfind("Loading interface 'nosuch' failed.", 0), 0u) << errorText();
    EXPECT_EQ(connect("dqsqlite", "", file), "2");  // no session was left behind
}

TEST_F(DqlinkSqlite, ChecksConversionListsAndNormalisesColumnFlags) {
    const std::string handle = connect("dqsqlite", "", file);
    run(ExecuteScript,
        {text(handle), text("CREATE TABLE t(a, b, c, d, e); INSERT INTO t VALUES (1, 2, 3, 4, 5)"), out("script")});
    expectSuccess();
    EXPECT_EQ(variable("script"), "");

    run(Prepare, {text(handle), text("INSERT INTO t VALUES (?, ?, ?, ?, ?)")});
    runtime.list("mapping", {"column"});
    list("one", {{"1", "2", "3", "4", "5"}}, {"a", "b", "c", "d", "e"});
    // Five columns, one less than the required six, so the list is refused wherever it is really
    // read as a conversion list.
    list("narrowConversion", {{"1", "2", "3", "4", "5"}}, {"k1", "k2", "k3", "k4", "k5"});
    run(Bind, {text(handle), runtime.passVariable("mapping"), runtime.passVariable("one"), text(""),
               runtime.passVariable("narrowConversion")});
    EXPECT_EQ(firstLine(), "Conversion list has to have at least 6 columns.");
    // In the fourth place a conversion list is not read.
    run(Bind, {text(handle), runtime.passVariable("mapping"), runtime.passVariable("one"),
               runtime.passVariable("narrowConversion")});
    expectSuccess();
    run(SetDefaultConversion, {text(handle), runtime.passVariable("narrowConversion")});
    EXPECT_EQ(firstLine(), "Conversion table has to have at least 6 columns.");

    // A result wider than the bound list fills the list's columns.
    sql(handle, "SELECT a, b, c, d, e FROM t");
    runtime.list("three", {"x", "y", "z"});
    run(Bind, {text(handle), runtime.passVariable("mapping"), runtime.passVariable("three")});
    run(Fetch, {text(handle), number(10), out("fetched")});
    expectSuccess();
    EXPECT_EQ(rowsOf("three"), (Rows{{"1", "2", "3"}}));

    std::vector<std::string> names;
    for (int c = 1; c <= 16; ++c) names.push_back("column" + std::to_string(c));
    runtime.list("description", names);
    run(GetColumns, {text(handle), text("t"), runtime.passVariable("description")});
    expectSuccess();
    const Rows description = rowsOf("description");
    ASSERT_EQ(description.size(), 5u);
    // Indexes count from 0, so the flags are column8, column9, column11 and column12 of the list.
    for (const auto& row : description)
        for (const int flag : {7, 8, 10, 11}) EXPECT_TRUE(row[flag] == "0" || row[flag] == "1") << row[flag];

    runtime.list("features", {"name"});
    run(GetFeatures, {text(handle), text(""), runtime.passVariable("features")});
    EXPECT_EQ(rowsOf("features"), (Rows{{"FUNCTIONS"}, {"PREDICATES"}, {"JOINS"}, {"UNIONS"}, {"SUBQUERIES"}}));
    // The list still holds the five names of the call before; the expected empty result shows that
    // they are removed.
    run(GetFeatures, {text(handle), text("joins"), runtime.passVariable("features")});
    EXPECT_EQ(rowsOf("features"), Rows{});
}

/// The tests' private PostgreSQL cluster, through the ODBC interface.
class DqlinkPostgres : public Dqlink {
protected:
    // The cluster starts at first use and is shared by the tests of this fixture. The second
    // static depends on the first and registers the data source once, however often server() is
    // called.
    static test::PostgresServer& server() {
        static test::PostgresServer shared;
        [[maybe_unused]] static const bool added = [] {
            shared.addDataSource(kPostgresSource);
            return true;
        }();
        return shared;
    }
    void SetUp() override {
        Dqlink::SetUp();
        // The cluster outlives a single test, so a table left by the previous one would stand in
        // the way of the next CREATE TABLE.
        server().query("DROP TABLE IF EXISTS sample");
    }
    void TearDown() override { run(CloseAllSessions); }
    // The data source name takes the place of the host and the database stays empty. The password
    // is a parameter so that a test can try a wrong one.
    std::string connectToServer(const std::string& password = test::PostgresServer::kPassword) {
        return connect("dqodbc", kPostgresSource, "", test::PostgresServer::kUser, password);
    }
};

TEST_F(DqlinkPostgres, CreatesFillsAndFetchesATable) {
    const std::string handle = connectToServer();
    ASSERT_EQ(handle, "2") << errorText();
    createAndFill(handle);
    const std::string query = "SELECT id, name, amount, day, note FROM sample ORDER BY id";
    const Rows peer = parseLines(server().query(query));
    ASSERT_EQ(peer.size(), static_cast<size_t>(kRows));
    for (const int block : {1000, 1001}) EXPECT_EQ(fetchAll(handle, query, block), peer) << block;
    for (const Command command : {Commit, Rollback}) {
        run(command, {text(handle)});
        EXPECT_EQ(errorCode(), 15);  // the interface has no transactions of its own to end
        EXPECT_EQ(firstLine(), command == Commit ? "Commit failed." : "Rollback failed.");
    }
}

TEST_F(DqlinkPostgres, CommitAndRollbackEndATransactionThatAScriptBegan) {
    const std::string handle = connectToServer();
    server().query("CREATE TABLE sample(id integer)");
    // Rollback has to come first: a row committed in the first round would break the check that
    // nothing shows before the end.
    for (const auto& [command, kept] : {std::pair{Rollback, ""}, std::pair{Commit, "2\n"}}) {
        run(ExecuteScript, {text(handle), text("BEGIN; INSERT INTO sample VALUES (2)"), out("script")});
        expectSuccess();
        // The server's query does not run in the tested session, so it sees no row until the
        // transaction is committed.
        EXPECT_EQ(server().query("SELECT id FROM sample"), "") << "nothing shows before the end";
        run(command, {text(handle)});
        expectSuccess();
        EXPECT_EQ(server().query("SELECT id FROM sample"), kept);
    }
}

TEST_F(DqlinkPostgres, NoPasswordIsShownOrLogged) {
    const std::string wrong = "wrong-Pa55word";
    connectToServer(wrong);
    EXPECT_EQ(errorCode(), 15);
    EXPECT_EQ(firstLine(), "Connect failed.");
    EXPECT_EQ(errorText().find(wrong), std::string::npos) << errorText();

    const std::string handle = connectToServer();
    ASSERT_EQ(handle, "2") << errorText();
    run(SetOptionValue, {text(handle), text("PASSWORD"), text(wrong)});
    EXPECT_EQ(errorText().find(wrong), std::string::npos) << errorText();

    // Searches the log files below the test home for the wrong password as well as the real one,
    // since both were passed to the library above.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::home())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".log") continue;
        std::ifstream log(entry.path());
        // The empty braces make the end iterator, so the whole file is read.
        const std::string content((std::istreambuf_iterator<char>(log)), {});
        EXPECT_EQ(content.find(wrong), std::string::npos) << entry.path();
        EXPECT_EQ(content.find(test::PostgresServer::kPassword), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace externals::testing
