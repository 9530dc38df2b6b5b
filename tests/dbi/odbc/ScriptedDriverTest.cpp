// Drivers that cannot be had, and drivers that misbehave.
#include "tests/dbi/odbc/ScriptedDriver.h"

#include <fmt/format.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <tuple>

#include "dbi/odbc/connection/CODBCConn.h"
#include "dbi/odbc/connection/CODBCDM.h"
#include "kesbase/db/plugin/Catalog.h"
#include "platform/SharedLibrary.h"
#include "tests/dbi/odbc/OdbcFixture.h"
#include "tests/support/ProcessLog.h"

namespace test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

// The script finds replacements by the complete text, so this must equal what the interface
// prepares, character for character.
const std::string kCharacterSetQuery =
    "select VALUE from sys.nls_database_parameters where PARAMETER='NLS_CHARACTERSET'";

// Tests the session against a driver whose name, answers and failures are set in `script`. What
// the session asked of the driver is then read from the recorded calls.
class ScriptedDriver : public OdbcFixture {
protected:
    // The script belongs to the loaded library and keeps its contents from one test to the next,
    // including the recorded calls.
    ScriptedDriver() { script = {}; }

    /// Connects a new interface object, as workarounds stay switched on in an old one.
    testing::AssertionResult passFor(const std::string& driver, const std::string& version, const Rows& settings = {}) {
        // Name and version have to be in place before connect(), since they decide which
        // workarounds the connection switches on.
        script.texts[SQL_DRIVER_NAME] = driver;
        script.texts[SQL_DRIVER_VER] = version;
        session.detachInterface();
        session.attachInterface("dqdb2");
        return connect(kScripted, settings);
    }
    bool isOn(const char* option) {
        CKesMemTable list;
        session.getOptionList(list);
        return std::ranges::count(rowsOf(list), Row{option, "1"}) > 0;
    }
    // Calls add up over all connections of a test, because passFor() does not clear them.
    auto countOf(const std::string& call) const { return std::ranges::count(script.calls, call); }

    // Loading the same library file again yields the instance that the driver manager uses, so
    // both sides see one script. This also holds for the source that reaches the library by a
    // symbolic link.
    DriverScript& script = *platform::SharedLibrary(scriptedDriver()).find<DriverScript*()>("driverScript")();
};

TEST_F(ScriptedDriver, BothInterfacesAreListedAndListTheSources) {
    CKesMemTable list;
    ASSERT_TRUE(session.getInterfaces(list));
    using kes::InterfaceList;
    EXPECT_THAT(rowsOf(list, {InterfaceList::kName, InterfaceList::kDescription}),
                IsSupersetOf({Row{"dqodbc", "ODBC"}, Row{"dqdb2", "IBM DB/2"}}));
    ASSERT_TRUE(succeeded(session.getHosts(list)));
    // The comparison is exact, so no other sources may be visible, and they are expected in
    // alphabetical order.
    EXPECT_EQ(rowsOf(list, {0}), (Rows{{kPostgres}, {kPostgresCursors}, {kScripted}, {kScriptedAccess}, {kSqlite}}));
}

TEST_F(ScriptedDriver, TheConnectionStringQuotesItsValues) {
    CKesMemTable settings = tableOf({{"CONNECTION_STRING", "Timeout=5"}});
    // The prefixes USER. and SYSTEM. do not become part of the DSN. Values with a semicolon, a
    // brace or a leading blank are put in braces, and a closing brace is doubled: " a}b" becomes
    // "{ a}}b}".
    ASSERT_TRUE(succeeded(session.connect("USER.SYSTEM.scripted-access", "", "me;Trace=1", " a}b", settings)));
    EXPECT_THAT(script.calls, Contains("SQLDriverConnect DSN=scripted-access;UID={me;Trace=1};PWD={ a}}b};Timeout=5;"
                                       "ImplicitCommitSync=Yes;"));

    EXPECT_FALSE(session.connect("USER.missing", "", "", "", settings));
    // The message names the source as the caller wrote it, with the prefix.
    EXPECT_THAT(lastError(), HasSubstr("Could not connect to USER.missing : ")) << "the second attempt";
}

