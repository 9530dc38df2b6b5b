// What must hold with PostgreSQL's driver and with SQLite's alike.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "kesbase/db/plugin/Catalog.h"
#include "tests/dbi/odbc/OdbcFixture.h"

namespace test {
namespace {

using kes::ColumnList;
using testing::Contains;
using testing::HasSubstr;

// The test parameter names the driver that open() connects to, and the helpers below supply what
// differs between the two SQL dialects.
class BothDrivers : public OdbcFixture, public testing::WithParamInterface<std::string> {
protected:
    static bool isPostgres() { return GetParam() == kPostgres; }
    testing::AssertionResult open(const Rows& settings = {}) { return connect(GetParam(), settings); }
    static std::string blobType() { return isPostgres() ? "bytea" : "blob"; }
    // SQLite's hex() gives capitals and PostgreSQL's encode() small letters. With lower() both
    // match the digits that numbered() makes.
    static std::string hexOf(const std::string& column) {
        return isPostgres() ? "encode(" + column + ", 'hex')" : "lower(hex(" + column + "))";
    }
};

/// No stretch of it repeats, so that a piece out of place shows.
std::string numbered(std::string_view pattern, size_t bytes) {
    // Adds whole pieces until the length is reached, so the result may be longer than asked: "{} "
    // with 1023 bytes gives 20 + 270 + 184 * 4 = 1026. A pattern for a blob must give an even
    // number of hex digits; "{:04x}" does so up to the count 65,535.
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i) text += fmt::format(fmt::runtime(pattern), i);
    return text;
}

TEST_P(BothDrivers, NumbersTimesAndNullsMakeTheRoundTrip) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(run("CREATE TABLE t(id int, n numeric(30,10), d double precision, ts timestamp, day date, at time)"));
    // SQLite keeps every number as a double, of which its driver passes on 15 digits.
    const std::string wide = isPostgres() ? "12345678901234567890.0123456789" : "12345.0123456789";
    // Also covers input forms that are not returned as sent: an exponent in a numeric column and a
    // comma as the decimal sign.
    const Rows rows = {{"1", wide, "1.25e-20", "2005-01-31 10:20:30.250", "2004-02-29", "23:59:58"},
                       {"2", kNull, kNull, kNull, kNull, kNull},
                       {"3", "-1e5", "1,5", "1999-12-31 00:00:01", "1999-12-31", "00:00:00"}};
    ASSERT_TRUE(send("INSERT INTO t VALUES (:?, :?, :?, :?, :?, :?)", rows, inOrder(6)));
    EXPECT_EQ(affected, 3);

    // PostgreSQL pads the numeric to its ten decimals and drops the last zero of .250. SQLite
    // shows the timestamps with three decimals.
    if (isPostgres()) {
        EXPECT_EQ(peer("SELECT * FROM t ORDER BY id"),
                  "1|" + wide + "|1.25e-20|2005-01-31 10:20:30.25|2004-02-29|23:59:58\n2|||||\n" +
                      "3|-100000.0000000000|1.5|1999-12-31 00:00:01|1999-12-31|00:00:00\n");
    } else {
        EXPECT_EQ(peer("SELECT * FROM t ORDER BY id"),
                  "1|" + wide + "|1.25e-20|2005-01-31 10:20:30.250|2004-02-29|23:59:58\n2|||||\n" +
                      "3|-100000|1.5|1999-12-31 00:00:01.000|1999-12-31|00:00:00\n");
    }
    // Starts from the rows as sent and changes just the values that come back in another form. The
    // nulls must return as nulls.
    Rows expected = rows;
    // Formatting the same double gives the digits that it really holds, which go on past the ten
    // decimals sent.
    expected[0][1] = isPostgres() ? wide : fmt::format("{:.15f}", 12345.0123456789);
    expected[2][1] = isPostgres() ? "-100000.0000000000" : "-100000.000000000000000";
    expected[2][2] = isPostgres() ? "1.5000000" : "1.500000000000000";  // an SQL_FLOAT there, an SQL_DOUBLE here
    expected[2][3] = "1999-12-31 00:00:01.000";
    EXPECT_EQ(select("SELECT * FROM t ORDER BY id"), expected);
}

