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

INSTANTIATE_TEST_SUITE_P(Servers, KesGateProgram, ::testing::Values(Server::Sqlite, Server::Postgres),
                         [](const auto& info) { return serverName(info.param); });

}  // namespace
}  // namespace pardo::sql