TEST_F(ScriptedDriver, NameAndVersionChooseTheWorkarounds) {
    // The filter below keeps this order, so the expected lists have to follow it too.
    const Row all = {"WA_SYBASE_EMPTY", "FIX_BLOCK_SIZE", "WA_ORACLE_LOB_UPDATE", "WA_DB2_NUMERIC_GD",
                     "FORCE_NUMERIC_CHAR"};
    const std::tuple<std::string, std::string, Row> cases[] = {
        {"syodase.dll", "1", {"WA_SYBASE_EMPTY"}},
        {"SQORA32.DLL", "09.02.00.54", {"FIX_BLOCK_SIZE", "WA_ORACLE_LOB_UPDATE"}},
        {"sqora32.dll", "10.01.00.01", {"FIX_BLOCK_SIZE"}},
        {"DB2CLI.DLL", "08.01.0000", {"WA_DB2_NUMERIC_GD"}},
        {"DB2CLI.DLL", "07.02", {}},
        {"libdb2.a", "09.07", {"FORCE_NUMERIC_CHAR"}},
    };
    for (const auto& [driver, version, expected] : cases) {
        ASSERT_TRUE(passFor(driver, version));
        Row enabled = all;
        std::erase_if(enabled, [&](const std::string& option) { return !isOn(option.c_str()); });
        EXPECT_EQ(enabled, expected) << driver << " " << version;
    }
}

TEST_F(ScriptedDriver, SybaseStoresTheEmptyTextAsABlank) {
    ASSERT_TRUE(passFor("SYODASE.DLL", "1"));
    // A single blank is read back as the empty text, while two blanks are real data and stay.
    EXPECT_EQ(select("SELECT ' ', '  '"), (Rows{{"", "  "}}));
    EXPECT_THAT(script.calls, Contains(fmt::format("SQLSetStmtAttr {}", SQL_ATTR_CURSOR_SCROLLABLE)));
}

TEST_F(ScriptedDriver, OraclesCharacterSetDecidesOnUnicode) {
    // SQLite has no such table, so the query for the character set fails. The connection must
    // succeed all the same, without Unicode.
    ASSERT_TRUE(passFor("SQORA32.DLL", "11", {{"UNICODE", "1"}})) << "although the query fails";
    EXPECT_FALSE(isOn("FORCE_UNICODE"));
    script.statements[kCharacterSetQuery] = "SELECT 'WE8ISO8859P1'";
    ASSERT_TRUE(passFor("SQORA32.DLL", "11", {{"UNICODE", "1"}}));
    EXPECT_FALSE(isOn("FORCE_UNICODE"));

    script.statements[kCharacterSetQuery] = "SELECT 'AL32UTF8'";
    // SQLite does not understand the N'A' notation, so this query needs a replacement as well.
    script.statements["SELECT N'A', N'B' FROM dual"] = "SELECT 'A', 'B'";
    script.texts[SQL_DBMS_VER] = "08.01.0700 Oracle8i 8.1.7";
    ASSERT_TRUE(passFor("SQORA32.DLL", "11", {{"UNICODE", "1"}}));
    EXPECT_THAT(script.calls, Contains("SQLPrepare SELECT N'A', N'B' FROM dual"));
    EXPECT_EQ(select("SELECT 'Ωmega'"), (Rows{{"Ωmega"}}));
    // The wide type proves that the text was read as Unicode, and did not just happen to arrive
    // intact.
    EXPECT_THAT(script.calls, Contains(fmt::format("SQLBindCol 1 {}", SQL_C_WCHAR)));
}

TEST_F(ScriptedDriver, OracleKeepsItsBlockSizeAndGetsLongValuesAtOnce) {
    ASSERT_TRUE(passFor("SQORA32.DLL", "09.02.00.54"));
    ASSERT_TRUE(run("CREATE TABLE t(body text, n numeric(50,45))"));
    const std::string body(5000, 'x');
    ASSERT_TRUE(send("INSERT INTO t(body) VALUES (?)", Rows(5, {body})));
    // The 5000 characters are bound as a whole. Without this workaround a long value is sent in
    // pieces by SQLPutData, as MarkersAreBoundOnceAndOnlyLongValuesAreDeferred shows.
    EXPECT_EQ(countOf("SQLPutData"), 0);

    CKesMemTable block;
    ASSERT_TRUE(run("SELECT length(body) FROM t"));
    // The first fetch settles the block size at 2. The second asks for 500 rows and still gets
    // two, starting at row 3.
    ASSERT_TRUE(session.bind(&block, nullptr, nullptr) && session.fetch(2, nullptr) && session.fetch(500, nullptr));
    EXPECT_EQ(rowsOf(block), Rows(2, {"5000"}));
    EXPECT_THAT(script.calls, Contains(fmt::format("SQLFetchScroll {} 3", SQL_FETCH_NEXT)));

    CKesMemTable columns;
    ASSERT_TRUE(succeeded(session.getColumns("t", &columns)));
    // Row 1 describes n. Its declared precision of 50 is reported as 38, the most that an Oracle
    // NUMBER can be declared with.
    EXPECT_EQ(columns.getIntValue(kes::ColumnList::kSize, 1), 38);
}