TEST_P(BothDrivers, TextsAndBlobsOfAnyLengthMakeTheRoundTrip) {
    ASSERT_TRUE(open({{"UNICODE", "1"}}));
    ASSERT_TRUE(
        run("CREATE TABLE größen(id int, 名前 varchar(8), body text, data " + blobType() + ", last varchar(5))"));
    // Row 2's name has six characters but 17 bytes in UTF-8, so varchar(8) has to be counted in
    // characters. Empty texts in row 1 must stay apart from the nulls in row 3, and the last
    // column shows that reading goes on correctly after long values.
    const Rows rows = {{"1", "short", "", "", "a"},
                       {"2", "日本語😀Ωß", numbered("é語😀{}", 100'000), numbered("00ff{:04x}", 200'000), "b"},
                       {"3", kNull, kNull, kNull, kNull},
                       {"4", "größe", numbered("{} ", 1023), "00", "c"},
                       {"5", "", numbered("{},", 5000), numbered("{:04x}", 2048), "d"}};
    ASSERT_TRUE(send("INSERT INTO größen VALUES (?, ?, ?, ?, ?)", rows, inOrder(5)));

    // Checks the long row as stored, so that an error made alike in writing and reading cannot
    // cancel itself out.
    EXPECT_EQ(peer("SELECT 名前, body, " + hexOf("data") + " FROM größen WHERE id = 2"),
              rows[1][1] + "|" + rows[1][2] + "|" + rows[1][3] + "\n");
    // Five rows in blocks of 2 arrive as 2, 2 and 1. EXPECT_TRUE keeps a mismatch from printing
    // the long values.
    for (const int64_t blockSize : {0, 2}) EXPECT_TRUE(select("SELECT * FROM größen ORDER BY id", blockSize) == rows);

    ASSERT_TRUE(run("SELECT 名前 FROM größen WHERE 名前 = '日本語😀Ωß'"));
    CKesMemTable columns;
    ASSERT_TRUE(succeeded(session.getColumns("", &columns)));
    EXPECT_EQ(rowsOf(columns, {ColumnList::kName}), (Rows{{"名前"}}));
    EXPECT_EQ(fetchAll(), (Rows{{"日本語😀Ωß"}})) << "describing leaves the result open";
}

TEST_P(BothDrivers, WithoutUnicodeTextIsInTheProcessEncoding) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(run("CREATE TABLE t(name varchar(10))"));
    CKesMemTable data;
    // These are the single bytes for ö and ß in Latin-1; as UTF-8 they would be invalid.
    data.addRow().addCol("gr\xF6\xDF");
    ASSERT_TRUE(succeeded(session.bulkOut("t", &data, nullptr, nullptr)));
    // The statement's own text keeps its α on the way in, as the next check shows. Only reading is
    // limited by the narrower encoding.
    ASSERT_TRUE(run("INSERT INTO t VALUES ('äα')"));
    EXPECT_EQ(peer("SELECT * FROM t"), "größ\näα\n");
    // α is U+03B1 and has no place in that encoding, so it comes back as a character reference.
    // One character grows to eight, more than a buffer of the column's own width might allow for.
    EXPECT_EQ(select("SELECT * FROM t"), (Rows{{"größ"}, {"ä&#x3B1;"}}));
}

