/*
 * Makes TessNode fail in many ways and checks that it ends with a message naming the component and
 * the cause. The causes are bad input, full disks, signals and a database that disappears. Cases
 * that need a running node wait for a visible trace of its work, such as the output file, before
 * they disturb it.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "tests/programs/ProgramProjects.h"
#include "tests/support/PostgresServer.h"

namespace {

using namespace test;
using testing::HasSubstr;
using Failure = ProgramTest;

TEST_F(Failure, EndsWithOneMessageThatNamesTheComponentAndTheCause) {
    // The byte 0xFF occurs nowhere in UTF-8. It follows kRows good rows, so the message must name
    // record 20001.
    writeFile(m_folder / "bad.csv", rowsUpTo(kRows) + "1,\xFF\n");
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {direct(reader("missing.csv"), writer()), {"reader", "missing.csv"}},
        {direct(reader(), writer("in.csv/below")), {"writer", "in.csv/below"}},
        {direct(reader(), writer("/dev/full")), {"writer", "No space left on device"}},
        {direct(reader("bad.csv"), writer()), {"reader", "UTF-8", "20001"}},
        {calculating("SRC.id == 15000 ? nothing.here : SRC.name"), {"calc", "nothing is not defined"}},
        {calculating("SRC.name +"), {"calc", "SyntaxError"}},
        {direct(reader(), store("CHECK (id < 15000)")), {"store", "CHECK constraint failed"}},
        {direct(query("SELECT * FROM nowhere"), writer()), {"query", "no such table"}},
        {"\n<INSTANCE>\n", {"Line 3, column"}},
        {xml::instance("odd", "TELEPORTER", "SOURCE", ""), {"TELEPORTER"}},
        {direct(reader("in.csv", xml::parameter("Colour", "red")), writer()),
         {"reader", "'Colour' is no valid option name."}},
    };
    for (const auto& [elements, texts] : cases) {
        SCOPED_TRACE(texts.back());
        expectFailure(run(command(elements)), texts);
    }
}

TEST_F(Failure, ADiskThatFillsInTheMiddleOfARowLeavesWholeRows) {
    writeFile(m_folder / "in.csv", rowsUpTo(5 * kRows));
    Command limited = command(direct(reader(), writer()));
    // The shell sets the file size limit and then becomes the program. Ignoring XFSZ survives
    // exec, so a write beyond the limit fails with an error instead of killing the process. The
    // "-" fills $0 and keeps the command whole in "$@".
    limited.arguments.insert(limited.arguments.begin(),
                             {"bash", "-c", R"(trap "" XFSZ; ulimit -f 700; exec "$@")", "-"});
    expectFailure(run(limited), {"writer", "File too large"});
    EXPECT_NE(written(), "");
}

TEST_F(Failure, AnInterruptEndsAnyKindOfWork) {
    // Cover a query that keeps sending rows, one whose filter stops letting rows through, and a
    // script that loops forever at row 20000.
    const std::string endless[] = {
        direct(query(kEndlessQuery + "SELECT i, 'größe' FROM n"), writer()),
        direct(query(kEndlessQuery + "SELECT i, 'größe' FROM n WHERE i <= 100000"), writer()),
        calculating("(function() { while (SRC.id == 20000) {} return SRC.name; })()"),
    };
    for (const auto& elements : endless) {
        Subprocess node(command(elements));
        ASSERT_TRUE(eventually([&] { return exists(m_folder / "out.csv"); })) << node.errors();
        node.signal(SIGINT);
        expectFailure(node.wait(), {"SIGINT"});
    }
}

TEST_F(Failure, ADatabaseThatGoesAwayIsNoShortResult) {
    PostgresServer server;
    // UseDeclareFetch makes the driver fetch through a cursor in portions. Without it the driver
    // would collect the whole endless result before handing on a row.
    server.addDataSource("pg", {{"Username", server.kUser}, {"Password", server.kPassword}, {"UseDeclareFetch", "1"}});
    {
        Subprocess node(
            command(direct(query(kEndlessQuery + "SELECT i, 'größe' FROM n", database("dqodbc", "pg")), writer())));
        // Also stops waiting when the node has died, so that the next line can show its errors.
        ASSERT_TRUE(eventually([&] { return exists(m_folder / "out.csv") || !node.isRunning(); }));
        ASSERT_TRUE(node.isRunning()) << node.errors();
        server.stop();
        expectFailure(node.wait(), {"query", "connection"});
    }
    server.start();
    Subprocess node(
        command(direct(query(kEndlessQuery + "SELECT i, 'größe' FROM n"), store("", database("dqodbc", "pg")))));
    // to_regclass() gives null and no error while the table does not exist, so the table is
    // awaited before its rows are counted.
    ASSERT_TRUE(
        eventually([&] { return !node.isRunning() || server.query("SELECT to_regclass('t')").starts_with("t"); }));
    // Another connection sees committed rows only, so a count above 0 means that the node is in
    // the middle of storing.
    ASSERT_TRUE(
        eventually([&] { return !node.isRunning() || !server.query("SELECT count(*) FROM t").starts_with("0"); }));
    server.stop();
    expectFailure(node.wait(), {"store", "connection"});
}

}  // namespace