TEST_F(ScriptedDriver, DecimalsComeAsTextWhereTheStructureFails) {
    // SQLite stores plain text here, and the script passes the column off as a decimal.
    script.columnTypes["n"] = SQL_DECIMAL;
    // The last number counts the attempts to bind the numeric structure. The case with an attempt
    // must come last, as the recorded calls are not cleared in between.
    const std::tuple<std::string, std::string, std::string, int> cases[] = {
        {"DB2CLI.DLL", "08.01", "12.50", 0}, {"libdb2.a", "09.07", "12,50", 0}, {"other", "1", "12.50", 1}};
    for (const auto& [driver, version, expected, attempts] : cases) {
        ASSERT_TRUE(passFor(driver, version));
        // The table outlives each case, as the database file stays the same. Ignoring duplicates
        // keeps it at one row although the insert runs three times.
        ASSERT_TRUE(run("CREATE TABLE IF NOT EXISTS t(n varchar(10) UNIQUE ON CONFLICT IGNORE)"));
        ASSERT_TRUE(run("INSERT INTO t VALUES ('12,50')"));
        EXPECT_EQ(select("SELECT n FROM t"), (Rows{{expected}})) << driver;
        EXPECT_EQ(countOf(fmt::format("SQLBindCol 1 {}", SQL_C_NUMERIC)), attempts) << driver;
    }
}

TEST_F(ScriptedDriver, ADecimalIsSentAsTextWhereTheStructureIsRefused) {
    script.markerType = SQL_DECIMAL;
    ASSERT_TRUE(connect(kScripted));
    ASSERT_TRUE(run("CREATE TABLE t(n text)"));
    // The first value has more digits than a double can hold and a comma as its decimal sign. The
    // column is text, so peer() shows exactly what was sent: a point instead of the comma, and 1e5
    // written out.
    ASSERT_TRUE(send("INSERT INTO t VALUES (?)", {{"12345678901234567890,0123456789"}, {"1e5"}}));
    EXPECT_EQ(peer("SELECT * FROM t"), "12345678901234567890.0123456789\n100000\n");
}

TEST_F(ScriptedDriver, MarkersAreBoundOnceAndOnlyLongValuesAreDeferred) {
    ASSERT_TRUE(connect(kScripted));
    ASSERT_TRUE(run("CREATE TABLE t(id int, body text)"));
    const Rows rows = {{"1", "a"}, {"2", std::string(3000, 'x')}, {"3", kNull}, {"4", "b"}};
    ASSERT_TRUE(send("INSERT INTO t VALUES (?, ?)", rows));
    // The parameter is bound once for the four rows, not once per row.
    EXPECT_EQ(countOf(fmt::format("SQLBindParameter 1 {}", SQL_C_CHAR)), 1);
    // Only the value of 3000 characters is sent later. The short ones and the null travel in the
    // bound buffer.
    EXPECT_EQ(countOf("SQLPutData"), 1);

    script.refused = {"SQLPutData"};
    EXPECT_FALSE(send("INSERT INTO t VALUES (?, ?)", {rows[1]}));
    EXPECT_THAT(lastError(), HasSubstr("Sending DataAtExec data failed"));
    // The row whose value could not be sent must leave nothing behind, so the table still holds
    // the first four.
    EXPECT_EQ(select("SELECT * FROM t"), rows);
}

TEST_F(ScriptedDriver, TheCatalogueDescribesMarkersWhereTheDriverCannot) {
    // The session now has to find out the types from the columns of the table that the statement
    // names. That price is a number is what turns 1,5 into 1.5.
    script.refused = {"SQLDescribeParam"};
    ASSERT_TRUE(connect(kScripted));
    ASSERT_TRUE(run("CREATE TABLE t(id int, price double)"));
    ASSERT_TRUE(send("INSERT INTO t VALUES (?, ?)", {{"1", "1,5"}, {"2", "2,5"}}));
    // The column is found although it is written in upper case, and the markers are matched in the
    // order of the statement: the price first, then the id.
    ASSERT_TRUE(send("UPDATE t SET PRICE=? WHERE id=?", {{"3,5", "2"}}));
    EXPECT_EQ(peer("SELECT * FROM t"), "1|1.5\n2|3.5\n");

    // SQLite knows rowid, but it is not among the declared columns, so its marker cannot be
    // described.
    EXPECT_FALSE(send("DELETE FROM t WHERE rowid=?", {{"1"}}));
    EXPECT_THAT(lastError(), HasSubstr("Could not describe the statement"));
}

