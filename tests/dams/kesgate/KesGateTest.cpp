/*
 * Runs kesgate through the same checks twice, once on a new SQLite file and once on PostgreSQL
 * through ODBC. The fixture logs on, connects and creates the table people before a test body
 * starts, and closes the sessions when it ends. A test sets named variables, sends a statement
 * that names them as @[NAME], and fetches the rows one by one until the status is no longer 0.
 * What kesgate stored is often checked by asking the server directly, past the module. The tests
 * that need a server process, to watch its sessions or end one, skip SQLite.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KesGateServers.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlOperations.h"
#include "runtime/sql/SqlServices.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/SqlStatusFunctions.h"
#include "runtime/sql/StatementText.h"
#include "tests/support/DataSources.h"
#include "tests/support/Files.h"
#include "tests/support/NamedVariables.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/Subprocess.h"

namespace pardo::sql {
namespace {

using ::testing::ElementsAre;

/// A session through kesgate on a new SQLite file or on PostgreSQL through ODBC, with the variables that
/// statements bind.
class KesGateTest : public ::testing::TestWithParam<Server> {
protected:
    // The members are built before this body runs, so the file path and the installed services are
    // there when the session logs on. The checks are EXPECT because GoogleTest's ASSERT macros
    // cannot stand in a constructor; a failed connection shows here and the test body still runs.
    KesGateTest() {
        sqlCursors().closeAllSqlSessions();
        variables.set("ID", Value::ofInt(0));
        variables.set("NAME", Value::ofText(""));
        EXPECT_EQ(sqlCursors().selectSqlCursor(false, "GATE", false), 0);
        EXPECT_EQ(logon("kesgate"), 0);
        // The cluster is shared by the tests of the program, so tables left by an earlier test
        // would make CREATE TABLE fail. The SQLite file lies in a temporary folder of this fixture
        // and needs no such clearing.
        if (GetParam() == Server::Postgres) {
            postgres().query("DROP TABLE IF EXISTS people");
            postgres().query("DROP TABLE IF EXISTS days");
            postgres().query("DROP TABLE IF EXISTS made");
            session().setHostName(std::string("dqodbc:") + kPostgresSource);
            session().setUserName(test::PostgresServer::kUser);
            session().setPassword(test::PostgresServer::kPassword);
        } else {
            session().setHostName("dqsqlite:" + file.string());
        }
        const int16_t connected = connect(session(), ConnectKeyword::Reconnect);
        EXPECT_EQ(connected, 0) << statusMessage();
        EXPECT_EQ(run("CREATE TABLE people(id integer, name text)"), 0) << statusMessage();
    }
    // This body runs before the members are destroyed, so the sessions close while the folder, the
    // host and the variables still exist.
    ~KesGateTest() override { sqlCursors().closeAllSqlSessions(); }

    SqlCursor& cursor() { return *sqlCursors().selected(); }
    SqlSession& session() { return *cursor().session(); }

    // Both the text and the bind items must be cleared first, since appending adds to what the
    // cursor holds. A status other than 0 from the appending is returned at once, and nothing is
    // executed.
    int16_t run(std::string_view statement) {
        cursor().clearStatement();
        cursor().clearBindItems();
        if (const int16_t appended = appendStatement(cursor(), statement, {})) return appended;
        return executeServer(cursor());
    }

    // The name "<null>" stands for a null, in the same spelling that rows() writes, so that
    // literal text cannot be stored with this helper. The values reach the statement through the
    // variables ID and NAME, which keep them after the call.
    int16_t insert(int id, std::string name) {
        variables.set("ID", Value::ofInt(id));
        variables.set("NAME", name == "<null>" ? nullText() : Value::ofText(name));
        return run("INSERT INTO people VALUES (@[ID], @[NAME])");
    }

    // The null still has the character type, so the parameter for the text column is typed
    // although it has no value.
    static Value nullText() {
        Value value;
        value.setNull(DataType::Character, 0);
        return value;
    }

    // Each value is followed by a bar, the last one too: the row 1, two reads as "1|two|". Any
    // status but 0 ends the loop, so a test that cares how the rows ended must call fetchServerRow
    // itself.
    std::vector<std::string> rows(std::string_view query) {
        EXPECT_EQ(run(query), 0) << statusMessage();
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

    // The request takes one integer argument, so the address of the record travels as intptr_t and
    // the module fills the record in place.
    std::string statusMessage() {
        DamStatusRecord record{};
        session().request(DAM_OP_STATUS, reinterpret_cast<intptr_t>(&record));
        return record.message;
    }

    /// What the server itself answers, a line a row.
    std::string shell(const std::string& sql) const {
        // This answer does not pass through kesgate, so it shows what was really stored. Both ways
        // give the cells of a row parted by bars and a line feed after each row.
        if (GetParam() == Server::Postgres) return postgres().query(sql);
        return test::run({.arguments = {"sqlite3", file.string(), sql}}).output;
    }

    // The order of these members matters: the file path is made from the folder, and each scope
    // comes after the object it installs. Destruction runs backwards, so a scope ends before its
    // object does.
    test::TempDir folder;
    std::filesystem::path file = folder / "people.db";
    KesGateHost host;
    Service<SqlHost>::Scope hostScope{host};
    test::NamedVariables variables;
    Service<ItemNames>::Scope namesScope{variables};
    Service<ItemAccess>::Scope itemsScope{variables};
};

TEST_P(KesGateTest, ValuesWithQuotesSemicolonsAndNullsTravelAsParametersAndReadBackUnchanged) {
    // Pasted between quotes, this name would end the text at its own quote and add a second
    // statement. As a parameter it is plain data.
    ASSERT_EQ(insert(1, "O'Brien; DROP TABLE people; --"), 0) << statusMessage();
    ASSERT_EQ(insert(2, "<null>"), 0) << statusMessage();
    // The runtime's text is Windows-1252; the file holds Unicode.
    ASSERT_EQ(insert(3, "\xC6r\xF8 \x80"), 0) << statusMessage();
    EXPECT_THAT(rows("SELECT id, name FROM people ORDER BY id"),
                ElementsAre("1|O'Brien; DROP TABLE people; --|", "2|<null>|", "3|\xC6r\xF8 \x80|"));
    // The count of 3 also shows that the table is still there after the name with DROP TABLE in
    // it.
    EXPECT_EQ(shell("SELECT count(*) FROM people"), "3\n");
    // The bytes C6, 72, F8, 20 and 80 are Æ, r, ø, a space and € in Windows-1252. The server must
    // hold the same characters in its own encoding, not the bytes.
    EXPECT_EQ(shell("SELECT name FROM people WHERE id = 3"), "Ærø €\n");
}

TEST_P(KesGateTest, TheServerSeesMarkersWhereTheValuesGo) {
    if (GetParam() != Server::Postgres) GTEST_SKIP() << "only a server shows the statements of its sessions";
    ASSERT_EQ(insert(7, "a secret value"), 0) << statusMessage();
    // pg_stat_activity shows the latest statement of a session, so the INSERT is still there while
    // the session is idle. The condition on pid leaves out the session that asks, whose own text
    // contains the pattern.
    const std::string seen =
        shell("SELECT query FROM pg_stat_activity WHERE query LIKE 'INSERT INTO people%' AND pid <> pg_backend_pid()");
    EXPECT_THAT(seen, ::testing::HasSubstr("INSERT INTO people VALUES ($1, $2)"));
    EXPECT_THAT(seen, ::testing::Not(::testing::HasSubstr("secret")));
}

// The character entry of the session's type map is copied, switched to literal and put back, so
// texts are then written into the statement while the integer id stays a parameter.
TEST_P(KesGateTest, ATextThatTheTypeMapSendsAsALiteralDoublesItsQuoteAndReadsBackTheSame) {
    DamTypeMapEntry entry = *session().typeMap.entry(DataType::Character, 0);
    entry.literal = 1;
    session().typeMap.setEntry(entry);
    ASSERT_EQ(insert(1, "it's"), 0) << statusMessage();
    EXPECT_THAT(rows("SELECT name FROM people"), ElementsAre("it's|"));
    EXPECT_EQ(shell("SELECT name FROM people WHERE id = 1"), "it's\n");
    if (GetParam() == Server::Postgres) {
        // The last statement of the session is now a SELECT, so another insert is needed before
        // pg_stat_activity shows an INSERT again. Only the name is written out, with its quote
        // doubled: ($1, 'it''s').
        ASSERT_EQ(insert(2, "it's"), 0) << statusMessage();
        EXPECT_THAT(shell("SELECT query FROM pg_stat_activity WHERE query LIKE 'INSERT INTO people%' AND pid <> "
                          "pg_backend_pid()"),
                    ::testing::HasSubstr("INSERT INTO people VALUES ($1, 'it''s')"));
    }
}

TEST_P(KesGateTest, DatesAndNumbersTravelAsTheTextsThatTheServerReads) {
    ASSERT_EQ(run("CREATE TABLE days(d date, t timestamp, n double precision)"), 0) << statusMessage();
    constexpr uint8_t kDateAlone = 0;
    constexpr uint8_t kDateAndTime = 4;
    Value day;
    day.setDate(DateTime::ofDate(2026, 12, 29), kDateAlone);
    Value moment;
    DateTime time = DateTime::ofDate(2027, 1, 2).withTime(13, 45);
    // The seconds are set apart from the hours and minutes and count only with hasSeconds; the
    // server's answer must end in 13:45:09.
    time.second = 9;
    time.hasSeconds = true;
    moment.setDate(time, kDateAndTime);
    variables.set("DAY", day);
    variables.set("MOMENT", moment);
    // A text with few decimals would turn this number into zero. The query multiplies it by
    // 100000000, and 1.25e-7 times that is 12.5, so lost digits would show.
    variables.set("SMALL", Value::ofNumber(1.25e-7));
    ASSERT_EQ(run("INSERT INTO days VALUES (@[DAY], @[MOMENT], @[SMALL])"), 0) << statusMessage();
    EXPECT_EQ(shell("SELECT d, t, n * 100000000 FROM days"), "2026-12-29|2027-01-02 13:45:09|12.5\n");
    EXPECT_THAT(rows("SELECT d FROM days"), ElementsAre("2026-12-29|"));
}

TEST_P(KesGateTest, FetchedRowsFillTheColumnItemsAndTheOutputFile) {
    ASSERT_EQ(insert(1, "O'Brien; x"), 0) << statusMessage();
    ASSERT_EQ(insert(2, "two"), 0) << statusMessage();
    ASSERT_EQ(run("SELECT id, name FROM people ORDER BY id"), 0) << statusMessage();
    // The fetch puts the first column into the first item listed here and the second into the
    // next. The inserts left ID at 2 and NAME at "two", so the 1 and "O'Brien; x" found below can
    // only come from the fetched row.
    cursor().columns() = {{*variables.resolveItemName({}, "ID")}, {*variables.resolveItemName({}, "NAME")}};
    sqlCursors().activate(true);
    EXPECT_EQ(operations::fetchInto(FetchKind::ColumnItems, "", 1, false), 0);
    CountedString scratch;
    EXPECT_EQ(variables.get("ID").getInt(), 1);
    EXPECT_EQ(variables.get("NAME").peekText(scratch), "O'Brien; x");
    sqlCursors().activate(false);

    // The query runs again because the first fetch has already used up a row, and the file must
    // hold both.
    ASSERT_EQ(run("SELECT id, name FROM people ORDER BY id"), 0) << statusMessage();
    sqlCursors().activate(true);
    // A count of 0 sets no limit here: both rows are written. The file is closed before it is
    // read, so that its whole content is on disk.
    EXPECT_EQ(operations::fetchInto(FetchKind::OutputFile, (folder / "rows.txt").string(), 0, false), 0);
    cursor().closeOutputFile();
    sqlCursors().activate(false);
    EXPECT_EQ(test::readFile(folder / "rows.txt"), "1\tO'Brien; x\t\r2\ttwo\t\r");
}

TEST_P(KesGateTest, ColumnDefinitionsNameTheServersTypesAndMakeATable) {
    variables.set("AMOUNT", Value::ofNumber(2.5, 2));
    MemHandle fields;
    ASSERT_EQ(tokenizeParameter({}, kindByte(ParameterKind::NamedFieldList), "ID, NAME, AMOUNT/NN", fields).code,
              ErrorCode::None);
    SessionReports reports;
    Value definitions;
    reports.fieldListSql(90, fields.bytes(), definitions);
    const std::string text(definitions.toText().view());
    // The two servers name their types differently, so the pattern accepts any type name without a
    // space. What is fixed is the order of the columns and that /NN becomes NOT NULL; running the
    // definitions proves that the server knows the types.
    EXPECT_THAT(text, ::testing::MatchesRegex(" ID [^ ]+, NAME [^ ]+, AMOUNT [^ ]+ NOT NULL")) << text;
    EXPECT_EQ(run("CREATE TABLE made(" + text + ")"), 0) << text << ": " << statusMessage();
    EXPECT_EQ(run("INSERT INTO made VALUES (1, 'x', 2.5)"), 0) << statusMessage();
}

TEST_P(KesGateTest, AValueLongerThanItsCellComesBackWhole) {
    std::string longText(32000, 'x');
    // Three characters replace three, so the length stays 32000 while quotes of both kinds stand
    // in the middle of the text.
    longText.replace(100, 3, "'\"'");
    ASSERT_EQ(insert(1, longText), 0) << statusMessage();
    EXPECT_THAT(rows("SELECT name FROM people"), ElementsAre(longText + "|"));
}

TEST_P(KesGateTest, ManyRowsComeInBlocksAndABoundConditionSelectsThem) {
    for (int id = 1; id <= 250; ++id) ASSERT_EQ(insert(id, "n" + std::to_string(id)), 0);
    // The loop left ID at 250. With 240 bound, the condition selects the ids 241 to 250, which are
    // ten rows.
    variables.set("ID", Value::ofInt(240));
    EXPECT_THAT(rows("SELECT count(*) FROM people"), ElementsAre("250|"));
    EXPECT_EQ(rows("SELECT id FROM people WHERE id > @[ID]").size(), 10u);
}

TEST_P(KesGateTest, AStatementThatFailsWhileItsRowsAreReadEndsTheFetchWithAFailure) {
    for (int id = 1; id <= 250; ++id) ASSERT_EQ(insert(id, "n"), 0);
    // The server meets the fault only at row 240, in a block after the first.
    const std::string failing = GetParam() == Server::Postgres ? "1 / (id - 240)" : "abs(-9223372036854775808)";
    // The fault depends on the row, so it arises when row 240 is computed. It may show when the
    // statement runs or during a later fetch; the loop is entered only after a status of 0, and
    // either way the last status must be a failure.
    int16_t status = run("SELECT CASE WHEN id = 240 THEN " + failing + " ELSE id END FROM people ORDER BY id");
    int fetched = 0;
    std::vector<Value> row;
    if (status == 0)
        while ((status = fetchServerRow(cursor(), 0, false, row)) == 0) ++fetched;
    EXPECT_EQ(status, status::kFailed) << fetched << " rows read";
}

TEST_P(KesGateTest, TwoCursorsOfASessionReadTheirOwnRowsWhenTheirFetchesInterleave) {
    for (int id = 1; id <= 250; ++id) ASSERT_EQ(insert(id, "n" + std::to_string(id)), 0);
    SqlCursor& first = cursor();
    ASSERT_EQ(run("SELECT id FROM people ORDER BY id"), 0) << statusMessage();
    std::vector<Value> row;
    ASSERT_EQ(fetchServerRow(first, 0, false, row), 0);
    // The first argument is true here and no logon follows, so the second cursor works in the
    // session of GATE. Its query must not disturb the rows that the first cursor has still to
    // read.
    ASSERT_EQ(sqlCursors().selectSqlCursor(true, "SECOND", false), 0);
    ASSERT_NE(&cursor(), &first);
    EXPECT_THAT(rows("SELECT name FROM people WHERE id = 7"), ElementsAre("n7|"));
    ASSERT_EQ(sqlCursors().selectSqlCursor(false, "GATE", true), 0);
    // One row was fetched before the second cursor was selected, so the count starts at 1 and must
    // reach 250.
    int fetched = 1;
    int last = 0;
    while (fetchServerRow(first, 0, false, row) == 0) {
        ++fetched;
        CountedString scratch;
        last = std::stoi(std::string(row[0].peekText(scratch)));
    }
    EXPECT_EQ(fetched, 250);
    EXPECT_EQ(last, 250);
}

TEST_P(KesGateTest, ASessionThatTheServerEndsPartWayThroughAFetchNeverEndsAsIfAllWereRead) {
    if (GetParam() != Server::Postgres) GTEST_SKIP() << "only a server can end a session";
    constexpr int kRows = 100'000;
    shell("INSERT INTO people SELECT x, 'n' || x FROM generate_series(1, " + std::to_string(kRows) + ") AS x");
    ASSERT_EQ(run("SELECT id, name FROM people"), 0) << statusMessage();
    std::vector<Value> row;
    ASSERT_EQ(fetchServerRow(cursor(), 0, false, row), 0);
    // The answer of a single "t" proves that exactly one other client session was ended, the one
    // that kesgate opened.
    ASSERT_EQ(shell("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
                    "pid <> pg_backend_pid() AND backend_type = 'client backend'"),
              "t\n");
    int fetched = 1;
    int16_t status = 0;
    while ((status = fetchServerRow(cursor(), 0, false, row)) == 0) ++fetched;
    // Rows that had reached the client before the end may all come; a cut-short result must fail.
    EXPECT_TRUE(status == status::kFailed || (status == status::kNoMoreRows && fetched == kRows))
        << fetched << " rows, status " << status;
    // The session does not come back by itself: a later statement fails too, and its message
    // speaks of the connection.
    EXPECT_EQ(run("SELECT count(*) FROM people"), status::kFailed);
    EXPECT_THAT(statusMessage(), ::testing::HasSubstr("connection"));
}

/// Asks for a break from the second time on.
class BreakingHost : public Host {
public:
    // The first call counts to 1 and answers false; the second counts to 2 and answers true, as do
    // those after it. This lets one block through before the break.
    bool checkUserBreak(bool /*breakable*/) override { return ++m_asked > 1; }

