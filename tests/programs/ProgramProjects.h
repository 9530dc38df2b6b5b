/*
 * Builds TessNode projects as XML strings, runs them in a temporary folder and judges the file
 * they leave behind. The fragments fit together by the names of their ports: sources give "from",
 * sinks take "to", and a calculator sits between them with SRC and DST. ProgramTest writes the
 * input, and its command() puts the project in place for a run, after which written() and
 * expectFailure() read the result. Each call of command() replaces the project and removes the
 * output, so a run must be finished and checked before the next call.
 */
#pragma once

/// The projects that the program tests hand to TessNode: a reader and a writer of text, a query and a store in a
/// database, and a calculator between them, over rows "n,größe".

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"
#include "tests/tessnode/support/TestProject.h"

namespace test {

inline const Names kColumns = {"id", "name"};
inline constexpr size_t kRows = 20'000;
// The recursion has no end condition, so the SELECT that a test appends decides whether the rows
// ever stop. Alone this is only the head of a statement.
inline const std::string kEndlessQuery = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ";

// Each row ends with a line feed, also the last: rowsUpTo(2) gives "1,größe\n2,größe\n", and
// rowsUpTo(0) gives nothing. expectFailure() relies on this when it counts line feeds as rows.
inline std::string rowsUpTo(size_t count) {
    std::string text;
    for (size_t n = 1; n <= count; ++n) text += fmt::format("{},größe\n", n);
    return text;
}

// Reader and writer share these options, so input and output have one format. rowsUpTo() spells
// out the same comma and line feed and has to change along with them.
inline std::string textOptions() {
    return xml::parameter("RowLength", "") + xml::parameter("RowDelimiter", "\n") +
           xml::parameter("ColDelimiter", ",") + xml::parameter("Encoding", "UTF-8") + xml::parameter("UNICODE", "1");
}

inline std::string reader(const std::string& file = "in.csv", const std::string& more = "") {
    return xml::instance("reader", "TEXTDATAPROVIDER", "SOURCE",
                         xml::parameter("Source", file) + textOptions() + more + xml::output("from", kColumns));
}

inline std::string writer(const std::string& file = "out.csv") {
    return xml::instance("writer", "TEXTDATASINK", "DESTINATION",
                         xml::parameter("Destination", file) + textOptions() + xml::input("to", kColumns));
}

// The interface "dqodbc" takes the name as its "Host", each other one as its "Database".
inline std::string database(const std::string& interface, const std::string& name) {
    return xml::parameter("Interface", interface) + xml::parameter(interface == "dqodbc" ? "Host" : "Database", name) +
           R"(<PARAMETER NAME="UNICODE" VALUE="1" TYPE="2"/>)";
}

inline std::string query(const std::string& sql, const std::string& login = database("dbtemp", "")) {
    return xml::instance("query", "DBDATAPROVIDER", "SOURCE",
                         login + xml::parameter("Query", sql) + xml::output("from", kColumns));
}

// The rule lands behind the type of the id column: "PRIMARY KEY" gives "CREATE TABLE t (id BIGINT
// PRIMARY KEY, name TEXT)". The table name there must stay the same as the "Destination".
inline std::string store(const std::string& idRule, const std::string& login = database("dbpersistent", "out.db")) {
    const std::string create = fmt::format("CREATE TABLE t (id BIGINT {}, name TEXT)", idRule);
    return xml::instance("store", "DBDATASINK", "DESTINATION",
                         login + xml::parameter("Destination", "t") + xml::parameter("PrepareScript", create) +
                             xml::input("to", kColumns));
}

inline std::string direct(const std::string& source, const std::string& sink) {
    return source + sink + xml::connection("from", "to");
}

// The id passes through unchanged, while the name is an expression. It is escaped because it
// stands in an XML attribute, which a quotation mark in it would end.
inline std::string calculating(const std::string& name) {
    const std::string rules =
        fmt::format(R"(<RULE VARIABLE="DST.id" CALCULATION="SRC.id"/><RULE VARIABLE="DST.name" CALCULATION="{}"/>)",
                    xml::escaped(name));
    return reader() + writer() +
           xml::instance("calc", "DATACALCULATOR", "TRANSFORM",
                         xml::input("SRC", kColumns) + xml::output("DST", kColumns) + rules) +
           xml::connection("from", "SRC") + xml::connection("DST", "to");
}

/// Sets how many workers each TessNode that the test starts gives a component, for as long as it lives.
class WorkersOfPrograms {
public:
    explicit WorkersOfPrograms(size_t workers) { writeFile(kFile, fmt::format("[Engine]\nWorkers={}\n", workers)); }
    // A copy would remove the file in its destructor while the first object still needs it.
    WorkersOfPrograms(const WorkersOfPrograms&) = delete;
    WorkersOfPrograms& operator=(const WorkersOfPrograms&) = delete;
    ~WorkersOfPrograms() { std::filesystem::remove(kFile); }

private:
    const std::filesystem::path kFile = home() / "etc" / "TessNode.ini";
};

/// A folder with 20,000 rows in "in.csv", in which TessNode runs one project after another.
class ProgramTest : public testing::Test {
protected:
    ProgramTest() { writeFile(m_folder / "in.csv", rowsUpTo(kRows)); }

    Command command(const std::string& elements) const {
        // Without this, a run that writes nothing would be judged by the output of the run before.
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
        // The search starts at 1 to pass over the prefix at position 0, so a hit means a second
        // message.
        EXPECT_EQ(outcome.errors.find("ERROR: ", 1), std::string::npos) << outcome.errors;
        for (const auto& text : texts) EXPECT_THAT(outcome.errors, testing::HasSubstr(text));
        const std::string output = written();
        // Builds as many rows as the output has line feeds and compares the whole. "1,größe\n2,gr"
        // has one line feed, is compared with "1,größe\n" and fails; an empty output counts as
        // zero rows and passes.
        EXPECT_TRUE(output == rowsUpTo(std::count(output.begin(), output.end(), '\n'))) << "a row is cut or missing";
    }

    const TempDir m_folder;
};

}  // namespace test
