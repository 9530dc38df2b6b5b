#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>

#include "KesGateServers.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace pardo::sql {
namespace {

constexpr int kRows = 10'000;
/// Every one of the 20,000 statements is a round trip to the server, which takes minutes under a sanitizer on a loaded
/// machine.
constexpr std::chrono::minutes kServerPatience{10};

/// A start-up that inserts rows with bind markers and, from the fields of a file class, with the INSERT marker, then
/// fetches them all into a list and ends the program with a message that counts them and names what went wrong.
std::string insertingProgram(const std::string& host) {
    return fmt::format(R"(library variables
    Library variable failures (Character 10000) = ""
    Library variable id (Long integer) = 0
    Library variable name (Character 100) = ""
    Library variable lines (Long integer) = 0
class 1 people
    field pid (Long integer)
    field pname (Character 100) nullable
class 5 Startup
    variables
        Class variable fetched (List)
    method 0 0
{logon}
        Append to statement {{CREATE TABLE people (pid integer, pname text)}}
        For id from 1 to {rows} step 1
            Calculate name as con('n',id)
            Append to statement {{INSERT INTO people (pid, pname) VALUES (@[id], @[name])}}
            If flag false
                Calculate failures as con(failures,' insert:',id,'/',#ERRCODE)
            End if
        End for
        For people.pid from {rows}+1 to 2*{rows} step 1
            Calculate people.pname as con('m',people.pid)
            Append to statement {{INSERT INTO people<INSERT people.pid, people.pname>}}
            If flag false
                Calculate failures as con(failures,' marker:',people.pid,'/',#ERRCODE)
            End if
        End for
        Set current list fetched
        Define list {{people.pid,people.pname}}
        Append to statement {{SELECT pid, pname FROM people ORDER BY pid}}
        Fetch rows {{fetched}}
        If flag false
            Calculate failures as con(failures,' fetch:',#ERRCODE)
        End if
        Calculate lines as fetched.$linecount
        Load from list {{1}}
        Calculate failures as con(failures,' first:',people.pid,'/',people.pname)
        Load from list {{2*{rows}}}
        Calculate failures as con(failures,' last:',people.pid,'/',people.pname)
        OK message {{Done:[lines]:[failures]}}
        Quit program
)",
                       fmt::arg("logon", logonLines(host)), fmt::arg("rows", kRows));
}

/// A program that pardolib builds and pardorun runs on the offscreen platform.
class KesGateProgram : public ::testing::TestWithParam<Server> {
protected:
    KesGateProgram() { dropTables(GetParam()); }

    /// Runs the program to its end; what it wrote to the standard error.
    std::string run(const std::string& text) {
        const test::Outcome ran = test::runLibraryProgram(folder.path(), text, kServerPatience);
        EXPECT_EQ(ran.exitCode, 0) << ran.errors;
        return ran.errors;
    }

    test::TempDir folder;
    std::filesystem::path file = folder / "server.db";
};

TEST_P(KesGateProgram, RowsGoInWithBindMarkersAndTheInsertMarkerAndComeBackIntoAList) {
    const std::string errors = run(insertingProgram(hostText(GetParam(), file)));
    EXPECT_THAT(errors,
                ::testing::HasSubstr(fmt::format("Done:{}: first:1/n1 last:{}/m{}", 2 * kRows, 2 * kRows, 2 * kRows)));
    EXPECT_EQ(ask(GetParam(), file, "SELECT count(*), count(DISTINCT pid), min(pid), max(pid) FROM people"),
              fmt::format("{}|{}|1|{}\n", 2 * kRows, 2 * kRows, 2 * kRows));
    EXPECT_EQ(ask(GetParam(), file,
                  fmt::format("SELECT pname FROM people WHERE pid IN ({}, {}) ORDER BY pid", kRows, kRows + 1)),
              fmt::format("n{}\nm{}\n", kRows, kRows + 1));
}

/// A start-up that describes two columns in a list of its class and turns the list into a file class.
constexpr const char* kDescribingProgram = R"(library variables
    Library variable failures (Character 10000) = ""
    Library variable name (Character 100) = ""
    Library variable typeText (Long integer) = 0
    Library variable length (Character 100) = ""
    Library variable scale (Character 100) = ""
    Library variable nullFlag (Character 100) = ""
    Library variable width (Character 100) = ""
    Library variable remark (Character 100) = ""
class 5 Startup
    variables
        Class variable descriptions (List)
    method 0 0
        Set current cursor {DESCRIBER}
        Set current list descriptions
        Define list {name,typeText,length,scale,nullFlag,width,remark}
        Calculate name as 'amount'
        Calculate typeText as 8775
        Calculate scale as '2'
        Calculate nullFlag as 'NOT NULL'
        Calculate remark as 'what it cost'
        Add line to list
        Calculate name as 'count'
        Calculate typeText as 8776
        Calculate scale as ''
        Calculate nullFlag as ''
        Calculate remark as ''
        Add line to list
        Fetch column definitions {described^descriptions}
        If flag false
            Calculate failures as con(failures,' describe:',#ERRCODE)
        End if
        OK message {Done:[failures]}
        Quit program
)";

TEST(KesGateDescription, AListOfDescriptionsDefinesAFileClass) {
    test::TempDir folder;
    const test::Outcome ran = test::runLibraryProgram(folder.path(), kDescribingProgram);
    ASSERT_EQ(ran.exitCode, 0) << ran.errors;
    EXPECT_THAT(ran.errors, ::testing::HasSubstr("Done:"));
    EXPECT_THAT(ran.errors, ::testing::Not(::testing::HasSubstr("describe:")));
    const test::Outcome dumped =
        test::run({{test::installedPath("pardolib").string(), "dump", (folder / "program.lbs").string()}});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.errors;
    // The library names columns in upper case; the type number in the list's second column is that of a type's name.
    EXPECT_THAT(dumped.output, ::testing::HasSubstr("class 1 described\n"
                                                    "    field AMOUNT (Short number   2 dp) description what it cost\n"
                                                    "    field COUNT (Long integer) nullable\n"));
}

INSTANTIATE_TEST_SUITE_P(Servers, KesGateProgram, ::testing::Values(Server::Sqlite, Server::Postgres),
                         [](const auto& info) { return serverName(info.param); });

}  // namespace
}  // namespace pardo::sql