private:
    int m_asked = 0;
};

TEST_P(KesGateTest, AUserBreakEndsALongFetchAtTheNextBlock) {
    constexpr int kRows = 100'000;
    shell("INSERT INTO people WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
          std::to_string(kRows) + ") SELECT x, 'n' || x FROM c");
    ASSERT_EQ(run("SELECT id, name FROM people"), 0) << statusMessage();
    BreakingHost breaking;
    const Service<Host>::Scope hostScope(breaking);
    std::vector<Value> row;
    int fetched = 0;
    int16_t status = 0;
    while ((status = fetchServerRow(cursor(), 0, false, row)) == 0) ++fetched;
    EXPECT_EQ(status, status::kUserBreak);
    EXPECT_GT(fetched, 0);
    EXPECT_LT(fetched, kRows);
    EXPECT_EQ(fetched % 100, 0) << "a block is read whole";
    // The runtime error is cleared first, so the number checked afterwards can only come from
    // mapping the status.
    setRuntimeError(0);
    mapDamStatus(&session(), status);
    EXPECT_EQ(currentRuntimeError().number, sql_error::kUserBreak);
}

TEST_P(KesGateTest, InManualModeRollbackKeepsNothingAndCommitKeepsAll) {
    sqlCursors().activate(true);
    ASSERT_EQ(operations::setTransactionMode(close_code::kSession), 0);
    ASSERT_EQ(insert(1, "gone"), 0) << statusMessage();
    ASSERT_EQ(operations::rollback(), 0) << statusMessage();
    ASSERT_EQ(insert(2, "kept"), 0) << statusMessage();
    ASSERT_EQ(insert(3, "kept too"), 0) << statusMessage();
    ASSERT_EQ(operations::commit(), 0) << statusMessage();
    sqlCursors().activate(false);
    // The question goes through another connection, which sees committed rows only. Row 1 went
    // with the rollback; rows 2 and 3 came with the commit.
    EXPECT_EQ(shell("SELECT id FROM people ORDER BY id"), "2\n3\n");
}

