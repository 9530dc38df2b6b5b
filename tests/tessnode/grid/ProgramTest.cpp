// The TessNode program as its users meet it.

#include <csignal>

#include "tessnode/grid/api/CGridAPI.h"
#include "tests/support/ServiceManagerStandIn.h"
#include "tests/tessnode/grid/GridTesting.h"

namespace {

using test::CopyProject;
using test::Outcome;
using test::replaced;
using test::run;
using test::tessNode;
using testing::HasSubstr;
using testing::Not;

// The system passes on only eight bits of an exit code, so 1100 is seen as 76 and 702 below as
// 190.
constexpr int kFailed = 1100 % 256;
constexpr int kCannotListen = 702 % 256;

// Demands an empty standard output and an error text that begins with "ERROR: ". Each word must
// occur, and the last one exactly once, so callers put the text that must not be repeated at the
// end. The list must not be empty, because words.back() is used.
void expectOneMessage(const Outcome& outcome, int exitCode, const std::vector<std::string>& words) {
    EXPECT_EQ(outcome.exitCode, exitCode) << outcome.errors;
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors.rfind("ERROR: "), 0U) << outcome.errors;
    for (const std::string& word : words) EXPECT_THAT(outcome.errors, HasSubstr(word));
    EXPECT_EQ(outcome.errors.find(words.back()), outcome.errors.rfind(words.back())) << outcome.errors;
    EXPECT_THAT(outcome.errors, Not(HasSubstr("Component : Project")));
}

/// Returns when the project writes its rows.
void startEndlessRun(CopyProject& project, uint16_t port) {
    // The handle and the API object are gone when this returns, yet the run goes on in the node,
    // which is what the callers need. A failed assertion leaves only this function.
    project.makeEndless();
    CGridAPI api;
    CGridAPI::Handle handle = 0;
    ASSERT_TRUE(api.ems_project_new("", port, {}, handle) && api.ems_project_setUpFromXML(handle, project.xml()) &&
                api.ems_project_execute_async(handle) && project.awaitOutput());
}

/// Each project runs in the program itself, and again on a node.
class ProjectRun : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Without a node m_node stays empty, and runFile() chooses the command line by that.
        if (GetParam()) m_node.emplace();
    }
    void TearDown() override {
        // Applies after failing projects too, so a node must still end without any error output
        // once it has run them.
        if (m_node) m_node->expectCleanShutdown();
    }

    // The two variants also cover both spellings of the option, -f and --file.
    Outcome runFile(const std::string& file) const {
        return run(m_node ? tessNode({"-f", file, "--server", "localhost", "--port", m_node->portText()})
                          : tessNode({"--file", file}));
    }

    std::optional<test::Node> m_node;
};

INSTANTIATE_TEST_SUITE_P(Program, ProjectRun, testing::Bool(),
                         [](const auto& test) { return test.param ? "OnANode" : "Here"; });

TEST_P(ProjectRun, SuccessIsQuiet) {
    const CopyProject project;
    const Outcome outcome = runFile(project.file());
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output + outcome.errors, "");
    EXPECT_EQ(test::readFile(project.output()), CopyProject::rows(3));
}

TEST_P(ProjectRun, AFailureIsOneMessageWithComponentAndCause) {
    const CopyProject project;
    // Each case exchanges one piece of the project: a missing input, an output device that opens
    // but takes no data, a wrong option name, an unknown component type and a missing end tag. The
    // words expected are the component, where one is to blame, and the cause.
    const struct {
        std::string from, to;
        std::vector<std::string> words;
    } cases[] = {
        {"Ωin.csv", "Ωnone.csv", {": read\n", "Ωnone.csv", "No such file"}},
        {project.output(), "/dev/full", {": write\n", "No space left"}},
        {"\"Append\"", "\"Apend\"", {": write\n", "'Apend' is no valid option name"}},
        {"\"TEXTDATASINK\"", "\"TEXTSINK\"", {"Unsupported component type (TEXTSINK)"}},
        {"</PROJECT>", "", {"parser error"}},
    };
    for (const auto& [from, to, words] : cases) {
        // Starts from the unchanged text each time, so faults do not add up. replaced() throws if
        // the piece is not found, so no case can run the sound project by mistake.
        test::writeFile(project.file(), replaced(project.xml(), from, to));
        expectOneMessage(runFile(project.file()), kFailed, words);
    }
    // The file does not exist, and the message must be the same whether the project would run here
    // or on a node.
    expectOneMessage(runFile("none.xml"), kFailed, {"none.xml", "Please specify a valid project or job file."});
}

