/*
 * Drives the SQLite wrapper CKesDB: how names become files, error texts, fetching in blocks, text
 * conversion, locks and the added SQL functions. The fixture makes a temporary folder the current
 * directory and opens the database "memory", so tests that need a file open another one over it.
 * Statements go through exec() or prepare(), with bindWrite() and execute() for parameters, and
 * then through bindRead() and fetch() into a table, which rowsOf() turns into UTF-8 texts for
 * comparing.
 */
#include "kesbase/db/sqlite/CKesDB.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/foundation/util/CKesLocale.h"
#include "platform/ScopeExit.h"
#include "tests/kesbase/db/Rows.h"
#include "tests/support/Files.h"

namespace {

using namespace test;
using std::filesystem::exists;
using testing::HasSubstr;

class CKesDBTest : public testing::Test {
protected:
    // Relative names are resolved against the current directory, so it has to change before a test
    // opens a file.
    CKesDBTest() {
        std::filesystem::current_path(folder.path());
        EXPECT_TRUE(db.open("memory"));
    }
    // This body runs before the members are destroyed, so the process has left the folder by the
    // time folder itself goes.
    ~CKesDBTest() override { std::filesystem::current_path(home()); }

    // Uses EXPECT because the ASSERT macros return without a value and so compile only in void
    // functions. After a failure the caller gets whatever the table holds.
    Rows query(const std::string& sql) {
        CKesMemTable rows;
        EXPECT_TRUE(db.exec(KesString::fromUtf8(sql)) && db.bindRead(rows) && db.fetch(0, 0, nullptr, true))
            << db.getLastError();
        return rowsOf(rows);
    }

    /// The size of each block, with a "+" when hasData() follows it.
    std::string blocksOf(const char* sql, size_t blockSize, int fetches) {
        CKesMemTable rows;
        EXPECT_TRUE(db.exec(sql) && db.bindRead(rows));
        std::string blocks;
        // The counter is tested before the call, so at most that many blocks are fetched; a fetch
        // that fails ends the text early.
        for (size_t count = 0; fetches-- > 0 && db.fetch(0, blockSize, &count, false);) {
            blocks += std::to_string(count) + (db.hasData() ? "+" : " ");
        }
        return blocks;
    }