TEST_F(ScriptedDriver, ALimitedDriverStillDeliversWholeValues) {
    const Rows rows = {{"a", "1"}, {"b", "2"}, {std::string(3000, 'c'), "3"}, {kNull, "4"}};
    // The driver denies all extensions of SQLGetData, such as reading columns out of order or from
    // a block of rows.
    script.masks[SQL_GETDATA_EXTENSIONS] = 0;
    ASSERT_TRUE(connect(kScripted));
    // SQLite does not enforce the declared length, so 3000 characters fit into varchar(2). A
    // buffer sized by the declaration is too small for the third row.
    ASSERT_TRUE(run("CREATE TABLE t(name varchar(2), id int)"));
    ASSERT_TRUE(send("INSERT INTO t VALUES (?, ?)", rows));
    EXPECT_EQ(select("SELECT * FROM t"), rows);

    // Row 3 is the one with the long value. Refusing the jump back to it makes the fetch fail,
    // which shows that the value is read a second time.
    script.refused = {fmt::format("SQLFetchScroll {} 3", SQL_FETCH_ABSOLUTE)};
    EXPECT_THAT(select("SELECT * FROM t").back().front(), HasSubstr("Fetching data failed"));
    // The refusal of the jump remains in the set, so the success below also shows that it is no
    // longer tried.
    script.refused.insert(fmt::format("SQLSetStmtAttr {}", SQL_ATTR_CURSOR_TYPE));
    EXPECT_EQ(select("SELECT * FROM t"), rows) << "a cursor that cannot go back reads single rows from the start";
}

TEST_F(ScriptedDriver, FeaturesAreReportedByName) {
    // SUM is left out of the functions because its bit is missing. Unions are reported
    // differently: a missing kind is listed with "false".
    script.masks = {{SQL_AGGREGATE_FUNCTIONS, SQL_AF_ALL | SQL_AF_AVG}, {SQL_UNION, SQL_U_UNION}};
    ASSERT_TRUE(connect(kScripted));
    CKesMemTable functions;
    CKesMemTable unions;
    ASSERT_TRUE(session.getInfo(eInfoTypes::FUNCTIONS, functions) && session.getInfo(eInfoTypes::UNIONS, unions));
    EXPECT_THAT(rowsOf(functions), IsSupersetOf({Row{"ALL", "AGGREGATE"}, Row{"AVG", "AGGREGATE"}}));
    EXPECT_THAT(rowsOf(functions), Not(Contains(Row{"SUM", "AGGREGATE"})));
    EXPECT_EQ(rowsOf(unions), (Rows{{"UNION", "true"}, {"UNION_ALL", "false"}}));
}

TEST_F(ScriptedDriver, ADriverThatHangsInDisconnectCostsOnlyTheTimeOut) {
    std::promise<void> release;
    // Shared with the action, so the promise lives as long as the thread that hangs in it may need
    // it.
    const auto returned = std::make_shared<std::promise<void>>();
    // std::function needs a copyable action, and share() provides a future that can be copied.
    script.onDisconnect = [released = release.get_future().share(), returned] {
        released.wait();
        returned->set_value();
    };
    const ProcessLog log(3);
    {
        // Leaving this block destroys the environment and disconnects. The hook does not return,
        // so the timeout of 1 second, logged as 1000, has to end the wait.
        dqodbc::CODBCDM environment;
        environment.connectSource(kScripted, {},
                                  tableOf({{"ISOLATION_LEVEL", "DEFAULT"}, {"DISCONNECT_TIMEOUT", "1"}}));
    }
    EXPECT_THAT(log.text(), HasSubstr("Disconnecting with timeout 1000"));
    EXPECT_THAT(log.text(), HasSubstr("Disconnect timed out."));

    // A new connection has to work while the earlier disconnect still hangs.
    ASSERT_TRUE(connect(kSqlite));
    EXPECT_EQ(select("SELECT 1"), (Rows{{"1"}}));
    release.set_value();
    // Waits until the hook has got past its own wait, so that it is not still blocked there when
    // the test ends.
    returned->get_future().wait();
}

}  // namespace
}  // namespace test
