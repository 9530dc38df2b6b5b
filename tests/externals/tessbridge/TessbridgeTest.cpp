#include <gmock/gmock.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/Socket.h"
#include "tessnode/grid/api/CGridAPI.h"
#include "tests/externals/ExternalTesting.h"
#include "tests/tessnode/grid/GridTesting.h"

namespace {

using externals::testing::ExternalTest;
using externals::testing::text;
using pardo::Value;

enum Command : int16_t {
    NewProject = 2,
    SetUpFromXml = 3,
    Delete = 5,
    Bind = 8,
    Prepare = 9,
    Execute = 11,
    ExecuteAsync = 12,
    Status = 13,
    SettingsSet = 14,
    Finish = 17,
    Close = 18,
    Wait = 19,
    SetDefaultPort = 20,
    Components = 22,
    CallWait = 25,
    VariableGet = 28,
    VariableSet = 29,
    EngineInfo = 32,
    ErrorText = 34,
};

constexpr const char* kChildPorts = "TESSBRIDGE_CHILD_PORTS";

class Tessbridge : public ExternalTest {
protected:
    Tessbridge() : ExternalTest(test::installedPath("external/tessbridge.so")) {}

    /// A project made with the rows given after the options list; its handle, or 0.
    int newProject(externals::testing::Parameters where = {}) {
        runtime.list("options", {"name", "value"});
        externals::testing::Parameters parameters{runtime.passVariable("options")};
        parameters.insert(parameters.end(), where.begin(), where.end());
        runtime.value("handle").setText("0");
        parameters.push_back(runtime.passVariable("handle"));
        run(NewProject, parameters);
        return std::stoi(variable("handle"));
    }
    std::string status(int project) {
        run(Status, {text(std::to_string(project)), out("state")});
        return variable("state");
    }
    /// Runs the project to its end with the rows a 4GL method would call.
    void runToEnd(int project, const test::CopyProject& copy) {
        run(SetUpFromXml, {text(std::to_string(project)), text(copy.xml())});
        expectSuccess();
        for (const Command step : {Bind, Prepare, Execute, Finish}) {
            run(step, {text(std::to_string(project))});
            expectSuccess();
        }
        EXPECT_EQ(status(project), "finished");
        run(Close, {text(std::to_string(project))});
        expectSuccess();
        EXPECT_EQ(test::readFile(copy.output()), test::CopyProject::rows(3));
    }
};

TEST_F(Tessbridge, RunsAProjectInThisProcessAndChecksItsRows) {
    EXPECT_EQ(newProject({text("localhost")}), 0);
    expectError(123, "Invalid number of parameters)");
    run(NewProject, {runtime.passVariable("options")});
    expectError(123, "Invalid number of parameters)");

    const int project = newProject();
    ASSERT_GT(project, 0) << errorText();
    const test::CopyProject copy;
    runToEnd(project, copy);
    EXPECT_EQ(status(project), "unknown");  // written before the grid API refused the closed handle
    EXPECT_EQ(errorCode(), 123);

    run(SettingsSet, {text("1"), runtime.passVariable("options")});
    expectError(123, "Not implemented yet");
    run(Delete, {text("1")});
    expectError(15, "Invalid function index.");
    run(CallWait, {out("name")});
    expectSuccess();
    auto& components = runtime.list("components", {"type", "flavor"});
    run(Components, {runtime.passVariable("components")});
    expectSuccess();
    EXPECT_EQ(components.rowCount(), 24);
    run(Wait, {text("1")});
    expectError(1011, "2 parameters expected, but only 1 given.");
}

TEST_F(Tessbridge, AWaitThatRunsOutSaysSo) {
    test::CopyProject copy;
    copy.makeEndless();
    const int project = newProject();
    run(SetUpFromXml, {text(std::to_string(project)), text(copy.xml())});
    run(ExecuteAsync, {text(std::to_string(project))});
    expectSuccess();
    ASSERT_TRUE(copy.awaitOutput());
    run(Wait, {text(std::to_string(project)), text("50")});
    expectError(123, "The project did not end within 50 ms.");
    run(Close, {text(std::to_string(project))});
    expectSuccess();
}

TEST_F(Tessbridge, StartsANodeWhereNoneAnswersAndRunsAProjectOnIt) {
    const uint16_t port = test::freePort();
    run(SetDefaultPort, {text(std::to_string(port))});
    expectSuccess();
    ASSERT_TRUE(CGridAPI::nms_ping("127.0.0.1", port));
    EXPECT_EQ(CGridAPI::nms_get_default_port(), port);
    run(SetDefaultPort, {text(std::to_string(port))});  // it answers: nothing is started
    expectSuccess();

    const int project = newProject({text("127.0.0.1"), text(std::to_string(port))});
    ASSERT_GT(project, 0) << errorText();
    runToEnd(project, test::CopyProject());

    std::vector<std::string> columns;
    for (int column = 0; column < 17; ++column) columns.push_back("e" + std::to_string(column));
    auto& engines = runtime.list("engines", columns);
    auto& definitions = runtime.list("definitions", {"name", "type"});
    for (int call = 0; call < 2; ++call) {  // the second call updates the engine that the first appended
        run(EngineInfo, {runtime.passVariable("engines"), runtime.passVariable("definitions"), text("0")});
        expectSuccess();
        ASSERT_EQ(engines.rowCount(), 1);
        EXPECT_EQ(externals::testing::textOf(*engines.cellAt(1, 3)), "GRID");
        EXPECT_EQ(externals::testing::textOf(*engines.cellAt(1, 9)), "1");  // online
    }
    ASSERT_EQ(definitions.rowCount(), 17);
    EXPECT_EQ(externals::testing::textOf(*definitions.cellAt(4, 1)), "Host");
    EXPECT_EQ(externals::testing::textOf(*definitions.cellAt(9, 2)), "online");

    run(VariableSet, {text("greeting"), text("hello")});
    expectSuccess();
    run(VariableGet, {text("greeting"), out("value")});
    expectSuccess();
    EXPECT_EQ(variable("value"), "hello");
}

// Another program holds the port, takes the connection and never answers: no node can listen there.
TEST_F(Tessbridge, NamesThePortThatANodeCannotTake) {
    platform::Socket holder(platform::Socket::Kind::Stream);
    holder.bind({platform::SocketAddress::kLoopbackHost, 0});
    holder.listen(1);
    const std::string port = std::to_string(holder.localAddress().port);
    run(SetDefaultPort, {text(port)});
    expectError(15, "The TessNode instance failed to start: port " + port + " is in use by another program");
}

/// Run by TheEndStopsTheNodesThatItStartedAndNoOthers with the two ports.
TEST_F(Tessbridge, StartsAndFindsNodesForItsParent) {
    const char* ports = std::getenv(kChildPorts);
    if (!ports) GTEST_SKIP() << "run by TheEndStopsTheNodesThatItStartedAndNoOthers";
    std::istringstream fields(ports);
    std::string own;
    std::string foreign;
    fields >> own >> foreign;
    run(SetDefaultPort, {text(own)});
    expectSuccess();
    run(SetDefaultPort, {text(foreign)});
    expectSuccess();
}

TEST(TessbridgeEnd, TheEndStopsTheNodesThatItStartedAndNoOthers) {
    test::Node foreign;
    const uint16_t own = test::freePort();
    const test::Outcome child =
        test::run({{"/proc/self/exe", "--gtest_filter=Tessbridge.StartsAndFindsNodesForItsParent"},
                   {{kChildPorts, std::to_string(own) + " " + foreign.portText()}}});
    ASSERT_EQ(child.exitCode, 0) << child.output << child.errors;
    EXPECT_TRUE(test::eventually([&] { return !CGridAPI::nms_ping("127.0.0.1", own); }));
    EXPECT_TRUE(CGridAPI::nms_ping("127.0.0.1", foreign.port()));
    foreign.expectCleanShutdown();
}

}  // namespace
