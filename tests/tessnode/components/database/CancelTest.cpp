/*
 * Checks that cancelling a project ends database work that would not finish by itself, and that a
 * failing neighbour ends it too. The shared helper runs the project on a second thread, lets it
 * get stuck and then cancels from the test's thread. The tests differ in what blocks: an endless
 * statement, another connection's lock, or a query beside a component that fails.
 */
#include <chrono>
#include <future>
#include <thread>

#include "kesbase/db/session/CKesDBInterface.h"
#include "tests/tessnode/components/database/DatabaseProject.h"

namespace {

using namespace test;

// The recursion has no end condition and max() needs every row, so not even a first row arrives.
// The second column serves DBLOOKUP, which reads a key and a value.
const std::string kEndlessQuery =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i), 1 FROM n";
/// Time to get stuck, which a project that is cancelled sooner need not have had.
constexpr std::chrono::milliseconds kHeadStart{200};

// Loads the project before the thread starts, so that there is something to cancel. A run that
// ends within the head start was never stuck, and its error is shown. A cancelled run returns
// false but leaves no error text, unlike a failed one.
void expectToEndOnCancel(TestProject& project) {
    QRNClasses::CProject& loaded = project.load();
    std::future<bool> run = std::async(std::launch::async, [&] { return project.run(); });
    ASSERT_EQ(run.wait_for(kHeadStart), std::future_status::timeout) << project.error();
    loaded.cancel();
    EXPECT_FALSE(run.get());
    EXPECT_EQ(project.error(), "");
}

TEST(DatabaseCancel, InterruptsQueriesAndScripts) {
    const std::pair<const char*, Options> cases[] = {
        {"DBDATAPROVIDER", {{"Query", kEndlessQuery}}},
        {"DBDATAPROVIDER", {{"PrepareScript", kEndlessQuery + "; DELETE FROM t"}}},
        {"DBDATAPROVIDER", {{"Query", "SELECT 1"}, {"CleanupScript", kEndlessQuery}}},
        {"DBLOOKUP", {{"Query", kEndlessQuery}, {"KeyAttribute", "id"}, {"ValueAttribute", "id"}}},
    };
    const Database database("CREATE TABLE t(id); INSERT INTO t VALUES (1)");
    for (const auto& [kind, options] : cases) {
        TestProject project;
        project.source("rows", {"id"}, {{"1"}}).sink("result", {"id"});
        project.add(database.component(kind, "", options, xml::input("in", {"id"}) + xml::output("out", {"id"})));
        expectToEndOnCancel(project.connect("rows", "in").connect("out", "result"));
        // The DELETE that follows the endless statement in PrepareScript must not run after the
        // cancel, so the row is still there.
        EXPECT_EQ(database.query("SELECT * FROM t").size(), 1U);
    }
}

TEST(DatabaseCancel, EndsAWaitForALock) {
    const Database database("CREATE TABLE t(id, text)");
    CKesDBInterface other("dbpersistent");
    CKesMemTable noSettings;
    ASSERT_TRUE(other.connect("", KesString::fromUtf8(database.file()), "", "", noSettings));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, and `other` outlives the run, so the
    // insert can only wait.
    ASSERT_TRUE(other.executeDirect("BEGIN IMMEDIATE"));

    TestProject project;
    project.source("rows", {"id", "text"}, numberedRows(2));
    project.add(database.component("DBDATASINK", "ins", {{"Destination", "t"}}, xml::input("in", {"id", "text"})));
    expectToEndOnCancel(project.connect("rows", "in"));
}

TEST(DatabaseCancel, FollowsTheFailureOfANeighbour) {
    const Database database("");
    TestProject project;
    project.add(database.component("DBDATAPROVIDER", "", {{"Query", kEndlessQuery}}, xml::output("out", {"id"})));
    // The sleep gives the query time to get going before this component fails. The project must
    // then report this failure and not the interruption of the query that follows from it.
    project.custom("broken", xml::input("in", {"id"}), [](QRNClasses::CComponent& self) {
        std::this_thread::sleep_for(kHeadStart);
        return self.fail("out of order");
    });
    expectFailure(project.connect("out", "in"), "out of order");
    EXPECT_THAT(project.error(), testing::Not(testing::HasSubstr("interrupt")));
}

}  // namespace
