/*
 * Checks the component that reads a query's result into a project, with SQLite as the database.
 * The tests connect it to a sink or to a component that counts, run the project and compare the
 * rows with what the sqlite3 program reads from the same file. They cover block sizes, loading
 * only what is newer than a stored index, scripts around the query, and the messages of failures.
 */
#include "tests/tessnode/components/database/DatabaseProject.h"

namespace {

using namespace test;

// Returns the project that was passed in, so that a caller can run it in the same expression.
TestProject& addSource(TestProject& project, const Database& database, const std::string& flavor,
                       const Options& options) {
    project.add(database.component("DBDATAPROVIDER", flavor, options, xml::output("out", {"id", "text"})));
    return project.sink("result", {"id", "text"}).connect("out", "result");
}

const char* const kThreeRows = "CREATE TABLE t(id INTEGER, text); INSERT INTO t VALUES (1,'a'), (2,'b''c'), (3,'d')";

TEST(DatabaseSource, DeliversTheWholeResult) {
    // The texts take turns: 1 gives empty text, 2 gives null because the CASE has no ELSE, and 3
    // gives 'Ω3'. Null and empty must stay apart on the way through.
    const Database database(
        "CREATE TABLE t AS SELECT value AS id, CASE value % 3 WHEN 0 THEN 'Ω' || value WHEN 1 THEN '' END AS text "
        "FROM generate_series(1, 7500)");
    for (const size_t count : kRowCounts) {
        const std::string query = fmt::format("SELECT id, text FROM t LIMIT {}", count);
        TestProject project;
        ASSERT_TRUE(addSource(project, database, "full", {{"Query", query}}).run()) << project.error();
        EXPECT_EQ(project.collected("result").size(), count);
        EXPECT_EQ(project.collected("result"), database.query(query));
    }
}

TEST(DatabaseSource, FetchesBlocksOfTheConfiguredSize) {
    const Database database(kThreeRows);
    std::vector<size_t> sizes;
    TestProject project;
    project.add(database.component("DBDATAPROVIDER", "", {{"Query", "SELECT id FROM t"}, {"BlockSize", "2"}},
                                   xml::output("out", {"id"})));
    project.custom("count", xml::input("in", {"id"}), [&](QRNClasses::CComponent& self) {
        // Notes the size of each block; the comparison makes the callback return true for a block
        // with rows. A further, empty block would show up as a 0 in the list.
        return self.consumeBlock([&](CKesTableView& block) { return sizes.emplace_back(block.getRowCount()) > 0; });
    });
    ASSERT_TRUE(project.connect("out", "in").run()) << project.error();
    // Three rows in blocks of two make one full block and a rest of one.
    EXPECT_THAT(sizes, testing::ElementsAre(2, 1));
}

TEST(DatabaseSource, LoadsIncrementally) {
    struct Case {
        const char* flavor;
        const char* condition;
        const char* attribute;
        const char* lastIndex;
        size_t rows;
        const char* nextIndex;
    };
    // After index 1, rows 2 and 3 come and the new index is 3. For b'c the quote must be escaped
    // in the query, and only "d" is greater. When nothing is newer than 3, the index stays 3. The
    // full flavor leaves [LoadIndex] in the query: '_' matches the bracket, so all three rows come
    // and the index stays 1. Had the value been put in, no row would match.
    const Case cases[] = {
        {"INDEX", "id > [LoadIndex]", "main.t.id", "1", 2, "3"},
        {"index", "text > '[LoadIndex]'", "text", "b'c", 1, "d"},
        {"index", "id > [LoadIndex]", "id", "3", 0, "3"},
        {"full", "'[LoadIndex]' LIKE '_Load%'", "id", "1", 3, "1"},
    };
    const Database database(kThreeRows);
    for (const Case& each : cases) {
        TestProject project;
        // With one row per block, the new index has to come from the last block and not from the
        // first.
        addSource(project, database, each.flavor,
                  {{"Query", fmt::format("SELECT id, text FROM t WHERE {} ORDER BY id", each.condition)},
                   {"LogIndexAttrib", each.attribute},
                   {"LogIndexValue", each.lastIndex},
                   {"BlockSize", "1"}});
        ASSERT_TRUE(project.run()) << project.error();
        EXPECT_EQ(project.collected("result").size(), each.rows) << each.condition;
        EXPECT_EQ(project.load().getComponent("db")->getOption("LogIndexValue"), each.nextIndex);
    }
}

TEST(DatabaseSource, RunsItsScriptsBeforeAndAfterTheQuery) {
    const Database database("");
    TestProject project;
    // The table exists only once PrepareScript has run, so the query cannot be checked before
    // that. The semicolon inside 'a;b' must not split the script.
    addSource(project, database, "",
              {{"PrepareScript", "CREATE TABLE t(id, text); INSERT INTO t VALUES (1, 'a;b')"},
               {"Query", "SELECT * FROM t"},
               {"CleanupScript", "UPDATE t SET text = 'done'"}});
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(project.collected("result"), (Rows{{"1", "a;b"}}));
    // The sink received the text from before the cleanup and the table holds the one from after
    // it, which proves the order.
    EXPECT_EQ(database.query("SELECT * FROM t"), (Rows{{"1", "done"}}));
}

TEST(DatabaseSource, SaysWhyItFails) {
    // In the overflow case, ids 1 and 2 still give values that fit. Only id 3 reaches
    // -9223372036854775808, which has no positive counterpart in 64 bits, so the failure comes in
    // the middle of reading.
    const std::pair<Options, const char*> cases[] = {
        {{{"Interface", ""}}, "Interfacename is missing."},
        {{{"Interface", "nowhere"}}, "nowhere"},
        {{{"Database", "/missing/folder/x.db"}}, "Could not open the database"},
        {{{"Query", "SELECT * FROM absent"}}, "no such table: absent\nSELECT * FROM absent"},
        {{{"Query", "SELECT id, abs(-9223372036854775805 - id) FROM t"}}, "integer overflow"},  // at the last row
        {{{"Schema", "temp"}}, "no such table: temp.t"},
        {{{"PrepareScript", "DELETE FROM absent; SELECT 1"}}, "PrepareScript Error: no such table: absent"},
        {{{"CleanupScript", "DELETE FROM absent"}}, "CleanupScript Error: no such table: absent"},
        {{{"TruncateTable", "yes"}, {"Destination", "absent"}}, "no such table"},
        {{{"LogIndexAttrib", "t.absent"}}, "Cannot get column number."},
        {{{"Query", "SELECT * FROM t WHERE id > [LoadIndex]"}, {"LogIndexValue", "0 OR 1"}}, "is not a number"},
    };
    const Database database(kThreeRows);
    // Copies each case, because the defaults are added to its options. insert() leaves a Query or
    // LogIndexAttrib that the case sets itself.
    for (auto [options, text] : cases) {
        options.insert({{"Query", "SELECT * FROM t"}, {"LogIndexAttrib", "id"}});
        TestProject project;
        expectFailure(addSource(project, database, "index", options), text);
    }
}

}  // namespace
