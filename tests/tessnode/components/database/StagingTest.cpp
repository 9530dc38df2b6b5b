#include "tests/tessnode/components/database/DatabaseProject.h"

namespace {

using namespace test;

const Names kStagedColumns = {"id", "text"};
const char* const kTables =
    "CREATE TABLE a(id INTEGER PRIMARY KEY, text); CREATE TABLE b(id INTEGER PRIMARY KEY, text); "
    "CREATE TABLE c(id, text); INSERT INTO a VALUES (-1, 'stale'); INSERT INTO b VALUES (-1, 'stale')";

/// One source feeds all inputs, so the staging cannot finish one before it reads the next.
struct Staging : TestProject {
    Staging(const Database& database, int inputs, const Rows& rows, Options options, std::string content = "") {
        options.insert({{"Table1", "a"}, {"Table2", "b"}});
        for (int n = 0; n < inputs; ++n) content += xml::input(fmt::format("in{}", n), kStagedColumns);
        source("rows", kStagedColumns, rows).sink("result", kStagedColumns);
        add(database.component("DBSTAGING", "join", options, content + xml::output("out", kStagedColumns)));
        for (int n = 0; n < inputs; ++n) connect("rows", fmt::format("in{}", n));
        connect("out", "result");
    }
};

TEST(DatabaseStaging, JoinsItsInputs) {
    for (const size_t count : kRowCounts) {
        const Database database(kTables);
        Staging staging(
            database, 2, numberedRows(count),
            {{"TruncateTable1", "1"}, {"Query", "SELECT a.id, b.text FROM a JOIN b USING (id) ORDER BY 1"}});
        ASSERT_TRUE(staging.run()) << staging.error();
        EXPECT_EQ(staging.collected("result"), numberedRows(count));
        EXPECT_EQ(database.query("SELECT text FROM b WHERE id = -1"), (Rows{{"stale"}}));
    }
}

TEST(DatabaseStaging, GivesAThirdInputATableOfItsOwn) {
    const std::pair<Options, const char*> cases[] = {
        {{{"Destination", "c"}}, ""},
        {{{"Destination", "b"}}, R"(<PARAMETER NAME="Table3" VALUE="c" TYPE="2"/>)"},
    };
    for (auto [options, parameter] : cases) {
        const Database database(kTables);
        options.emplace("Query", "SELECT * FROM c");
        Staging staging(database, 3, numberedRows(3), options, parameter);
        ASSERT_TRUE(staging.run()) << staging.error();
        EXPECT_EQ(staging.collected("result"), numberedRows(3));
    }
}

TEST(DatabaseStaging, SaysWhyItFails) {
    const std::tuple<int, Options, const char*> cases[] = {
        {3, {}, "Input port 3 has no staging table"},
        {2, {{"Table2", "absent"}, {"TruncateTable2", "1"}}, "no such table"},
        {2, {{"Table2", "a"}}, "UNIQUE constraint"},
        {1, {{"Query", "SELECT absent FROM a"}}, "no such column: absent"},
    };
    for (const auto& [inputs, options, text] : cases) {
        const Database database(kTables);
        Staging staging(database, inputs, numberedRows(3), options);
        expectFailure(staging, text);
    }
}

}  // namespace