/// On a node too: the node must not go on with a run whose program has ended, nor be kept busy by it.
TEST(Program, ASignalCancelsTheProjectAndLeavesWholeRows) {
    // The exit code tells the signal, 231 for SIGINT and 232 for SIGTERM, and stays the same when
    // the project runs on a node.
    const std::tuple<int, int, const char*, bool> cases[] = {
        {SIGINT, 231, "SIGINT", false}, {SIGTERM, 232, "SIGTERM", false}, {SIGINT, 231, "SIGINT", true}};
    for (const auto& [signal, exitCode, name, onNode] : cases) {
        CopyProject project;
        project.makeEndless();
        std::optional<test::Node> node;
        std::vector<std::string> arguments = {"--file", project.file()};
        if (onNode) arguments.insert(arguments.end(), {"--server", "localhost", "--port", node.emplace().portText()});
        test::Subprocess program(tessNode(arguments));
        // The signal must hit a project that is already writing, or there would be no rows to
        // check.
        ASSERT_TRUE(project.awaitOutput());
        program.signal(signal);
        expectOneMessage(program.wait(), exitCode, {project.file(), std::string("was cancelled by ") + name + ".\n"});
        // Comes before the look at the file, because on a node it is the node that writes it. Only
        // when that process has ended is the content final.
        if (node) node->expectCleanShutdown();
        EXPECT_TRUE(project.holdsWholeRows());
    }
}

TEST(Program, AFaultyCommandLineStartsNoNode) {
    // A command line that is not understood ends with 2, while a well-formed option with an
    // unusable value ends with kFailed, such as a port of 70000, above the highest possible 65535.
    expectOneMessage(run(tessNode({"project.xml"})), 2, {"Unknown option 'project.xml'"});
    expectOneMessage(run(tessNode({"--install"})), 2, {"ProcRelay"});
    expectOneMessage(run(tessNode({"--port", "70000"})), kFailed, {"Cannot set port number."});
    // An empty file name counts as a missing project, not as an absent option that would start a
    // node.
    expectOneMessage(run(tessNode({"--file", ""})), kFailed, {"Please specify"});
}

TEST(Program, SaysWhenTheNodeIsNotThere) {
    const CopyProject project;
    // A port that was free a moment ago and on which the test starts nothing.
    const std::string port = std::to_string(test::freePort());
    expectOneMessage(run(tessNode({"-f", project.file(), "-s", "127.0.0.1", "-p", port})), kFailed,
                     {"Remote call 'ems_project_new' to 127.0.0.1 on port " + port + " failed."});
}

TEST(Program, APortIsTakenUntilItsNodeShutsDown) {
    test::Node first;
    expectOneMessage(run(tessNode({"-p", first.portText()})), kCannotListen,
                     {"Cannot start listener. Please make sure that the chosen port number is not already in use."});
    first.expectCleanShutdown();
    // A new node on the same port starts only if the first one has released it; the constructor
    // throws if it does not.
    test::Node(first.port()).expectCleanShutdown();
}

TEST(Program, ANodeThatEndsCancelsItsProjects) {
    for (const bool bySignal : {false, true}) {
        test::Node node;
        CopyProject project;
        // The run is begun from this process and belongs to no program that could cancel it, so
        // only the end of the node can stop it.
        startEndlessRun(project, node.port());
        if (bySignal) {
            node.signal(SIGTERM);
            // A node ended by SIGTERM leaves with the same 232 as a program that runs a project
            // itself, whereas a requested shutdown gives 0.
            EXPECT_EQ(node.wait().exitCode, 232);
        } else {
            node.expectCleanShutdown();
        }
        EXPECT_TRUE(project.holdsWholeRows());
    }
}