TEST_P(KesGateTest, AFailingStatementFailsWithTheServersTextInTheStatus) {
    EXPECT_EQ(run("SELECT * FROM nowhere"), status::kFailed);
    EXPECT_THAT(statusMessage(), ::testing::HasSubstr("nowhere"));
    // The status functions ask the module through the same request.
    Value message;
    // Asked with 132, the status function gives the message of the last failure, the same text
    // that the direct request returned.
    ASSERT_EQ(sqlStatusValue(132, message), ErrorCode::None);
    EXPECT_THAT(std::string(message.toText().view()), ::testing::HasSubstr("nowhere"));
}

TEST_P(KesGateTest, TheStatusCountsTheRowsThatTheLastStatementChanged) {
    for (int id = 1; id <= 5; ++id) ASSERT_EQ(insert(id, "n"), 0) << statusMessage();
    ASSERT_EQ(run("UPDATE people SET name = 'm' WHERE id > 2"), 0) << statusMessage();
    Value changed;
    ASSERT_EQ(sqlStatusValue(134, changed), ErrorCode::None);
    // The ids 3, 4 and 5 are above 2, so three rows changed. The DELETE that matches nothing must
    // then set the count to 0 and not leave the 3.
    EXPECT_EQ(changed.getInt(), 3);
    ASSERT_EQ(run("DELETE FROM people WHERE id = 99"), 0) << statusMessage();
    ASSERT_EQ(sqlStatusValue(134, changed), ErrorCode::None);
    EXPECT_EQ(changed.getInt(), 0);
}

TEST_P(KesGateTest, TheCatalogueListsTheTablesAndTheirColumns) {
    sqlCursors().activate(true);
    ASSERT_EQ(operations::listCatalog(close_code::kCursor), 0) << statusMessage();
    std::vector<Value> row;
    ASSERT_EQ(fetchServerRow(cursor(), 0, false, row), 0);
    CountedString scratch;
    EXPECT_EQ(row[0].peekText(scratch), "people");
    ASSERT_EQ(operations::listColumns("people"), 0) << statusMessage();
    std::vector<std::string> columns;
    while (fetchServerRow(cursor(), 0, false, row) == 0) columns.emplace_back(row[0].peekText(scratch));
    sqlCursors().activate(false);
    EXPECT_THAT(columns, ElementsAre("id", "name"));
}

// Every TEST_P above runs once for each server, and the server's name ends the name of the test,
// so a failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Servers, KesGateTest, ::testing::Values(Server::Sqlite, Server::Postgres),
                         [](const auto& info) { return serverName(info.param); });

}  // namespace
}  // namespace pardo::sql