    // Members are destroyed in reverse order: db goes first, while its options and the folder with
    // its files still exist.
    TempDir folder;
    CKesOptions options;
    CKesDB db;
};

TEST_F(CKesDBTest, ResolvesNames) {
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    // This file lies outside the temporary folder, so it needs its own removal, which also runs
    // when an ASSERT leaves the test early.
    const platform::ScopeExit removeShared([] { std::filesystem::remove(home() / "database/orders.db"); });
    // A leading backslash leads to the database folder under home and adds ".db". Other names are
    // taken literally, even one that looks like an SQLite URI: "?mode=ro" becomes part of the file
    // name.
    const std::pair<std::string, std::filesystem::path> cases[] = {
        {"\\orders", home() / "database/orders.db"},
        {"orders", folder / "orders"},
        {"file:größe?mode=ro", folder / "file:größe?mode=ro"},
        {folder / "x.db", folder / "x.db"},
    };
    for (const auto& [name, file] : cases) {
        // SQLite puts off creating a new file until it is needed, so a table is created before the
        // file is looked for.
        ASSERT_TRUE(db.open(KesString::fromUtf8(name)) && db.exec("create table t(a)")) << db.getLastError();
        db.close();
        EXPECT_TRUE(exists(file)) << name;
    }
}

TEST_F(CKesDBTest, DeletesOnlyTheTemporaryFile) {
    db.attachOptions(options);
    ASSERT_TRUE(db.open("") && db.exec("create table t(a)"));
    // The path of the temporary file is not known beforehand; the database reports it through the
    // attached options.
    const std::string name = KesString(options.get("DB_REF")).toUtf8();
    ASSERT_TRUE(std::filesystem::exists(name));
    // Closes a temporary copy. The original must stay connected, as the insert shows, and the file
    // must be gone once db itself is closed.
    CKesDB(db).close();
    EXPECT_TRUE(db.exec("insert into t values (1)"));
    db.close();
    EXPECT_FALSE(std::filesystem::exists(name));

    ASSERT_TRUE(db.open("kept") && db.exec("create table t(a)"));
    db.close();
    EXPECT_TRUE(exists(folder / "kept"));
}

TEST_F(CKesDBTest, ExplainsFailures) {
    EXPECT_FALSE(db.exec("select * from absent"));
    // The text has two parts, a general one for the result code and then the detail from the
    // library.
    EXPECT_STREQ(db.getLastError(),
                 "SQL error or missing database. SQL error or missing database: no such table: absent");
    EXPECT_FALSE(db.exec("select 1;\n"));
    EXPECT_THAT(db.getLastError(), HasSubstr("Library used incorrectly. Library used incorrectly"));
    // Without a second argument for the rest, prepare() refuses a further statement. SQLite itself
    // reported no error, hence the "OK." in front.
    EXPECT_FALSE(db.prepare("select 1; select 2"));
    EXPECT_THAT(db.getLastError(), HasSubstr("OK. Only one statement at the time is allowed."));
    ASSERT_TRUE(db.exec("create table t(a)") && db.prepare("insert into t values (?)"));
    // A marker without a bound value raises an exception here instead of returning false.
    EXPECT_THROW(db.execute(), KesException);
    KesString rest;
    ASSERT_TRUE(db.prepare("insert into t values (1); select ?", rest));
    EXPECT_EQ(db.writeColumnCount(), 0U);  // the marker is the next statement's
    // The same string is source and target, so prepare() must be done reading it before it stores
    // the new rest.
    ASSERT_TRUE(db.prepare(rest, rest));
    EXPECT_EQ(db.writeColumnCount(), 1U);

    EXPECT_FALSE(db.open("no/such/folder"));
    EXPECT_THAT(db.getLastError(), HasSubstr("Unable to open the database file. Could not open the database: "));
    EXPECT_FALSE(db.open("C:\\data\\x.db"));
    // A failed open() leaves no usable connection, not even the earlier "memory" one.
    EXPECT_FALSE(db.exec("select 1"));
}

TEST_F(CKesDBTest, FetchesBlocksAndStaysAtTheEnd) {
    // Five rows in blocks of two give 2, 2, 1 and then 0. The end shows in the count, not in
    // hasData(), which still answers true after the short and the empty blocks. Fetching past the
    // end stays a success with 0 rows.
    EXPECT_EQ(blocksOf("values (1),(2),(3),(4),(5)", 2, 4), "2+2+1+0+");
    EXPECT_EQ(blocksOf("values (1),(2),(3),(4)", 2, 4), "2+2 0+0+");

    CKesMemTable rows;
    ASSERT_TRUE(db.select("create table t(a); insert into t values (1)", &rows));
    EXPECT_EQ(query("select count(*) from t"), (Rows{{"1"}}));
}

TEST_F(CKesDBTest, AQueryThatFailsHalfwayFails) {
    CKesMemTable rows;
    // The middle value is the smallest 64-bit integer, whose absolute value does not fit. It is
    // written as a subtraction because SQLite would read 9223372036854775808 as a floating-point
    // number. The first row is fine, so the error comes up only while rows are being read.
    EXPECT_FALSE(db.select("select abs(column1) from (values (1), (-9223372036854775807 - 1), (3))", &rows));
    EXPECT_THAT(db.getLastError(), HasSubstr("integer overflow"));
}

TEST_F(CKesDBTest, TranscodesCellsBothWays) {
    CKesMemTable parameters(4);
    // Column 1 holds Greek bytes, where E1 is α. Column 0 keeps the default encoding, where E9 is
    // é.
    parameters.setPhysEncoding(1, "iso-8859-7");
    parameters.setValue(0, 0, "\xE9");
    parameters.setValue(1, 0, "\xE1", 2);
    parameters.setValue(2, 0, KesString(u"\U0001F600"));
    parameters.setValue(3, 0, "");
    ASSERT_TRUE(db.exec("create table t(a, b, c, d, e, f)") &&
                db.prepare("insert into t values (?, ?, ?, ?, '5\"', ?)"));
    // The double quote inside '5"' is plain text and opens nothing, so the last marker still
    // counts.
    EXPECT_EQ(db.writeColumnCount(), 5U);
    // Four columns meet five markers; the one left over is stored as null, which the query shows
    // for f.
    ASSERT_TRUE(db.bindWrite(parameters) && db.execute());
    EXPECT_EQ(query("select hex(a), b, c, d, f from t"), (Rows{{"C3A9", "α", "😀", "", kNull}}));

    CKesMemTable bytes;
    ASSERT_TRUE(db.select("select a, b from t", &bytes));
    EXPECT_EQ(bytes.getStringValue(0, 0), "\xE9");
    // α has no code in Windows-1252, so it arrives as a character reference.
    EXPECT_EQ(bytes.getStringValue(1, 0), "&#x3B1;");
}

TEST_F(CKesDBTest, DeliversEachParameterRowOnce) {
    CKesMemTable rows;
    ASSERT_TRUE(db.prepare("select ? || 'x' as name") && db.bindWrite(tableOf({{"a"}, {"b"}})) && db.bindRead(rows));
    Rows all;
    // One round may not deliver everything, so hasData() decides on the next. A parameter row that
    // is skipped or run twice would show in the collected rows.
    do {
        ASSERT_TRUE(db.execute() && db.fetch(0, 0, nullptr, false));
        for (const Row& row : rowsOf(rows)) all.push_back(row);
    } while (db.hasData());
    EXPECT_EQ(all, (Rows{{"ax"}, {"bx"}}));
    db.getResultSetColumns(&rows);
    EXPECT_EQ(rowsOf(rows, {1}), (Rows{{"name"}}));
}

TEST_F(CKesDBTest, WaitsForALockOrGivesUp) {
    CKesDB holder;
    // The transaction stays open and keeps the file locked until the other thread commits.
    ASSERT_TRUE(holder.open("shared") && holder.exec("create table t(a); begin exclusive"));
    options.setValue("BUSY_TIMEOUT", "1");
    db.attachOptions(options);
    ASSERT_TRUE(db.open("shared"));
    EXPECT_FALSE(db.exec("insert into t values (1)"));
    EXPECT_THAT(db.getLastError(), HasSubstr("The database file is locked"));

    options.setValue("BUSY_TIMEOUT", "-5");
    ASSERT_TRUE(db.open("shared"));
    // Declared after holder, the thread is joined before holder is destroyed. With the negative
    // timeout, the insert has to outlast these 100 ms.
    const std::jthread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.exec("commit");
    });
    EXPECT_TRUE(db.exec("insert into t values (1)"));
}

