/*
 * Runs the database components against a PostgreSQL server through an ODBC data source. The
 * fixture registers the data source and creates the table t before each test, and its helpers
 * build small projects that write rows or pass them through a component. One test takes the same
 * table through a chain of writes and reads in which each step builds on the one before; the
 * others stop the server or cancel the project during a run.
 */
#include <future>

#include "tests/support/PostgresServer.h"
#include "tests/tessnode/components/database/DatabaseProject.h"

namespace {

using namespace test;

const Names kServerColumns = {"id", "text"};
constexpr size_t kRows = 2500;

class Postgres : public testing::Test {
protected:
    void SetUp() override {
        m_server.addDataSource(m_dataSource);
        m_server.query("CREATE TABLE t(id integer PRIMARY KEY, text varchar(40))");
    }

    std::string component(const std::string& kind, const std::string& flavor, Options options,
                          const std::string& content) const {
        // Only options that the caller left out are filled in, so a test can replace any of these.
        options.insert({{"Interface", "dqodbc"},
                        {"Host", m_dataSource},
                        {"User", PostgresServer::kUser},
                        {"Password", PostgresServer::kPassword},
                        {"Destination", "t"}});
        return databaseComponent(kind, flavor, options, content);
    }

    // The key is passed for every flavor, so one helper serves inserting, updating, deleting and
    // synchronising.
    void write(const std::string& flavor, const Rows& rows) const {
        TestProject project;
        project.source("rows", kServerColumns, rows);
        project.add(component("DBDATASINK", flavor, {}, keyTable({"id"}) + xml::input("in", kServerColumns)));
        EXPECT_TRUE(project.connect("rows", "in").run()) << project.error();
    }

    Rows transform(const std::string& kind, const std::string& flavor, const Options& options, const Rows& rows) const {
        TestProject project;
        project.source("rows", kServerColumns, rows).sink("result", kServerColumns);
        project.add(
            component(kind, flavor, options, xml::input("in", kServerColumns) + xml::output("out", kServerColumns)));
        EXPECT_TRUE(project.connect("rows", "in").connect("out", "result").run()) << project.error();
        return project.collected("result");
    }

    PostgresServer m_server;
    // The name contains the server's port, so m_server must be declared, and thereby constructed,
    // first.
    std::string m_dataSource = fmt::format("components{}", m_server.port());
};

TEST_F(Postgres, TakesAndGivesRowsThroughEveryKind) {
    const Options readAll = {{"Query", "SELECT * FROM t ORDER BY id"}};
    // Fills in the even numbers from 0 to 2498 with "old". The sync below then has to update these
    // 1250 rows and insert the 1250 odd ones to arrive at numberedRows(kRows).
    write("ins", makeRows(kRows / 2, [](size_t number) { return Row{std::to_string(2 * number), "old"}; }));
    write("sync", numberedRows(kRows));
    EXPECT_EQ(transform("DBDATAPROVIDER", "", readAll, {}), numberedRows(kRows));

    Options staging = readAll;
    // Without truncation the 2500 rows from before would still be in t. Afterwards it holds the
    // numbers 0 to 1249.
    staging.emplace("TruncateTable", "1");
    EXPECT_EQ(transform("DBSTAGING", "", staging, numberedRows(kRows / 2)), numberedRows(kRows / 2));

    // Deletes 0 to 1248, so only 1249 is left, whose text is "it's" because 1249 % 5 is 4. Number
    // 1 is then free to be inserted and updated.
    write("del", numberedRows(kRows / 2 - 1));
    write("ins", {{"1", "one"}});
    write("upd", {{"1", R"(\')"}});
    EXPECT_EQ(m_server.query("SELECT * FROM t ORDER BY id"), "1|\\'\n1249|it's\n");

    // A backslash is an ordinary character in '...' but an escape in E'...'. The key \' matches
    // only if it is quoted to suit each of the two literals.
    const Options lookup = {{"Query", "SELECT id FROM t WHERE text = '[Lookup]' AND text = E'[Lookup]'"},
                            {"KeyAttribute", "text"},
                            {"ValueAttribute", "id"}};
    EXPECT_EQ(transform("DBLOOKUP", "dynamic", lookup, {{"?", R"(\')"}, {"?", "Ω"}, {"?", "it's"}}),
              (Rows{{"1", R"(\')"}, {"", "Ω"}, {"1249", "it's"}}));
}

TEST_F(Postgres, FailsTheRunWhenItGoesAway) {
    TestProject project;
    project.custom("rows", xml::output("rows", {"id"}), [&, next = 0](QRNClasses::CComponent& self) mutable {
        constexpr int kBlocksBeforeTheEnd = 100;
        // The producer never signals an end, so the run can end only through the failed write. The
        // first 99 calls just produce a block each.
        if (++next == kBlocksBeforeTheEnd) m_server.stop();
        return self.produceBlock([&](CKesMemTable& block) {
            block.setValue(0, 0, next);
            return true;
        });
    });
    project.add(component("DBDATASINK", "ins", {}, xml::input("in", {"id"})));
    expectFailure(project.connect("rows", "in"), "DB Operation ");
    // The error text of a lost connection must not reveal the password.
    EXPECT_THAT(project.error(), testing::Not(testing::HasSubstr(PostgresServer::kPassword)));
}

TEST_F(Postgres, StopsAQueryOnCancel) {
    TestProject project;
    project.add(component("DBDATAPROVIDER", "", {{"Query", "SELECT pg_sleep(1000)"}}, xml::output("out", {"id"})));
    QRNClasses::CProject& loaded = project.sink("result", {"id"}).connect("out", "result").load();
    std::future<bool> run = std::async(std::launch::async, [&] { return project.run(); });
    // Waits until the server itself lists the sleeping query, so the cancel meets a statement that
    // is running. This is an EXPECT, so the project is cancelled even if the wait fails and the
    // thread can end.
    EXPECT_TRUE(eventually(
        [&] { return !m_server.query("SELECT pid FROM pg_stat_activity WHERE wait_event = 'PgSleep'").empty(); }));
    loaded.cancel();
    EXPECT_FALSE(run.get());
}

}  // namespace
