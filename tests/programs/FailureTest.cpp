#include <gmock/gmock.h>

#include <csignal>

#include "tests/support/Files.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/Subprocess.h"
#include "tests/tessnode/support/TestProject.h"

namespace {

using namespace test;
using testing::HasSubstr;

const Names kColumns = {"id", "name"};
constexpr size_t kRows = 20'000;
const std::string kEndlessQuery = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ";

std::string rowsUpTo(size_t count) {
    std::string text;
    for (size_t n = 1; n <= count; ++n) text += fmt::format("{},größe\n", n);
    return text;
}

std::string textOptions() {
    return xml::parameter("RowLength", "") + xml::parameter("RowDelimiter", "\n") +
           xml::parameter("ColDelimiter", ",") + xml::parameter("Encoding", "UTF-8") + xml::parameter("UNICODE", "1");
}

std::string reader(const std::string& file = "in.csv", const std::string& more = "") {
    return xml::instance("reader", "TEXTDATAPROVIDER", "SOURCE",
                         xml::parameter("Source", file) + textOptions() + more + xml::output("from", kColumns));
}

std::string writer(const std::string& file = "out.csv") {
    return xml::instance("writer", "TEXTDATASINK", "DESTINATION",
                         xml::parameter("Destination", file) + textOptions() + xml::input("to", kColumns));
}

std::string database(const std::string& interface, const std::string& name) {
    return xml::parameter("Interface", interface) + xml::parameter(interface == "dqodbc" ? "Host" : "Database", name) +
           R"(<PARAMETER NAME="UNICODE" VALUE="1" TYPE="2"/>)";
}

std::string query(const std::string& sql, const std::string& login = database("dbtemp", "")) {
    return xml::instance("query", "DBDATAPROVIDER", "SOURCE",
                         login + xml::parameter("Query", sql) + xml::output("from", kColumns));
}

std::string store(const std::string& idRule, const std::string& login = database("dbpersistent", "out.db")) {
    const std::string create = fmt::format("CREATE TABLE t (id BIGINT {}, name TEXT)", idRule);
    return xml::instance("store", "DBDATASINK", "DESTINATION",
                         login + xml::parameter("Destination", "t") + xml::parameter("PrepareScript", create) +
                             xml::input("to", kColumns));
}

std::string direct(const std::string& source, const std::string& sink) {
    return source + sink + xml::connection("from", "to");
}

std::string calculating(const std::string& name) {
    const std::string rules =
        fmt::format(R"(<RULE VARIABLE="DST.id" CALCULATION="SRC.id"/><RULE VARIABLE="DST.name" CALCULATION="{}"/>)",
                    xml::escaped(name));
    return reader() + writer() +
           xml::instance("calc", "DATACALCULATOR", "TRANSFORM",
                         xml::input("SRC", kColumns) + xml::output("DST", kColumns) + rules) +
           xml::connection("from", "SRC") + xml::connection("DST", "to");
}

class Failure : public testing::Test {
protected:
    Failure() { writeFile(m_folder / "in.csv", rowsUpTo(kRows)); }

    Command command(const std::string& elements) const {
        std::filesystem::remove(m_folder / "out.csv");
        writeFile(m_folder / "project.xml", "<PROJECT>" + elements + "</PROJECT>");
        return {{installedPath("TessNode"), "--file", "project.xml"}, {}, m_folder.path()};
    }

    std::string written() const { return exists(m_folder / "out.csv") ? readFile(m_folder / "out.csv") : ""; }

    /// One message that holds each of the texts, and nothing but whole rows in the output.
    void expectFailure(const Outcome& outcome, const std::vector<std::string>& texts) const {
        EXPECT_NE(outcome.exitCode, 0);
        EXPECT_EQ(outcome.output, "");
        EXPECT_THAT(outcome.errors, testing::StartsWith("ERROR: "));
        EXPECT_EQ(outcome.errors.find("ERROR: ", 1), std::string::npos) << outcome.errors;
        for (const auto& text : texts) EXPECT_THAT(outcome.errors, HasSubstr(text));
        const std::string output = written();
        EXPECT_TRUE(output == rowsUpTo(std::count(output.begin(), output.end(), '\n'))) << "a row is cut or missing";
    }

    const TempDir m_folder;
};

TEST_F(Failure, EndsWithOneMessageThatNamesTheComponentAndTheCause) {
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
    limited.arguments.insert(limited.arguments.begin(),
                             {"bash", "-c", R"(trap "" XFSZ; ulimit -f 700; exec "$@")", "-"});
    expectFailure(run(limited), {"writer", "File too large"});
    EXPECT_NE(written(), "");
}

TEST_F(Failure, AnInterruptEndsAnyKindOfWork) {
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
    server.addDataSource("pg", {{"Username", server.kUser}, {"Password", server.kPassword}, {"UseDeclareFetch", "1"}});
    {
        Subprocess node(
            command(direct(query(kEndlessQuery + "SELECT i, 'größe' FROM n", database("dqodbc", "pg")), writer())));
        ASSERT_TRUE(eventually([&] { return exists(m_folder / "out.csv") || !node.isRunning(); }));
        ASSERT_TRUE(node.isRunning()) << node.errors();
        server.stop();
        expectFailure(node.wait(), {"query", "connection"});
    }
    server.start();
    Subprocess node(
        command(direct(query(kEndlessQuery + "SELECT i, 'größe' FROM n"), store("", database("dqodbc", "pg")))));
    ASSERT_TRUE(
        eventually([&] { return !node.isRunning() || server.query("SELECT to_regclass('t')").starts_with("t"); }));
    ASSERT_TRUE(
        eventually([&] { return !node.isRunning() || !server.query("SELECT count(*) FROM t").starts_with("0"); }));
    server.stop();
    expectFailure(node.wait(), {"store", "connection"});
}

}  // namespace