TEST_P(BothDrivers, AValueLongerThanItsColumnSaysIsNotCut) {
    ASSERT_TRUE(open());
    // SQLite does not enforce sizes. PostgreSQL's driver reports none for a bytea.
    ASSERT_TRUE(run("CREATE TABLE t(id int, data " + blobType() + ")"));
    Rows rows;
    // Ids 6, 13 and 20 get 9000 hex digits, which are 4500 bytes; the others get 8 digits, or 4
    // bytes.
    for (int id = 0; id < 25; ++id) rows.push_back({std::to_string(id), numbered("{:04x}", id % 7 == 6 ? 9000 : 8)});
    ASSERT_TRUE(send("INSERT INTO t VALUES (?, ?)", rows, inOrder(2)));
    // The sizes move the long values about within a block. Id 6 is third in its block of 4 and
    // first in its block of 6, and 25 puts all the rows into one block.
    for (const int64_t blockSize : {0, 4, 6, 25}) {
        EXPECT_TRUE(select("SELECT * FROM t ORDER BY id", blockSize) == rows) << blockSize;
    }
}

TEST_P(BothDrivers, ADuplicateKeyNamesItsRowAndRollsItsBlockBack) {
    ASSERT_TRUE(open({{"AUTO_COMMIT", "0"}}));
    ASSERT_TRUE(run("CREATE TABLE t(id int PRIMARY KEY, name varchar(10))"));
    ASSERT_TRUE(send("INSERT INTO t VALUES (?, ?)", {{"1", "a"}, {"2", "b"}}));

    // The third row repeats key 1, after 3 and 4 have been accepted.
    EXPECT_FALSE(send("INSERT INTO t VALUES (?, ?)", {{"3", "c"}, {"4", "d"}, {"1", "again"}, {"5", "e"}}));
    EXPECT_THAT(lastError(), HasSubstr("Could not execute the statement : "));
    EXPECT_THAT(lastError(), HasSubstr("[3] '1', 'again'"));
    // The error table counts rows from 0, the message above from 1, so both mean the same row.
    EXPECT_EQ(errorRows(), (Rows{{"2"}}));

    ASSERT_TRUE(send("INSERT INTO t VALUES (?, ?)", {{"6", "f"}}));
    // 1 and 2 from the earlier block remain, 3 and 4 are gone with the failed one, and the session
    // still takes a new block.
    EXPECT_EQ(peer("SELECT id FROM t ORDER BY id"), "1\n2\n6\n");
}

TEST_P(BothDrivers, APlainUpdateSurvivesAReconnect) {
    ASSERT_TRUE(open({{"AUTO_COMMIT", "0"}}));
    ASSERT_TRUE(succeeded(session.executeScript("CREATE TABLE t(n int); INSERT INTO t VALUES (1), (2), (30)")));
    ASSERT_TRUE(run("UPDATE t SET n = n + 10 WHERE n < 10"));
    EXPECT_EQ(affected, 2);
    // Connecting again drops the old connection. The update is still there, so it was committed
    // although AUTO_COMMIT is 0.
    ASSERT_TRUE(open());
    EXPECT_EQ(select("SELECT n FROM t ORDER BY n"), (Rows{{"11"}, {"12"}, {"30"}}));
    EXPECT_EQ(affected, 0);

    // The three runs delete 2 rows (11 and 12), 1 row (30) and none.
    ASSERT_TRUE(send("DELETE FROM t WHERE n < ?", {{"13"}, {"31"}, {"31"}}));
    EXPECT_EQ(affected, 3) << "the sum over the rows";
}

TEST_P(BothDrivers, JunkIsAnErrorRowAndNothingIsSent) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(run("CREATE TABLE t(n numeric(10,2), d double precision, ts timestamp, data " + blobType() + ")"));
    const Row good = {"1", "1", "2020-01-01 00:00:00", "00"};
    const std::tuple<size_t, std::string, std::string> cases[] = {
        {0, "abc", "Could not convert numeric value 'abc'"},
        {1, "1.5x", "Could not convert numeric value '1.5x'"},
        {2, "2020-13-01 00:00:00", "Invalid value for DATETIME field found : 2020-13-01 00:00:00"},
    };
    for (const auto& [column, junk, error] : cases) {
        // A good row goes first, so that the count of 0 at the end proves that it was held back as
        // well.
        Rows rows = {good, good};
        rows[1][column] = junk;
        EXPECT_FALSE(send("INSERT INTO t VALUES (?, ?, ?, ?)", rows, inOrder(4)));
        EXPECT_THAT(lastError(), HasSubstr(error));
        EXPECT_EQ(errorRows(), (Rows{{"1"}}));
    }
    // The mapping pairs data column 1 with column 4 of the table, although the statement has a
    // single parameter. That is how the value is known to be a blob, where "g" is no hex digit.
    EXPECT_FALSE(send("INSERT INTO t(data) VALUES (?)", {{"0g"}}, {{"1", "4"}}));
    EXPECT_THAT(lastError(), HasSubstr("not hexadecimal"));
    EXPECT_EQ(peer("SELECT count(*) FROM t"), "0\n");
}

