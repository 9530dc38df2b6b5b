/*
 * Drives a database session on a SQLite file through prepare, bind, execute and fetch, and checks
 * what it stores, returns and reports. The fixture connects one session to a new file in a
 * temporary folder; its helpers write blocks of rows, read results back and turn a failure into
 * its error text. Where the stored data matters, many tests ask the sqlite3 command-line program,
 * which opens the file itself and so sees committed rows only. A result has to be read until the
 * session's state is "finished", with the receiving table bound before the fetch.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/db/session/CKesDBInterface.h"
#include "tests/kesbase/db/Rows.h"
#include "tests/support/Subprocess.h"

namespace {

using namespace test;
using kes::ColumnList;
using testing::HasSubstr;

class SqliteInterface : public testing::Test {
protected:
    // Makes the folder current, so the relative names used in RefusesBadConnections resolve inside
    // it.
    SqliteInterface() {
        std::filesystem::current_path(folder.path());
        EXPECT_TRUE(connect(session)) << lastError();
    }
    // Leaves the folder before the members are destroyed, since this body runs ahead of their
    // destructors.
    ~SqliteInterface() override { std::filesystem::current_path(home()); }

    bool connect(CKesDBInterface& target) { return target.connect("", KesString::fromUtf8(file), "", "", settings); }
    std::string lastError() { return session.getLastError().toUtf8(); }

    // The mapping lives only for this call, while data stays a member. A query started here
    // therefore needs a new bind before its first fetch, which readAll does.
    bool write(const char* sql, const Rows& rows, const Rows& mappingRows = {}) {
        data = tableOf(rows);
        CKesMemTable mapping = tableOf(mappingRows);
        return session.prepare(sql) && session.bind(&data, &mapping, nullptr) && session.execute(0, &affected);
    }

    /// The rest of the open result, and the number of fetches that it took.
    Rows readAll(int64_t blockSize, const Rows& mappingRows = {}) {
        CKesMemTable mapping = tableOf(mappingRows);
        Rows all;
        // Counts one per fetch, so a result that is already finished on entry leaves fetches at 0.
        for (fetches = 0; session.getState() != "finished"; ++fetches) {
            // An error discards the rows gathered so far and comes back as a single row with the
            // message, so a failed comparison prints the reason.
            if (!session.bind(&data, &mapping, nullptr) || !session.fetch(blockSize, nullptr)) return {{lastError()}};
            for (Row& row : rowsOf(data)) all.push_back(std::move(row));
        }
        return all;
    }

    Rows query(const char* sql, int64_t blockSize = 0) {
        return session.prepare(sql) && session.execute(0, nullptr) ? readAll(blockSize) : Rows{{lastError()}};
    }

    std::string shell(const std::string& sql) const { return run({.arguments = {"sqlite3", file, sql}}).output; }

    // Declaration order matters: file is built from folder, and session comes last so that it is
    // destroyed before the tables bound to it and before the folder.
    TempDir folder;
    std::string file = folder / "größe.db";
    CKesMemTable settings = tableOf({{"UNICODE", "1"}, {"CONVERT", "1"}});
    CKesMemTable data;
    int64_t affected = 0;
    int fetches = 0;
    CKesDBInterface session{"dbpersistent"};
};

TEST_F(SqliteInterface, LoadsAndFetchesAHundredThousandRows) {
    constexpr int kRows = 100'000;
    constexpr int kBlockSize = 1000;
    const Row texts = {kNull, "", "é", "plain"};
    ASSERT_TRUE(session.executeDirect("CREATE TABLE t(id integer, text)"));
    Rows all;
    // The four texts take turns by id % 4, so each ends up in 100,000 / 4 = 25,000 rows.
    for (int id = 0; id < kRows; ++id) all.push_back({std::to_string(id), texts[id % texts.size()]});
    for (auto block = all.begin(); block != all.end(); block += kBlockSize) {
        ASSERT_TRUE(write("INSERT INTO t VALUES (:?, :?)", Rows(block, block + kBlockSize))) << lastError();
        ASSERT_EQ(affected, kBlockSize);
    }
    session.disconnect();
    // quote() tells NULL from the empty string, and counting distinct ids would show a row lost or
    // sent twice. The groups come in byte order, which puts 'é' after 'plain'.
    EXPECT_EQ(shell("SELECT quote(text), count(DISTINCT id) FROM t GROUP BY text"),
              "NULL|25000\n''|25000\n'plain'|25000\n'é'|25000\n");

    ASSERT_TRUE(connect(session));
    EXPECT_TRUE(query("SELECT * FROM t ORDER BY rowid;\n", kBlockSize) == all);
    // 100,000 / 1000 = 100 fetches: the last full block must already set the state to finished,
    // without an extra empty fetch.
    EXPECT_EQ(fetches, kRows / kBlockSize);
    EXPECT_EQ(session.getState(), "finished");
}

TEST_F(SqliteInterface, KeepsTheRowsBeforeAFailingOneAndNamesIt) {
    ASSERT_TRUE(session.executeDirect("CREATE TABLE t(id PRIMARY KEY, a, b)"));
    // The mapping gives the first parameter data column 2 and the second column 1, so {"x", "1"}
    // becomes id 1 and b 'x'. The quoted ':?' is a plain text and takes no value. The third row
    // repeats id 1 and fails.
    EXPECT_FALSE(
        write("INSERT INTO t VALUES (:?, ':?', :?)", {{"x", "1"}, {"y", "2"}, {"z", "1"}, {"w", "3"}}, {{"2"}, {"1"}}));
    EXPECT_THAT(lastError(), HasSubstr("UNIQUE constraint failed: t.id"));
    // The row number counts from 1, and the values stand in the order of the parameters, not of
    // the data columns.
    EXPECT_THAT(lastError(), HasSubstr("[3] '1', 'z'"));
    EXPECT_EQ(session.getDBErrorCode(), "19");
    // Rows 1 and 2 stay committed although execute returned false; the fourth row is not tried.
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(shell("SELECT * FROM t"), "1|:?|x\n2|:?|y\n");
}

TEST_F(SqliteInterface, AnEmptyBlockSendsNothing) {
    ASSERT_TRUE(session.executeDirect("CREATE TABLE t(a)") && session.prepare("INSERT INTO t VALUES (?)"));
    // One prepared statement takes all four blocks. Running it for an empty block would add a NULL
    // row, which the shell would print as a blank line.
    CKesMemTable blocks[] = {{}, tableOf({{"1"}}), {}, tableOf({{"2"}})};
    for (CKesMemTable& block : blocks) {
        ASSERT_TRUE(session.bind(&block, nullptr, nullptr) && session.execute(0, &affected)) << lastError();
        EXPECT_EQ(affected, block.getRowCount());
    }
    EXPECT_EQ(shell("SELECT * FROM t"), "1\n2\n");
}

TEST_F(SqliteInterface, ABlockThatCannotBeCommittedFails) {
    // The deferred key lets both inserts into c succeed and fails only at the commit, so execute
    // has to report the commit's own error.
    ASSERT_TRUE(
        session.executeScript("PRAGMA foreign_keys=1; CREATE TABLE p(id PRIMARY KEY);"
                              "CREATE TABLE c(id REFERENCES p DEFERRABLE INITIALLY DEFERRED)"));
    EXPECT_FALSE(write("INSERT INTO c VALUES (?)", {{"1"}, {"2"}}));
    EXPECT_THAT(lastError(), HasSubstr("FOREIGN KEY"));

    // With SQLite's default page size of 4096 bytes, eight pages hold 32,768 bytes, too few for a
    // text of 100,000.
    ASSERT_TRUE(session.executeDirect("PRAGMA max_page_count=8"));
    EXPECT_FALSE(write("INSERT INTO p VALUES (?)", {{"1"}, {std::string(100'000, 'x')}}));
    EXPECT_THAT(lastError(), HasSubstr("full"));
    // c must be empty after its failed commit. For p the test fixes no number: the reported count
    // has to match what the file really holds.
    EXPECT_EQ(shell("SELECT count(*) FROM c UNION ALL SELECT count(*) FROM p"),
              "0\n" + std::to_string(affected) + "\n");
}

TEST_F(SqliteInterface, JoinsAnOpenTransaction) {
    // The statement has no parameter, yet it runs once for each of the two bound rows. The block
    // must not commit the transaction opened by BEGIN, or the rows would survive the rollback
    // below.
    ASSERT_TRUE(session.executeScript("CREATE TABLE t(a); BEGIN") && write("INSERT INTO t VALUES (7)", {{"a"}, {"b"}}));
    EXPECT_EQ(query("SELECT * FROM t"), (Rows{{"7"}, {"7"}}));
    EXPECT_FALSE(session.getColumns("t", nullptr));  // fatal: the session rolls back and reconnects
    EXPECT_EQ(query("SELECT count(*) FROM t"), (Rows{{"0"}}));
}

TEST_F(SqliteInterface, ReportsBadStatementsAndBindings) {
    // The smallest 64-bit integer has no positive counterpart, so abs() fails on the fourth row,
    // after three good ones. The error thus arises while the query runs, not when it is prepared.
    EXPECT_THAT(query("SELECT abs(column1) FROM (VALUES (1), (2), (3), (-9223372036854775807 - 1))", 1)[0][0],
                HasSubstr("integer overflow"));
    EXPECT_THAT(query("SELECT 1; SELECT 2")[0][0], HasSubstr("Only one statement"));
    // After a prepare that failed there must be nothing left to execute.
    EXPECT_FALSE(session.execute(0, nullptr));
    EXPECT_FALSE(write("SELECT ?, ?, ?", {{"a", "b"}}));
    EXPECT_THAT(lastError(), HasSubstr("Statement has 3 parameters, but only 2 values were supplied"));
    // The mapping asks for data column 2, but the row has only one.
    EXPECT_FALSE(write("SELECT ?", {{"a"}}, {{"2"}}));
    EXPECT_THAT(lastError(), HasSubstr("Mapping table contains an invalid value in row 1: 2"));
}

TEST_F(SqliteInterface, RunsAQueryForEveryParameterRowIntoTheSameTable) {
    // data holds these five parameter rows and then receives the result, so the values for later
    // runs must outlast the first fetch.
    ASSERT_TRUE(write(
        "SELECT column1, 'skipped', column2 FROM (VALUES ('a', 1), ('b', 2), ('b', 3), ('c', 4)) WHERE column1 = ?",
        {{"b"}, {"none"}, {"a"}, {"c"}, {"none"}}));
    // Each mapping row pairs a result column with a target column: 3 goes to 1 and 1 goes to 2,
    // while 'skipped' is left out. The second block joins the rows for "a" and "c".
    EXPECT_EQ(readAll(2, {{"3", "1"}, {"1", "2"}}), (Rows{{"2", "b"}, {"3", "b"}, {"1", "a"}, {"4", "c"}}));
    // The last parameter row, "none", finds nothing and must not cost a third fetch.
    EXPECT_EQ(fetches, 2);
}

TEST_F(SqliteInterface, ReadsAndWritesOneFileAtOnce) {
    ASSERT_TRUE(session.executeScript("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2), (3)"));
    ASSERT_TRUE(session.prepare("SELECT a FROM t") && session.execute(0, nullptr));
    CKesDBInterface sink("dbpersistent");
    // Added after the fixture has connected, so this option reaches the sink alone.
    settings.addRow().addCol("BUSY_TIMEOUT").addCol("1");
    ASSERT_TRUE(connect(sink));
    KesString count;
    // The open query must not see the sink's rows, or it would feed on its own output. Fetches of
    // 2 and 1 rows add three to the first three, which makes 6.
    while (session.getState() != "finished") {
        ASSERT_TRUE(session.bind(&data, nullptr, nullptr) && session.fetch(2, nullptr));
        ASSERT_TRUE(sink.prepare("INSERT INTO t VALUES (?)") && sink.bind(&data, nullptr, nullptr) &&
                    sink.execute(0, nullptr));
        ASSERT_TRUE(session.executeDirect("SELECT count(*) FROM t", count));
    }
    EXPECT_EQ(count, "6");
}

TEST_F(SqliteInterface, SharesATemporaryDatabaseByItsReference) {
    CKesDBInterface first("dbtemp");
    CKesDBInterface second("dqintern");
    ASSERT_TRUE(first.connect("", "", "", "", settings) && first.executeDirect("CREATE TABLE t(a)"));
    // The insert finds table t only if the reference leads to the first session's database.
    ASSERT_TRUE(second.connect(first.optionText("DB_REF"), "", "", "", settings));
    EXPECT_TRUE(second.executeDirect("INSERT INTO t VALUES (1)"));
    first.disconnect();
    second.disconnect();
    EXPECT_TRUE(std::filesystem::is_empty(test::home() / "temp"));
}

TEST_F(SqliteInterface, NamesATempFolderThatCannotBeWritten) {
    const auto temp = test::home() / "temp";
    // remove() takes a folder only when it is empty, so earlier tests must have left nothing
    // there. A plain file then blocks the path.
    std::filesystem::remove(temp);
    writeFile(temp, "in the way");
    CKesDBInterface temporary("dbtemp");
    EXPECT_FALSE(temporary.connect("", "", "", "", settings));
    EXPECT_THAT(temporary.getLastError().toUtf8(), HasSubstr("temporary database in the folder '" + temp.string()));
    std::filesystem::remove(temp);
}

TEST_F(SqliteInterface, RefusesBadConnections) {
    writeFile(folder / "text", "This is no database, only a line of text.");
    // SQLite opens a file without reading it, so connect has to touch the content for "text" to be
    // refused here.
    const std::pair<const char*, const char*> cases[] = {
        {"", "needs the name"}, {"text", "not a database"}, {"no/folder", "unable to open"}};
    for (const auto& [name, error] : cases) {
        EXPECT_FALSE(session.connect("", name, "", "", settings));
        EXPECT_THAT(lastError(), HasSubstr(error));
    }
    settings = tableOf({{"SPEED", "high"}});
    EXPECT_FALSE(connect(session));
    EXPECT_THAT(lastError(), HasSubstr("Supplied option not supported"));
}

TEST_F(SqliteInterface, DescribesProposesAndCreatesATable) {
    ASSERT_TRUE(
        session.executeDirect("CREATE TABLE \"a.b\"(id INT NOT NULL PRIMARY KEY, name NVARCHAR(30) DEFAULT 'it''s', "
                              "price DECIMAL(9, 2), \"no\"\"te\", photo BLOB, born DATE)"));
    CKesMemTable columns;
    CKesMemTable layout;
    // The dot inside the quotes belongs to the table's name; the one before them separates the
    // schema.
    ASSERT_TRUE(session.getColumns("main.\"a.b\"", &columns) && session.proposeTable(columns, layout)) << lastError();
    ASSERT_TRUE(session.setOption("QUOTE_IDENTIFIERS", "1") && session.createTable("copy", layout)) << lastError();
    // A column without a type becomes text, and the doubled quotes in the default and in the name
    // must survive the copy.
    EXPECT_EQ(shell("SELECT sql FROM sqlite_schema WHERE name = 'copy'"),
              R"(CREATE TABLE "copy"("id" integer NOT NULL PRIMARY KEY, "name" nvarchar(30) NULL DEFAULT 'it''s', )"
              R"("price" decimal(9,2) NULL, "no""te" text NULL, "photo" blob NULL, "born" date NULL))"
              "\n");

    CKesMemTable result;
    // An empty name describes the open result instead of a table. The expression has no declared
    // type and is reported as unicode.
    ASSERT_TRUE(session.prepare("SELECT copy.id, 1 AS one FROM copy") && session.execute(0, nullptr) &&
                session.getColumns("", &result));
    EXPECT_EQ(rowsOf(result, {ColumnList::kName, ColumnList::kLogicalType}),
              (Rows{{"id", "integer"}, {"one", "unicode"}}));
    EXPECT_FALSE(session.getColumns("absent", &result));
}

TEST_F(SqliteInterface, WorksOnWholeTablesOfASchema) {
    ASSERT_TRUE(
        session.executeScript("ATTACH ':memory:' AS aux; CREATE TABLE t(a); INSERT INTO t VALUES (0);"
                              "CREATE TABLE aux.t(a, \"order\" DEFAULT 9); CREATE VIEW aux.v AS SELECT 1"));
    CKesMemTable tables;
    // Both schemas have a table t, and SQLite alone would look in main first. The option has to
    // lead the plain name to aux.
    ASSERT_TRUE(session.setOption("USE_SCHEMA", "aux") &&
                session.getSchemas(&tables, nullptr, kes::TableKinds::kTables | kes::TableKinds::kViews));
    EXPECT_EQ(rowsOf(tables), (Rows{{"", "aux", "t", "TABLE", ""}, {"", "aux", "v", "VIEW", ""}}));

    CKesMemTable rows = tableOf({{"1", "2"}, {"3", "4"}});
    CKesMemTable mapping = tableOf({{"2", "1"}});
    size_t written = 0;
    // The first call fills both columns. The second sends only data column 2, to a, so "order"
    // takes its default of 9. That name is a keyword and needs quotes in the generated statement.
    ASSERT_TRUE(session.bulkOut("t", &rows, nullptr, nullptr) && session.bulkOut("t", &rows, &mapping, &written))
        << lastError();
    EXPECT_EQ(written, 2U);
    EXPECT_EQ(query("SELECT * FROM t"), (Rows{{"1", "2"}, {"3", "4"}, {"2", "9"}, {"4", "9"}}));
    ASSERT_TRUE(session.truncateTable("t"));
    EXPECT_EQ(query("SELECT * FROM t"), Rows{});
    // The t in main still has its row, so neither the output nor the truncation touched it.
    EXPECT_EQ(query("SELECT * FROM main.t"), Rows{{"0"}});
}

TEST_F(SqliteInterface, IsListedUnderItsTwoNamesOnly) {
    CKesMemTable list;
    ASSERT_TRUE(session.getInterfaces(list));
    const Rows names = rowsOf(list, {kes::InterfaceList::kName});
    EXPECT_THAT(names, testing::Contains(Row{"dbpersistent"}).Times(1));
    EXPECT_THAT(names, testing::Not(testing::Contains(Row{"dqsqlite"})));
}

}  // namespace
