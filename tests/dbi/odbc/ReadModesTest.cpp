// What no session can ask for: native values, the modes for long data, and the layer under the plug-in object.
#include <string>

#include "dbi/odbc/plugin/CKesOdbc.h"
#include "kesbase/foundation/core/KesException.h"
#include "tests/dbi/odbc/OdbcFixture.h"

namespace test {
namespace {

using testing::HasSubstr;

// Drives the plug-in object directly, next to the session of the base class. The two have separate
// connections to the same server.
class ReadModes : public OdbcFixture {
protected:
    void SetUp() override {
        // The session is connected first because this empties the schema and directs peer() to
        // PostgreSQL. The plug-in's own connect() does neither.
        ASSERT_TRUE(connect(kPostgres));
        CKesMemTable settings;
        plugin.connect(kPostgres, "", PostgresServer::kUser, PostgresServer::kPassword, settings);
    }

    /// Reads a whole result into `block`; answers the error, if any.
    std::string read(const char* query) {
        // The plug-in reports failures by exceptions where the session returns false. Turning them
        // into text lets a test compare the outcome with an empty string.
        try {
            plugin.prepare(query);
            plugin.execute(0, nullptr);
            plugin.bind(&block, nullptr, nullptr);
            plugin.fetch(0, nullptr);
            return {};
        } catch (const KesException& error) {
            return error.text().toUtf8();
        }
    }

    CKesOdbc plugin;
    CKesMemTable block;
};

TEST_F(ReadModes, NativeValuesAreCopiedFromTableToTable) {
    // The first row is null in all columns. The second has 30 digits, a leap day, a fraction of a
    // second and letters outside ASCII.
    peer(
        "CREATE TABLE a(n numeric(30,10), wide numeric(50,2), d float8, day date, at time, ts timestamp, s varchar(9));"
        "CREATE TABLE b(LIKE a); INSERT INTO a DEFAULT VALUES; INSERT INTO a VALUES "
        "(-12345678901234567890.0123456789, 1.25, 0.1, '2004-02-29', '23:59:58', '2005-01-31 10:20:30.25', 'größe')");
    plugin.odbcOptions().setValue("NATIVE_DATA", "1");
    ASSERT_EQ(read("SELECT * FROM a"), "");
    // Column 3, counted from 0, is the date. Row 0 holds the nulls and row 1 the leap day.
    const CKesTableColumn& day = *block.columnForReading(3);
    EXPECT_TRUE(day.isNative() && day.isNull(0));
    EXPECT_EQ(day.getNativeType(), SQL_TYPE_DATE);
    EXPECT_EQ(dqodbc::structOf<SQL_DATE_STRUCT>(day.getDataPtr(1)).day, 29);

    plugin.bulkOut("b", &block, nullptr, nullptr);
    // Both tables are compared as psql prints them, so a lost digit, null or character would show.
    EXPECT_EQ(peer("SELECT * FROM b"), peer("SELECT * FROM a"));

    plugin.odbcOptions().setValue("NATIVE_DATA", "0");
    ASSERT_EQ(read("SELECT day FROM a"), "");
    EXPECT_EQ(rowsOf(block, {0}), (Rows{{kNull}, {"2004-02-29"}})) << "the same table takes text again";
}

TEST_F(ReadModes, NotEveryTypeIsReadNatively) {
    plugin.odbcOptions().setValue("NATIVE_DATA", "1");
    EXPECT_THAT(read("SELECT 1"), HasSubstr("Unknown SQL data type while binding for reading"));
    plugin.setOptionValue("CONVERT", "1");
    // With both options on, varchar is refused, while the numeric and the long text below are
    // accepted.
    EXPECT_THAT(read("SELECT 'a'::varchar(5)"), HasSubstr("Unsupported data type for read conversion"));
    ASSERT_EQ(read("SELECT 1.5::numeric(5,2), 'long'::text"), "");
    EXPECT_EQ(rowsOf(block), (Rows{{"1.50", "long"}}));
}

TEST_F(ReadModes, NoLobModeCutsAValue) {
    // A short value follows the long one, so that anything left in a buffer would show in the
    // third row.
    const char* query = "SELECT repeat('x', i) FROM unnest(ARRAY[1, 5000, 2]) i";
    plugin.odbcOptions().setValue("LOB_MODE", "TRUNCATE");
    ASSERT_EQ(read(query), "");
    EXPECT_EQ(rowsOf(block), (Rows{{"x"}, {std::string(5000, 'x')}, {"xx"}}));

    plugin.odbcOptions().setValue("LOB_MODE", "HANDLE");
    EXPECT_THAT(read(query), HasSubstr("LOB mode 'HANDLE' not supported"));
    // An integer column can still be read in this mode, and the failure before it does not spoil
    // the next statement.
    EXPECT_EQ(read("SELECT 1"), "");
}

TEST_F(ReadModes, AFinishedStatementStartsAfresh) {
    // Declared first and so destroyed last, after the connection and the statement that came from
    // it.
    dqodbc::CODBCDM environment;
    const auto connection = environment.connectSource(kSqlite, {}, tableOf({{"ISOLATION_LEVEL", "DEFAULT"}}));
    const auto statement = connection->prepare("SELECT 1");
    statement->execute();
    EXPECT_TRUE(statement->hasResults() && !statement->hasCount());

    statement->doFinish();
    EXPECT_FALSE(statement->hasResults());
    // doFinish() also drops the prepared text, so execute() throws until prepare() is called again
    // on the same object.
    EXPECT_THROW(statement->execute(), KesException);
    statement->prepare("SELECT 2");
    statement->execute();
    statement->fetchTable(block);
    EXPECT_EQ(rowsOf(block), Rows{{"2"}});
}

}  // namespace
}  // namespace test