TEST_P(BothDrivers, OneStatementTakesBlockAfterBlock) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(run("CREATE TABLE t(id int, name varchar(10))"));
    ASSERT_TRUE(succeeded(session.prepare("INSERT INTO t(name, id) VALUES (?, ?)")));
    // The first parameter, name, takes data column 2 and is column 2 of the table; the second, id,
    // is column 1 in both. The second number follows the table's order, not that of the
    // statement's column list.
    CKesMemTable mapping = tableOf({{"2", "2"}, {"1", "1"}});
    // Each entry holds the rows, the limit for execute and the count expected. A limit of 9 sends
    // both rows, a limit of 1 leaves {"4", "d"} unsent, and an empty block resets the count to 0.
    const std::tuple<Rows, int64_t, int64_t> blocks[] = {
        {{}, 0, 0}, {{{"1", "a"}, {"2", "b"}}, 9, 2}, {{}, 0, 0}, {{{"3", "c"}, {"4", "d"}}, 1, 1}};
    for (const auto& [rows, limit, count] : blocks) {
        CKesMemTable data = tableOf(rows);
        ASSERT_TRUE(succeeded(session.bind(&data, &mapping, nullptr) && session.execute(limit, &affected)));
        EXPECT_EQ(affected, count);
    }
    EXPECT_EQ(peer("SELECT * FROM t ORDER BY id"), "1|a\n2|b\n3|c\n");

    EXPECT_FALSE(send("INSERT INTO t VALUES (?, ?)", {{"1"}}));
    EXPECT_THAT(lastError(), HasSubstr("Statement has 2 parameters, but only 1 values were supplied"));
    // Without any bound table the statement must fail with its own message instead of sending
    // nulls.
    EXPECT_FALSE(run("INSERT INTO t VALUES (?, ?)"));
    EXPECT_THAT(lastError(), HasSubstr("No parameters supplied for a statement with parameters"));
}

TEST_P(BothDrivers, AQueryTakesValuesAndIsFetchedInAnyPortions) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(succeeded(session.executeScript(
        "CREATE TABLE t(id int, name varchar(10)); INSERT INTO t VALUES (1,'a'),(2,'b'),(3,'c'),(4,'d'),(5,'e')")));
    CKesMemTable values = tableOf({{"1"}});
    CKesMemTable block;
    CKesMemTable nameOnly = tableOf({{"2", "1"}});
    // The order of the binds matters: the first supplies the value for the parameter, the second
    // the table that the fetches fill.
    ASSERT_TRUE(succeeded(session.prepare("SELECT id, name FROM t WHERE id > ? ORDER BY id") &&
                          session.bind(&values, nullptr, nullptr) && session.bind(&block, &nameOnly, nullptr) &&
                          session.execute(0, nullptr)));
    // id > 1 leaves four rows, taken as 2, 1 and 1. The last fetch may ask for more than remain.
    const std::pair<int64_t, Rows> portions[] = {{2, {{"b"}, {"c"}}}, {1, {{"d"}}}, {5, {{"e"}}}};
    for (const auto& [limit, rows] : portions) {
        CKesMemTable others;
        // Looking up another table between two fetches must not disturb the open result, and each
        // fetch reports only its own rows.
        ASSERT_TRUE(succeeded(session.getColumns("t", &others) && session.fetch(limit, &affected)));
        EXPECT_EQ(rowsOf(block, {0}), rows);
        EXPECT_EQ(affected, std::ssize(rows));
    }
    EXPECT_EQ(session.getState(), kes::SessionState::kFinished);
}

