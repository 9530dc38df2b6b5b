// Projects and data as a hostile or careless user makes them. Each case ends within the patience of a subprocess, with
// one clear message, the rows that came before its failure, no secret in a log and its memory within a bound.

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>

#include "tests/programs/ProgramProjects.h"

namespace {

using namespace test;
using testing::AnyOf;
using testing::HasSubstr;
using testing::Not;

const Names kOne = {"id"};

// Gives all ports the same columns, so a test can connect any input to a reader or to another
// mapper. The ports follow the rules inside the instance.
std::string mapper(const std::string& name, const std::string& rules, const std::vector<std::string>& inputs,
                   const std::string& output) {
    std::string ports = xml::output(output, kColumns);
    for (const std::string& input : inputs) ports += xml::input(input, kColumns);
    return xml::instance(name, "DATAMAPPER", "TRANSFORM", xml::tableParameter("Rule", rules) + ports);
}

/// In MiB, for any program that a case runs: about four times what the cases take, so that a sanitizer fits too.
constexpr long kMemoryBound = 1024;

// Adds a check of memory after each test to the projects of ProgramTest.
class Hostile : public ProgramTest {
protected:
    void TearDown() override { EXPECT_LT(peakMemoryOfPrograms(), kMemoryBound); }

    /// The system log of this test's home, which every TessNode that it starts writes to.
    static std::string systemLog() {
        const auto path = home() / "log" / "system.log";
        return exists(path) ? readFile(path) : "";
    }

    /// In MiB, the most that any program that this test has run held in memory at once.
    static long peakMemoryOfPrograms() {
        constexpr long kKibibytesPerMebibyte = 1024;
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        // Linux gives this figure in KiB. It is the peak of the largest single child that has
        // ended and been waited for, not a sum, and it does not fall again while the test process
        // lives.
        return usage.ru_maxrss / kKibibytesPerMebibyte;
    }

    Outcome runWithTraces(const std::string& elements) const {
        Command traced = command(elements);
        traced.arguments.insert(traced.arguments.end(), {"--tracelevel", "5"});
        return run(traced);
    }
};

TEST_F(Hostile, ACycleOfConnectionsIsRefusedWhenTheProjectIsLoaded) {
    const std::string rule = R"(<MAP PORT="A" FROM="1" TO="1"/>)";
    // First a mapper that feeds its own second input, then two that feed each other: o1 goes to d
    // and o2 to b. All of them also get rows from the reader, so the cycle is not cut off from the
    // rest of the project.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {reader() + writer() + mapper("loop", rule, {"a", "b"}, "o") + xml::connection("from", "a") +
             xml::connection("o", "b") + xml::connection("o", "to"),
         {"'loop'"}},
        {reader() + writer() + mapper("m1", rule, {"a", "b"}, "o1") + mapper("m2", rule, {"c", "d"}, "o2") +
             xml::connection("from", "a") + xml::connection("from", "c") + xml::connection("o1", "d") +
             xml::connection("o2", "b") + xml::connection("o2", "to"),
         {"'m"}},
    };
    for (const auto& [elements, names] : cases) {
        expectFailure(run(command(elements)), {"cycle", names.front()});
        // Nothing written shows that the project was refused before any row moved.
        EXPECT_EQ(written(), "");
    }
}