TEST(Program, ListsNodes) {
    test::Node node;
    // Declared outside the lambda so that the last attempt, the one that found a node, can be
    // examined below.
    Outcome listed;
    EXPECT_TRUE(test::eventually([&] {  // On a busy machine the node may be late in hearing itself.
        listed = run(tessNode({"--nodelist", "-p", node.portText()}));
        return listed.output.find("No active nodes") == std::string::npos;
    }));
    // The pattern below has to match the whole output, so exactly one line may be listed, with the
    // port and process number of this node. The doubled braces are how fmt writes single ones.
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_THAT(listed.output,
                testing::MatchesRegex(fmt::format("127.0.0.1\t{}\t[^\t]+\t[0-9a-f]{{32}}\tGlobal\t[^\t]*\t{}\n",
                                                  node.port(), node.id())));

    // A foreign server stands in for a node with nothing to list, and the next one for a node that
    // reports an error, which ends the program with 1 and not with kFailed.
    const test::ForeignNode lonely("{'Code': 0, 'table': {}}");
    EXPECT_EQ(run(tessNode({"-nl", "-p", std::to_string(lonely.port())})).output, "No active nodes found.\n;");
    const test::ForeignNode failing("{'Code': 123, 'Text': 'no list'}");
    expectOneMessage(run(tessNode({"-nl", "-p", std::to_string(failing.port())})), 1, {"localhost returned: no list"});
}

TEST(Program, DiagnosesTheInstallation) {
    const Outcome outcome = run(tessNode({"--diagnosis"}));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_THAT(outcome.output, HasSubstr("-\n Node Communication : yes\n Project Engine     : yes\n\n-"));
    // Asks for at least one interface that is reported as available, without fixing its name.
    EXPECT_THAT(outcome.output, testing::ContainsRegex("Interfaces available\n-+\n [^\n]{20,}: yes\n"));
}

TEST(Program, TheProcessStarterHostsANode) {
    const uint16_t port = test::freePort();
    test::Subprocess starter({{test::installedPath("ProcRelay"), "--port", std::to_string(port)}});
    // The starter is a plain subprocess, without the wait for a listening port that test::Node has
    // built in, so the test pings until it answers.
    ASSERT_TRUE(test::eventually([&] { return CGridAPI::nms_ping("127.0.0.1", port); }));
    CGridAPI::nms_kill_xmlrpc_server("127.0.0.1", port);
    const Outcome end = starter.wait();
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_THAT(end.errors, HasSubstr(fmt::format("Listener started on port {}.", port)));
}

TEST(Program, AnInstalledServiceIsANodeUntilItIsStopped) {
    test::ServiceManagerStandIn manager;
    const uint16_t port = test::freePort();
    const std::string starter = test::installedPath("ProcRelay");
    const test::Command install{{starter, "--install", "--port", std::to_string(port)},
                                {{"QUELVANE_UNIT_DIR", manager.unitFolder()}}};
    ASSERT_EQ(run(install).exitCode, 0);

    // The port is given only to the installation and not here. That the ping below finds the
    // service on it shows that the installed settings are used.
    test::Subprocess service({{starter, "service"}, {{"NOTIFY_SOCKET", manager.reportAddress()}}});
    ASSERT_TRUE(manager.receives("READY=1") && test::eventually([&] { return CGridAPI::nms_ping("127.0.0.1", port); }));
    CopyProject project;
    // Leaves a project running, so that stopping the service has something to cancel.
    startEndlessRun(project, port);

    service.signal(SIGTERM);
    const Outcome end = service.wait();
    // For a service SIGTERM is the regular way to stop, so it ends with 0 and not with the 232 of
    // a node started by hand.
    EXPECT_EQ(end.exitCode, 0) << end.errors;
    EXPECT_TRUE(manager.receives("STOPPING=1"));
    EXPECT_TRUE(project.holdsWholeRows());
}

}  // namespace