TEST_F(CKesDBTest, HasItsOwnFunctions) {
    // pos() counts UTF-8 bytes from 1: é takes two, so 'ca' begins at 5, not 4. XElement() puts
    // what XAttributes() returns into the start tag, while a plain text of the same look becomes
    // content; content is not escaped. XAggregate() writes one element per row. In strftime(), 27
    // February 2005 plus two days is Tuesday, 1 March, and "%%A" yields "%A" instead of a weekday.
    const std::pair<std::string, std::string> cases[] = {
        {"pos('éabcabc', 'ca')", "5"},
        {"pos('abc', 'x')", "0"},
        {"pos('abc', '')", "1"},
        {"pos(NULL, 'a')", kNull},
        {"XElement('row')", "<row >\r</row>\r"},
        {"XElement('row', XAttributes('id', 7), '<&')", "<row  id=\"7\" >\r<&\r</row>\r"},
        {"XElement('r', 'id=\"7\"', 'id=\"a b\" ')", "<r >\rid=\"7\"\rid=\"a b\" \r</r>\r"},
        {"XAttributes('a', NULL, 'b')", "a=\"\" b=\"\" "},
        {"XForest('a', 1, 'b', NULL)", "<a>1</a>\r<b></b>\r"},
        {"XConcat('x', 'a', NULL, 'b')", "ab"},
        {"XAggregate('r', column1) from (values ('x'), ('y'))", "<r >\rx\r</r>\r<r >\ry\r</r>\r"},
        {"XAggregate('r', 1) where 0", kNull},
        {"strftime('%A %a %d %B %b %Y', '2005-02-27', '+2 days')", "Tuesday Tue 01 March Mar 2005"},
        {"strftime('%%A' || char(1) || 'B%s', 86400, 'unixepoch')", "%A\001B86400"},
        {"strftime('%z') glob '[+-][0-9][0-9][0-9][0-9]' and strftime('%Z') <> ''", "1"},
        {"strftime('%Q', 'now')", kNull},
        {"strftime('%A', 'no date')", kNull},
    };
    for (const auto& [expression, value] : cases) EXPECT_EQ(query("select " + expression), Rows{{value}}) << expression;

    ASSERT_TRUE(CKesLocale::switchTo("German", "Germany", ""));
    // Switches back even if the check fails, since later tests expect the English names of the "C"
    // locale.
    const platform::ScopeExit english([] { CKesLocale::switchTo("C", "", ""); });
    EXPECT_EQ(query("select strftime('%A %B', '2005-03-06')"), (Rows{{"Sonntag März"}}));
}

}  // namespace