TEST_P(BothDrivers, BulkOutputQuotesMapsAndCounts) {
    ASSERT_TRUE(open({{"QUOTE_IDENTIFIERS", "1"}}));
    // "order" is a keyword, and "Mixed Case" has a blank and capitals, so both names work only if
    // the generated INSERT quotes them.
    ASSERT_TRUE(run(R"(CREATE TABLE t("order" int, "Mixed Case" varchar(10), at timestamp))"));
    CKesMemTable data = tableOf({{"a", "1", "2020-01-02 03:04:05"}, {"b", "2", kNull}});
    // Data columns 1 and 2 change places on their way into the table; the third keeps its own.
    CKesMemTable mapping = tableOf({{"2", "1"}, {"1", "2"}, {"3", "3"}});
    size_t done = 0;
    ASSERT_TRUE(succeeded(session.bulkOut("t", &data, &mapping, &done)));
    EXPECT_EQ(done, 2U);
    EXPECT_EQ(peer("SELECT * FROM t ORDER BY 1"), "1|a|2020-01-02 03:04:05\n2|b|\n");
}

TEST_P(BothDrivers, AQuotedTableNameMayHoldBlanks) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(run(R"(CREATE TABLE "order lines"(price double precision))"));
    // The name has to be read from the statement, quotes and blank included, to find the column's
    // type. Only as a number does "1,5" become 1.5.
    ASSERT_TRUE(send(R"(INSERT INTO "order lines"(price) VALUES (?))", {{"1,5"}}, inOrder(1)));
    EXPECT_EQ(peer(R"(SELECT * FROM "order lines")"), "1.5\n");
}

TEST_P(BothDrivers, TheCatalogueDescribesExactlyOneTable) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(
        succeeded(session.executeScript("CREATE TABLE a_b(id int, name varchar(7));"
                                        "CREATE TABLE axb(other int); CREATE VIEW v AS SELECT * FROM axb")));
    // An underscore matches any one character in a catalogue pattern, so a_b taken as a pattern
    // would also find axb. The name in capitals without quotes must find the table too.
    for (const char* name : {"a_b", "A_B", "\"a_b\""}) {
        CKesMemTable columns;
        ASSERT_TRUE(succeeded(session.getColumns(name, &columns)));
        EXPECT_EQ(rowsOf(columns, {ColumnList::kName, ColumnList::kNullable, ColumnList::kLogicalType}),
                  (Rows{{"id", "1", "integer"}, {"name", "1", "string"}}));
        // Rows count from 0 here, so row 1 is the column name with its size of 7.
        EXPECT_EQ(columns.getIntValue(ColumnList::kSize, 1), 7);
    }
    CKesMemTable list;
    // Taken as a pattern, this would match both tables; as a name it matches none and has to fail.
    EXPECT_FALSE(session.getColumns("a%", &list));
    EXPECT_THAT(lastError(), HasSubstr("Could not retrieve the definition for table 'a%'"));

    ASSERT_TRUE(succeeded(session.getSchemas(&list, nullptr, kes::TableKinds::kViews)));
    EXPECT_EQ(rowsOf(list, {kes::TableList::kName, kes::TableList::kKind}), (Rows{{"v", "VIEW"}}));
    ASSERT_TRUE(succeeded(session.getTypes(list)));
    EXPECT_THAT(rowsOf(list, {kes::TypeList::kName, kes::TypeList::kLogicalType, kes::TypeList::kLiteralPrefix}),
                Contains(Row{"varchar", "string", "'"}));
}

// Each string is both the driver passed to connect and the end of the test's name, where
// GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Odbc, BothDrivers, testing::Values("postgres", "sqlite"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace test
