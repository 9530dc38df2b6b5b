/*
 * Runs each example project in a copy of its folder and compares the files it writes with those in
 * its "expected" folder. The projects setup, project and check run in this order, where present,
 * and must succeed without any output. Files that "expected" does not hold are not compared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/Files.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/Subprocess.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> exampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(test::sourcePath("examples"))) {
        // Other folders hold examples of another kind, which their own tests run.
        if (exists(entry.path() / "project.xml")) names.push_back(entry.path().filename());
    }
    // A directory is listed in no fixed order; sorting keeps the order of the tests stable.
    std::sort(names.begin(), names.end());
    return names;
}

// Test names may not contain a dash, so "a-b" becomes "a_b".
std::string testNameOf(const testing::TestParamInfo<std::string>& example) {
    std::string name = example.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class Example : public testing::TestWithParam<std::string> {};

TEST_P(Example, RunsQuietlyAndWritesWhatItsFolderExpects) {
    const test::TempDir folder;
    fs::copy(test::sourcePath("examples") / GetParam(), folder.path(), fs::copy_options::recursive);
    std::optional<test::PostgresServer> server;
    if (GetParam() == "postgresql") {
        // The server runs for this one example and must exist before its projects start.
        server.emplace().addDataSource("shop", {{"Username", server->kUser}, {"Password", server->kPassword}});
    }

    for (const char* file : {"setup.xml", "project.xml", "check.xml"}) {
        if (!fs::exists(folder / file)) continue;
        const auto outcome = test::run({{test::installedPath("TessNode"), "--file", file}, {}, folder.path()});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
        EXPECT_EQ(outcome.output + outcome.errors, "");
    }
    for (const auto& expected : fs::directory_iterator(folder / "expected")) {
        EXPECT_EQ(test::readFile(folder / expected.path().filename()), test::readFile(expected)) << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(All, Example, testing::ValuesIn(exampleNames()), testNameOf);

}  // namespace
