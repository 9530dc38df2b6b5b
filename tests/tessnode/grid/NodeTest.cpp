// The TessNode program as a node, driven by Python's own XML-RPC client.

#include <sstream>

#include "tessnode/grid/api/CGridAPI.h"
#include "tests/support/Tables.h"
#include "tests/tessnode/grid/GridTesting.h"

namespace {

using testing::HasSubstr;
using testing::Not;

/// Answers what the scenario printed.
std::string drive(test::Node& node, std::vector<std::string> scenario) {
    // The client receives the port first, then the name of the scenario, then its arguments.
    scenario.insert(scenario.begin(), node.portText());
    const test::Outcome client = test::run(test::python("node_client.py", scenario));
    EXPECT_EQ(client.exitCode, 0) << client.errors;
    // Shutting down here means that whatever a test checks after drive() is the state left by a
    // node that has ended. The node belongs to the caller, who can still read its output.
    node.expectCleanShutdown();
    return client.output;
}

std::string drive(const std::vector<std::string>& scenario) {
    test::Node node;
    return drive(node, scenario);
}

test::Rows splitTable(const std::string& text) {
    test::Rows rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline reports no empty cell after a final tab. With one more tab appended, "a"
        // followed by a tab gives the two cells "a" and "", and an empty line gives one empty
        // cell.
        std::istringstream cells(line + '\t');
        rows.emplace_back();
        for (std::string cell; std::getline(cells, cell, '\t');) rows.back().push_back(cell);
    }
    return rows;
}

/// A performance table without what differs from run to run: the start and the duration.
test::Rows withoutTimes(test::Rows rows) {
    for (auto& row : rows) {
        // Null cells become empty ones, so that a local table can be compared with one that was
        // printed as text and split again.
        std::replace(row.begin(), row.end(), test::kNullCell, std::string());
        for (const size_t column : {0, 1, 2, 6}) row.at(column).clear();
    }
    return rows;
}

TEST(Node, RunsAProjectInTheBackgroundAsALocalRunDoes) {
    const test::CopyProject project(100000);
    const test::Rows remote = splitTable(drive({"background_run", project.file()}));
    // Read before the local run below, which writes to the same output file. Comparing inside
    // EXPECT_TRUE keeps a mismatch from printing two texts of 100000 rows.
    EXPECT_TRUE(test::readFile(project.output()) == test::CopyProject::rows(100000));

    CGridAPI api;
    CGridAPI::Handle handle = 0;
    CKesMemTable local;
    ASSERT_TRUE(api.ems_project_new({}, handle) && api.ems_project_setUpFromXML(handle, project.xml()) &&
                api.ems_project_execfull(handle, false) && api.ems_project_perfdata(handle, local) &&
                api.ems_project_close(handle));
    EXPECT_TRUE(test::readFile(project.output()) == test::CopyProject::rows(100000));
    EXPECT_EQ(withoutTimes(remote), withoutTimes(test::rowsOf(local)));
    // The two tables could also agree by both being empty; this asks for a cell that holds the
    // number of rows copied.
    EXPECT_THAT(remote, testing::Contains(testing::Contains("100000")));
}

TEST(Node, ClosingCancelsARun) {
    test::CopyProject project;
    project.makeEndless();
    // The client gets the output path as well as the project, and drive() returns only when the
    // node is gone, so the file no longer grows when it is checked.
    drive({"close_during_run", project.file(), project.output()});
    EXPECT_TRUE(project.holdsWholeRows());
}

TEST(Node, AWaitHoldsNobodyAndEndsWithItsClient) {
    // Each scenario gets a new project and a new node, since an endless input serves one run and
    // drive() shuts its node down.
    for (const char* scenario : {"patient_waits", "wait_at_shutdown"}) {
        test::CopyProject project;
        project.makeEndless();
        drive({scenario, project.file(), project.output()});
        EXPECT_TRUE(project.holdsWholeRows());
    }
}

TEST(Node, BoundsTheAnswerToAMulticallAndGivesItsMemoryBack) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's allocator keeps what is freed in quarantine, so only the peak can be judged.
    const std::vector<std::string> mebibytes = {"600", "600"};
#else
    // The first number bounds the peak and the second what the node still holds afterwards. With
    // the sanitizer both are equal, so the second adds no stricter demand.
    const std::vector<std::string> mebibytes = {"250", "20"};
#endif
    test::Node node;
    drive(node, {"large_multicall", std::to_string(node.id()), mebibytes[0], mebibytes[1]});
}

TEST(Node, AnswersMisusedMethodsWithTheStatedCodes) {
    const test::CopyProject project;
    drive({"method_frame", project.file()});
}

TEST(Node, KeepsJobVariables) {
    drive({"job_variables"});
}

TEST(Node, CarriesALargeVariableSentInFragmentsAndReadSlowly) {
    drive({"large_variable"});
}

TEST(Node, WithstandsHostileRequests) {
    drive({"hostile_requests"});
}

TEST(Node, WithstandsMutatedRequests) {
    drive({"mutated_requests"});
}

TEST(Node, EndsWithAnErrorWhenItCannotWaitForItsClients) {
    test::Node node;
    // Does not go through drive(), which would demand a clean shutdown, whereas this node has to
    // end with an error by itself.
    const test::Outcome client =
        test::run(test::python("node_client.py", {node.portText(), "break_the_wait", std::to_string(node.id())}));
    // Has to be fatal: if the client failed, the node might still be running and the wait below
    // would not return.
    ASSERT_EQ(client.exitCode, 0) << client.errors;
    const test::Outcome end = node.wait();
    // An exit status keeps only the low eight bits, so 701 arrives as 189.
    EXPECT_EQ(end.exitCode, 701 % 256);
    EXPECT_THAT(end.errors, testing::StartsWith("ERROR: System Exception. poll"));
}

TEST(Node, TracesNoSecrets) {
    test::Node node(test::freePort(), {"--console", "--tracelevel", "5"});
    drive(node, {"secrets"});
    // These two show that tracing was on and reached the calls; without them the absence of the
    // secrets would prove nothing.
    EXPECT_THAT(node.output(), HasSubstr("server calling method 'jms_var_set'"));
    EXPECT_THAT(node.output(), HasSubstr("calling jms_list_jobs"));
    EXPECT_THAT(node.output(), Not(HasSubstr("hunter2")));
    EXPECT_THAT(node.output(), Not(HasSubstr("aHVudGVy")));  // the same in Base64
}

}  // namespace
