// What takes a server: logins, schemas, exact numbers, and connections that break.
#include <future>
#include <string>
#include <utility>

#include "kesbase/db/plugin/Catalog.h"
#include "platform/ScopeExit.h"
#include "tests/dbi/odbc/OdbcFixture.h"
#include "tests/support/ProcessLog.h"

namespace test {
namespace {

using kes::ColumnList;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

using Postgres = OdbcFixture;

// Sends texts into typed columns and expects the very same texts back. 0.30000000000000004 needs
// 17 significant digits, one timestamp has microseconds and another just milliseconds.
TEST_F(Postgres, NoDigitIsLost) {
    ASSERT_TRUE(connect(kPostgres));
    ASSERT_TRUE(run("CREATE TABLE t(id int, n numeric, d float8, ts timestamp, at time)"));
    const Rows rows = {{"1", "0.1234567890123", "0.30000000000000004", "2020-01-02 03:04:05.123456", "03:04:05.25"},
                       {"2", "0", "1e+300", "2020-01-02 03:04:05.005", "03:04:05"},
                       {"3", "-7.5", "NaN", "2020-01-02 00:00:00.000", kNull}};
    // The empty mapping leaves the assignment of columns to the session, and must give the same
    // result as the explicit one.
    for (const Rows& mapping : {inOrder(5), Rows()}) {
        for (const char* convert : {"1", "0"}) {
            // CONVERT varies for the sending alone. It is switched on again before the select,
            // because the expected rows are in the converted form.
            ASSERT_TRUE(session.setOption("CONVERT", convert));
            ASSERT_TRUE(run("DELETE FROM t"));
            ASSERT_TRUE(send("INSERT INTO t VALUES (?, ?, ?, ?, ?)", rows, mapping));
            ASSERT_TRUE(session.setOption("CONVERT", "1"));
            EXPECT_EQ(select("SELECT * FROM t ORDER BY id"), rows) << convert << mapping.size();
        }
    }
    // 1e44 has to arrive written out, as a 1 with 44 zeros, and not with an exponent.
    const std::string huge = "1" + std::string(44, '0');
    EXPECT_EQ(select("SELECT unnest(ARRAY[1.5, 1e44, 'NaN']::numeric[])"), (Rows{{"1.5"}, {huge}, {"NaN"}}));
}

// The converted form ends a whole second in .000, as the midnight value in NoDigitIsLost shows.
// Here the timestamp has no fraction, since the driver's text is passed on as it is.
TEST_F(Postgres, WithoutConvertTheDriversTextsArrive) {
    ASSERT_TRUE(connect(kPostgres, {{"CONVERT", "0"}}));
    EXPECT_EQ(select("SELECT 1.5::float8, '2020-01-02 03:04:05'::timestamp"), (Rows{{"1.5", "2020-01-02 03:04:05"}}));
}

TEST_F(Postgres, AServerThatStopsInTheMiddleOfAFetchGivesAnError) {
    // This source leaves unread rows on the server, so stopping it really interrupts the fetch. A
    // driver that had already read the whole result would go on delivering rows.
    ASSERT_TRUE(connect(kPostgresCursors));
    ASSERT_TRUE(run("SELECT generate_series(1, 100000)"));
    CKesMemTable block;
    ASSERT_TRUE(succeeded(session.bind(&block, nullptr, nullptr) && session.fetch(1000, &affected)));
    EXPECT_EQ(affected, 1000);

    server().stop();
    // The server is shared by the tests of the process, so it has to run again however this test
    // ends.
    const platform::ScopeExit restart([] { server().start(); });
    // fetchAll() puts the error into the last row, after any rows that still arrived.
    EXPECT_THAT(fetchAll().back().front(), HasSubstr("Fetching data failed : "));
    // A repeated fetch must fail too, and the state must not claim the end of the result, or a
    // caller would take the partial data for the whole.
    EXPECT_FALSE(session.fetch(1000, nullptr));
    EXPECT_NE(session.getState(), kes::SessionState::kFinished);
}

TEST_F(Postgres, LongValuesAreReadThroughAServerCursor) {
    ASSERT_TRUE(connect(kPostgresCursors));
    Rows expected;
    // The values grow from 11 to 2503 characters. At 70 rows a block, 250 rows make three full
    // blocks and one of 40, which do not line up with the 100 rows that the driver fetches at a
    // time.
    for (size_t i = 1; i <= 250; ++i) expected.push_back({std::string(i * 10, 'x') + std::to_string(i)});
    EXPECT_TRUE(select("SELECT repeat('x', i * 10) || i FROM generate_series(1, 250) i", 70) == expected);
}

TEST_F(Postgres, AnyPasswordConnectsAndStaysOutOfTheLog) {
    // The semicolon and the brace have a meaning in connection strings, the plus and the percent
    // sign in URL encoding. A login works only if the characters reach the server unchanged.
    server().query("CREATE USER semicolon PASSWORD 'a;b}'; CREATE USER encoded PASSWORD 'p+q%41'");
    const ProcessLog log(5);
    for (const char* unicode : {"0", "1"}) {
        CKesMemTable settings = tableOf({{"UNICODE", unicode}});
        EXPECT_TRUE(succeeded(session.connect(kPostgres, "", "semicolon", "a;b}", settings)));
        EXPECT_TRUE(succeeded(session.connect(kPostgres, "", "encoded", "p+q%41", settings)));
        // A wrong password has to be refused, which shows that the server checks passwords and
        // that the logins above mean something.
        EXPECT_FALSE(session.connect(kPostgres, "", "encoded", "a;b}", settings));
        EXPECT_THAT(lastError(), HasSubstr("Could not connect to postgres : "));
    }
    // Within braces a doubled closing brace stands for one, and the semicolon does not end the
    // value. The login comes from this string alone, as user and password are left empty.
    CKesMemTable settings = tableOf({{"CONNECTION_STRING", "UID=semicolon;PWD={a;b}}}"}});
    ASSERT_TRUE(succeeded(session.connect(kPostgres, "", "", "", settings)));
    EXPECT_EQ(select("SELECT current_user"), (Rows{{"semicolon"}}));
    // The statement itself contains a password, which must not be logged either. It sets the value
    // that the user already has.
    ASSERT_TRUE(succeeded(session.executeDirect("ALTER USER semicolon PASSWORD 'a;b}'")));

    ASSERT_TRUE(run("SELECT 'host=elsewhere password=p+q%41'"));

    // The masked string must be there, so the checks below cannot pass just because nothing was
    // logged.
    EXPECT_THAT(log.text(), HasSubstr("Connection string: UID=semicolon;PWD=***;"));
    // Fragments are searched for, so that a mask which ends at the semicolon inside the quoted
    // value is noticed as well.
    for (const char* secret : {"a;b", "b}", "q%41"}) EXPECT_THAT(log.text(), Not(HasSubstr(secret)));
}

TEST_F(Postgres, SettingsAreChecked) {
    // Level names are case-sensitive: the lower-case spelling is refused here, and SERIALIZABLE is
    // accepted below. An unknown option also fails the connection instead of being ignored.
    const std::pair<Row, std::string> cases[] = {
        {{"BLOCKSIZE", "5"}, "Supplied option not supported"},
        {{"ISOLATION_LEVEL", "default"}, "not supported by this driver : TXN_default"},
        {{"ISOLATION_LEVEL", "serializable"}, "The supplied transaction isolation level is not valid"},
    };
    for (const auto& [setting, error] : cases) {
        EXPECT_FALSE(connect(kPostgres, {setting}));
        EXPECT_THAT(lastError(), HasSubstr(error));
    }
    ASSERT_TRUE(connect(kPostgres, {{"ISOLATION_LEVEL", "SERIALIZABLE"}}));
    // The server is asked for its own setting, as an accepted option alone would not prove that
    // the level took effect.
    EXPECT_EQ(select("SELECT current_setting('transaction_isolation')"), (Rows{{"serializable"}}));
}

TEST_F(Postgres, NamesakesInOtherSchemasStayApart) {
    ASSERT_TRUE(connect(kPostgres));
    // In the search patterns of the ODBC catalogue functions an underscore matches any one
    // character, so an unescaped a_1 would also find ax1 and mix the columns of both tables.
    peer(
        "CREATE TABLE t(mine int); CREATE SCHEMA a_1; CREATE TABLE a_1.t(theirs int);"
        "CREATE SCHEMA ax1; CREATE TABLE ax1.t(third int); CREATE FUNCTION answer() RETURNS int RETURN 42");
    // The column names tell the three tables apart: a plain name, a name with its schema, and one
    // with both parts quoted.
    const std::pair<const char*, const char*> cases[] = {{"t", "mine"}, {"a_1.t", "theirs"}, {R"("ax1"."t")", "third"}};
    for (const auto& [table, column] : cases) {
        CKesMemTable columns;
        ASSERT_TRUE(succeeded(session.getColumns(table, &columns)));
        EXPECT_EQ(rowsOf(columns, {ColumnList::kName}), (Rows{{column}}));
    }

    CKesMemTable list;
    // USE_SCHEMA changes where a name without a schema is looked up: t now means ax1.t and no
    // longer the table in public. The bulkOut() below must follow it too.
    ASSERT_TRUE(succeeded(session.setOption("USE_SCHEMA", "ax1") && session.getColumns("t", &list)));
    EXPECT_EQ(rowsOf(list, {ColumnList::kName}), (Rows{{"third"}}));
    CKesMemTable rows = tableOf({{"7"}});
    ASSERT_TRUE(succeeded(session.bulkOut("t", &rows, nullptr, nullptr)));
    EXPECT_EQ(peer("SELECT * FROM ax1.t"), "7\n");
    ASSERT_TRUE(succeeded(session.listSchemas(list)));
    // The server has schemas of its own, so the list may hold more than these three.
    EXPECT_THAT(rowsOf(list), testing::IsSupersetOf({Row{"a_1"}, Row{"ax1"}, Row{"public"}}));
    ASSERT_TRUE(succeeded(session.getDatabases(&list)));
    EXPECT_EQ(rowsOf(list), (Rows{{PostgresServer::kDatabase}}));
    ASSERT_TRUE(succeeded(session.getProcedures(list)));
    EXPECT_THAT(rowsOf(list, {2}), Contains(Row{"answer"}));
}

TEST_F(Postgres, ACommitThatFailsFailsTheExecution) {
    ASSERT_TRUE(connect(kPostgres, {{"AUTO_COMMIT", "0"}}));
    // The deferred constraint is checked at the commit. Both inserts of the value 1 therefore
    // succeed, and it is the commit at the end of send() that fails.
    ASSERT_TRUE(run("CREATE TABLE t(id int UNIQUE DEFERRABLE INITIALLY DEFERRED)"));
    EXPECT_FALSE(send("INSERT INTO t VALUES (?)", {{"1"}, {"1"}}));
    EXPECT_THAT(lastError(), HasSubstr("Could not commit the transaction: "));
    // No single row is to blame for a failed commit, so no row is reported.
    EXPECT_EQ(errorRows(), Rows());

    // This statement writes and returns rows at once. That peer() then sees 7 shows that it was
    // committed after the reading, and that nothing was left of the failed insert.
    EXPECT_EQ(select("INSERT INTO t VALUES (7) RETURNING id"), (Rows{{"7"}}));
    EXPECT_EQ(peer("SELECT * FROM t"), "7\n");
}

TEST_F(Postgres, ATransactionOfTheCallersHoldsStatementsAndBlocksUntilItEnds) {
    // A transaction that the caller opens has to behave the same whether or not AUTO_COMMIT is on.
    for (const char* autoCommit : {"1", "0"}) {
        ASSERT_TRUE(connect(kPostgres, {{"AUTO_COMMIT", autoCommit}}));
        // The schema is recreated only on the first connection of the test, so the second round
        // still finds the table of the first.
        ASSERT_TRUE(run("DROP TABLE IF EXISTS t"));
        ASSERT_TRUE(run("CREATE TABLE t(id int)"));
        EXPECT_FALSE(session.commit()) << "no transaction is open";
        // The blanks, the lower case, the optional word and the semicolon check that the statement
        // is recognised in other spellings than a plain BEGIN.
        ASSERT_TRUE(succeeded(session.executeDirect(" begin  work; ")));
        ASSERT_TRUE(run("INSERT INTO t VALUES (1)"));
        ASSERT_TRUE(send("INSERT INTO t VALUES (?)", {{"2"}, {"3"}}));
        // peer() has a connection of its own and so sees committed rows only.
        EXPECT_EQ(peer("SELECT count(*) FROM t"), "0\n") << "nothing is visible outside before the end";
        ASSERT_TRUE(succeeded(session.rollback()));
        ASSERT_TRUE(run("START TRANSACTION"));
        ASSERT_TRUE(send("INSERT INTO t VALUES (?)", {{"4"}}));
        EXPECT_EQ(peer("SELECT count(*) FROM t"), "0\n") << "a prepared statement begins one as well";
        // Ends the transaction by a prepared statement. The insert after it is committed by itself
        // again, which leaves 4 and 5, while 1 to 3 went with the rollback.
        ASSERT_TRUE(run("Commit"));
        ASSERT_TRUE(run("INSERT INTO t VALUES (5)"));
        EXPECT_EQ(peer("SELECT id FROM t ORDER BY id"), "4\n5\n") << autoCommit;

        ASSERT_TRUE(succeeded(session.executeDirect("BEGIN")));
        ASSERT_TRUE(run("INSERT INTO t VALUES (6)"));
        ASSERT_TRUE(succeeded(session.disconnect()));
        EXPECT_EQ(peer("SELECT id FROM t ORDER BY id"), "4\n5\n") << "disconnecting rolls back";
    }
}

TEST_F(Postgres, AnotherThreadInterruptsAQuery) {
    ASSERT_TRUE(connect(kPostgres));
    ASSERT_TRUE(succeeded(session.prepare("SELECT pg_sleep(100)")));
    // The future of std::async waits in its destructor, so a test that leaves early still blocks
    // until the query ends.
    auto outcome = std::async(std::launch::async, [&] { return session.execute(0, nullptr); });
    // The interrupt must meet a running query, so the test first waits until the server reports
    // the sleep.
    ASSERT_TRUE(
        eventually([&] { return peer("SELECT 1 FROM pg_stat_activity WHERE wait_event = 'PgSleep'") == "1\n"; }));
    session.interrupt();
    EXPECT_FALSE(outcome.get());

    // The interruption stays in force: a later statement is refused as well, and just the
    // disconnect still succeeds.
    EXPECT_FALSE(session.executeDirect("CREATE TABLE t(id int)"));
    EXPECT_THAT(lastError(), HasSubstr("interrupted"));
    EXPECT_TRUE(session.disconnect());
}

}  // namespace
}  // namespace test