TEST_F(Hostile, EveryRowBeforeABadRecordIsDelivered) {
    // The number and kMaxColumns further fields make 10001, one more than allowed.
    const auto tooWide = [](size_t record) {
        std::string fields = std::to_string(record);
        for (size_t field = 1; field <= CKesMemTable::kMaxColumns; ++field) fields += ",x";
        return fields + "\n";
    };
    // Good rows after the bad one. They must not be delivered, even if another worker has already
    // read them.
    const auto following = [](size_t record) { return fmt::format("{},x\n{},y\n", record + 1, record + 2); };
    // Early in the file, and blocks after its start, so that several workers have read beyond the failure.
    for (const size_t goodRows : {size_t{2500}, size_t{15'000}}) {
        const size_t bad = goodRows + 1;
        writeFile(m_folder / "in.csv", rowsUpTo(goodRows) + std::to_string(bad) + ",\xFF\n" + following(bad));
        writeFile(m_folder / "wide.csv", rowsUpTo(goodRows) + tooWide(bad) + following(bad));
        const std::pair<std::string, std::vector<std::string>> cases[] = {
            {"in.csv", {"reader", fmt::format("record {}", bad), "UTF-8"}},
            {"wide.csv", {"reader", fmt::format("Record {} has 10001 fields", bad), "10000 columns"}},
        };
        for (const size_t workers : {1, 8}) {
            const WorkersOfPrograms setting(workers);
            for (const auto& [file, texts] : cases) {
                SCOPED_TRACE(fmt::format("{} at {} workers, failing at {}", file, workers, bad));
                expectFailure(run(command(direct(reader(file), writer()))), texts);
                // Compares the whole text, so a lost, repeated, reordered or additional row fails.
                EXPECT_TRUE(written() == rowsUpTo(goodRows));

                // A database left by the previous case would add its rows to the count.
                std::filesystem::remove(m_folder / "out.db");
                expectFailure(run(command(direct(reader(file), store("")))), texts);
                const Outcome stored =
                    run({{"sqlite3", "out.db", "SELECT count(*), max(id) FROM t"}, {}, m_folder.path()});
                // Count and highest id agree, as in 2500|2500, when the ids run from 1 without a
                // gap and no later row got in.
                EXPECT_EQ(stored.output, fmt::format("{}|{}\n", goodRows, goodRows));
            }
        }
    }
    // The limit also holds for a record that is read as column names.
    writeFile(m_folder / "header.csv", tooWide(1) + rowsUpTo(3));
    expectFailure(run(command(direct(reader("header.csv", xml::parameter("ColHeader", "1")), writer()))),
                  {"reader", "Record 1 has 10001 fields"});
}

/// A component that fails in the middle of its input hands on no row from the failing one on, at any number of workers.
TEST_F(Hostile, NoRowFromAFailingOneOnIsDelivered) {
    constexpr size_t kFailingRow = 15'000;
    // The name "nothing" is not defined, so the script fails at this row and no other.
    const std::string failing = fmt::format("SRC.id == {} ? nothing.here : SRC.name", kFailingRow);
    const std::string transform = calculating(failing);
    // Swaps the writer for a database by cutting its text out of the project. This relies on
    // calculating() containing exactly what writer() returns.
    const std::string intoDatabase = transform.substr(0, transform.find(writer())) + store("") +
                                     transform.substr(transform.find(writer()) + writer().size());
    for (const size_t workers : {1, 8}) {
        SCOPED_TRACE(fmt::format("{} workers", workers));
        const WorkersOfPrograms setting(workers);
        expectFailure(run(command(transform)), {"calc", "nothing is not defined"});
        const std::string output = written();
        // At most 14999 rows. How many come through before the failure is left open, unlike for a
        // bad record in a file.
        EXPECT_LT(static_cast<size_t>(std::count(output.begin(), output.end(), '\n')), kFailingRow);

        std::filesystem::remove(m_folder / "out.db");
        expectFailure(run(command(intoDatabase)), {"calc", "nothing is not defined"});
        // The first value shows that the ids have no gap, the second that they stay below the
        // failing row. coalesce() turns the null of an empty table into 0, so a table without rows
        // passes as well.
        const Outcome stored = run({{"sqlite3", "out.db",
                                     "SELECT count(*) = coalesce(max(id), 0), coalesce(max(id), 0) < " +
                                         std::to_string(kFailingRow) + " FROM t"},
                                    {},
                                    m_folder.path()});
        EXPECT_EQ(stored.output, "1|1\n");
    }
}

TEST_F(Hostile, APasswordReachesNoLogOnAnyRoad) {
    // The password appears with and without quotes and after different keywords, so hiding it
    // cannot rest on a single pattern.
    const std::string statements[] = {
        "CREATE USER u IDENTIFIED BY 'hunter2'",
        "ALTER USER u IDENTIFIED BY hunter2",
        "ALTER USER u IDENTIFIED WITH caching_sha2_password BY 'hunter2'",
        "ALTER ROLE u WITH ENCRYPTED PASSWORD 'hunter2' VALID UNTIL 'infinity'",
        "SET PASSWORD FOR u = 'hunter2'",
    };
    for (const std::string& statement : statements) {
        const Outcome outcome = runWithTraces(direct(query(statement), writer()));
        expectFailure(outcome, {"query"});
        EXPECT_THAT(outcome.errors, Not(HasSubstr("hunter2")));
    }
    // Puts the password in two places: inside the connection string and in a parameter of its own.
    const std::string login = xml::parameter("Interface", "dqodbc") +
                              xml::parameter("Host", "DSN=nowhere;UID=u;PWD=hunter2") +
                              xml::parameter("Password", "hunter2");
    const Outcome connect = runWithTraces(direct(query("SELECT 1, 2", login), writer()));
    expectFailure(connect, {"query", "Could not connect", "Data source name not found"});
    EXPECT_THAT(connect.errors, Not(HasSubstr("hunter2")));

    const std::string log = systemLog();
    // Proves that the statements did reach the log; otherwise the search for the password would
    // succeed on an empty one.
    EXPECT_THAT(log, HasSubstr("IDENTIFIED BY"));
    const size_t leak = log.find("hunter2");
    // On failure, shows the line with the password. If that is the first line, rfind() gives npos,
    // and adding 1 makes it 0.
    EXPECT_EQ(leak, std::string::npos) << log.substr(log.rfind('\n', leak) + 1, 300);
}

TEST_F(Hostile, AMessageQuotesAFewHundredBytesOfAnInput) {
    const std::string path = "/nowhere/" + std::string(5'000'000, 'p') + ".csv";
    // Taken beforehand so that the bound applies to what this run adds.
    const size_t logBefore = systemLog().size();
    const Outcome outcome = runWithTraces(direct(reader(path), writer()));
    // Both ends of the path must survive with a note that it was cut, so that the file can still
    // be recognised.
    expectFailure(outcome, {"reader", "/nowhere/ppp", "ppp.csv", "cut"});
    EXPECT_LT(outcome.errors.size(), 4096U);
    EXPECT_LT(systemLog().size() - logBefore, 200'000U);
}

TEST_F(Hostile, AMapperNeedsARuleButAnInputWithoutOnePassesUnchanged) {
    writeFile(m_folder / "three.csv", "7,x\n8,y\n9,z\n");
    const std::string twoInputs =
        reader() + xml::instance("second", "TEXTDATAPROVIDER", "SOURCE",
                                 xml::parameter("Source", "three.csv") + textOptions() + xml::output("more", kColumns));
    const auto project = [&](const std::string& rules) {
        return twoInputs + writer() + mapper("map", rules, {"a", "b"}, "o") + xml::connection("from", "a") +
               xml::connection("more", "b") + xml::connection("o", "to");
    };
    expectFailure(run(command(project(""))), {"map", "No mapping defined"});

    // The rules swap the columns of the first input, so "20000,größe" becomes "größe,20000". The
    // second input has no rule and keeps its rows, such as "7,x".
    const Outcome mapped = run(command(project(R"(<MAP PORT="A" FROM="2" TO="1"/><MAP PORT="A" FROM="1" TO="2"/>)")));
    ASSERT_EQ(mapped.exitCode, 0) << mapped.errors;
    const std::string output = written();
    EXPECT_THAT(output, HasSubstr("7,x\n8,y\n9,z\n"));
    EXPECT_THAT(output, HasSubstr("größe,20000\n"));
    // The rows of the first input and the three of the second, so neither input replaces the
    // other.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), kRows + 3);
}

/// Faulty projects and data: each ends with a message, never a crash or a hang, and leaves only whole rows.
TEST_F(Hostile, FaultyProjectsAndDataEndWithAMessage) {
    // Each entity repeats the one before ten times: a has 10 characters, b 100, and f would grow
    // to a million.
    const std::string bomb =
        R"(<?xml version="1.0"?><!DOCTYPE p [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
        <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
        <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;"><!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">]>)";
    std::string nested;
    // None of the elements is closed. A parser that calls itself for each level could run out of
    // stack here.
    for (int depth = 0; depth < 100'000; ++depth) nested += "<INSTANCE>";
    writeFile(m_folder / "long.csv", "1,a\n2," + std::string(20'000'000, 'x') + "\n");
    writeFile(m_folder / "empty.csv", "");
    // These commas separate 100001 empty fields, far more than a record may have.
    writeFile(m_folder / "commas.csv", std::string(100'000, ',') + "\n");

    const std::string cases[] = {
        bomb + "<PROJECT>" + reader("&f;") + "</PROJECT>",
        "<PROJECT>" + nested,
        "<PROJECT>" + reader() + writer() + xml::connection("from", "nowhere") + "</PROJECT>",
        "<PROJECT>" + direct(reader("in.csv", xml::parameter("Encoding", "NO-SUCH-CODEPAGE")), writer()) + "</PROJECT>",
        "<PROJECT>" + direct(reader("/dev/null/x"), writer()) + "</PROJECT>",
        "<PROJECT>" + direct(reader("commas.csv"), writer()) + "</PROJECT>",
    };
    for (const std::string& document : cases) {
        SCOPED_TRACE(document.substr(0, 200));
        writeFile(m_folder / "project.xml", document);
        // Otherwise the output of the case before would be taken for that of this one.
        std::filesystem::remove(m_folder / "out.csv");
        const Outcome outcome = run({{installedPath("TessNode"), "--file", "project.xml"}, {}, m_folder.path()});
        // The code 1100 leaves 1100 - 4 * 256 = 76 in the status. Death by a signal would give
        // more than 128 and fail here.
        EXPECT_THAT(outcome.exitCode, AnyOf(0, 1100 % 256, 76)) << outcome.errors;
        EXPECT_LT(outcome.errors.size(), 16'384U);
        const std::string output = written();
        // Builds as many rows as the output has line ends and compares. A cut last row differs,
        // while an empty output equals zero rows and passes.
        EXPECT_TRUE(output == rowsUpTo(std::count(output.begin(), output.end(), '\n'))) << "a row is cut or missing";
    }

    // Unusual but valid: a field of 20 million bytes and a file without records must come out byte
    // for byte.
    for (const char* file : {"long.csv", "empty.csv"}) {
        const Outcome copied = run(command(direct(reader(file), writer())));
        EXPECT_EQ(copied.exitCode, 0) << copied.errors;
        EXPECT_TRUE(written() == readFile(m_folder / file)) << file;
    }
}

}  // namespace
