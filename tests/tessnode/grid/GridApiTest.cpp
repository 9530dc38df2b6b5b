/*
 * Runs CGridAPI against real projects, listeners and sockets and compares its return values and
 * error texts with what is expected. The GridApi fixture holds one API object, one project handle
 * and one port, and its TearDown clears the process-wide listener and project state that a test
 * leaves behind. Sessions repeats its tests with the same calls made directly and through a
 * listener in this process, so both paths must give the same results. The remaining tests put
 * something else opposite the API: a node in its own process, a foreign server with a fixed
 * answer, or a bare socket that never answers.
 */
#include <future>
#include <thread>

#include "platform/ScopeExit.h"
#include "platform/Socket.h"
#include "tessnode/components/ComponentCatalog.h"
#include "tessnode/engine/project/CProject.h"
#include "tessnode/grid/api/CGridAPI.h"
#include "tessnode/grid/wire/NodeClient.h"
#include "tessnode/grid/xmlrpc/XmlRpcException.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/Tables.h"
#include "tests/tessnode/grid/GridTesting.h"

namespace {

using QRNClasses::EProjectState;
using test::CopyProject;
using testing::HasSubstr;

// Given to waits that should see a run end. Where a test wants to know only whether a run is still
// going, it passes 0 instead.
constexpr int kLongEnough = 100000;

class GridApi : public testing::Test {
protected:
    // Both calls are static and act on the process, not on m_api, so they also clear what other
    // API objects opened. This runs after a failed assertion too, and in tests that never started
    // a listener.
    void TearDown() override {
        CGridAPI::nms_kill_inprocess_server();
        CGridAPI::closeLocalProjects();
    }

    // The false as first argument makes the call return 1 while the listener goes on serving; with
    // true it returns only a final code such as 702. The assertion leaves just this function, so a
    // caller carries on after a failed start.
    void startNode() { ASSERT_EQ(m_api.nms_start_xmlrpc_server(false, m_port, false, 0), 1) << error(); }
    std::string error() const { return m_api.getLastErrorText().toUtf8(); }

    CGridAPI m_api;
    // 0 stands for no session. Opening a project fills the handle in by reference, and closing it
    // sets it back to 0, as the error text after a close shows.
    CGridAPI::Handle m_project = 0;
    const uint16_t m_port = test::freePort();
};

/// A project behaves alike in this process and behind a listener.
class Sessions : public GridApi, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) startNode();
    }

    // The remote overload gets an empty host name, which the API takes as localhost, and the port
    // on which SetUp started the listener.
    bool open(const CKesMemTable& options = {}) {
        return GetParam() ? m_api.ems_project_new("", m_port, options, m_project)
                          : m_api.ems_project_new(options, m_project);
    }

    // Opens a new session on each call and overwrites m_project. A failure here is recorded, but
    // the calling test continues, because the assertion returns only from this function.
    void load() {
        ASSERT_TRUE(open() && m_api.ems_project_setUpFromFile(m_project, KesString::fromUtf8(m_copy.file())))
            << error();
    }

    // The number starts at -1 so that a failed status call does not leave an uninitialised value
    // to be cast.
    EProjectState state() {
        int number = -1;
        EXPECT_TRUE(m_api.ems_project_status(m_project, &number)) << error();
        return static_cast<EProjectState>(number);
    }

    CopyProject m_copy;
};

// testing::Bool() yields false and then true, so each test appears twice, for example as
// GridApi/Sessions.CancelEndsARun/Local and the same with /Remote.
INSTANTIATE_TEST_SUITE_P(GridApi, Sessions, testing::Bool(),
                         [](const auto& test) { return test.param ? "Remote" : "Local"; });

TEST_P(Sessions, RunStepByStepAndOnlyInOrder) {
    load();
    // Preparing before binding must be refused without harming the session, since the same handle
    // is bound and run to its end below.
    EXPECT_FALSE(m_api.ems_project_prepare(m_project));
    EXPECT_THAT(error(), HasSubstr("not been bound"));
    EXPECT_TRUE(m_api.ems_project_bind(m_project));
    // Both calls are made, because the first one returns false and || goes on to the second. The
    // error text checked next is therefore the one from the finish call.
    EXPECT_FALSE(m_api.ems_project_execute(m_project, 0) || m_api.ems_project_finish(m_project));
    EXPECT_THAT(error(), HasSubstr("not been prepared"));
    EXPECT_TRUE(m_api.ems_project_prepare(m_project) && m_api.ems_project_execute(m_project, 0) &&
                m_api.ems_project_finish(m_project));
    EXPECT_EQ(state(), EProjectState::Finished);
    EXPECT_EQ(test::readFile(m_copy.output()), CopyProject::rows(3));

    CKesMemTable performance;
    EXPECT_TRUE(m_api.ems_project_perfdata(m_project, performance));
    EXPECT_EQ(performance.getColumnCount(), 28U);
    EXPECT_TRUE(m_api.ems_project_close(m_project));
    // The close above has reset m_project, so this call arrives with handle 0 and must be turned
    // down by name and number.
    EXPECT_FALSE(m_api.ems_project_execute_async(m_project));
    EXPECT_EQ(error(), "Execute asynchronous: Invalid session handle (0).\n");
}

TEST_P(Sessions, ABackgroundRunPreparesOnce) {
    // The starts leave more and more of the work already done: nothing twice, then bound, then
    // bound and prepared. The lambdas read m_project when they are called, so each uses the
    // session that load() has just opened.
    const std::function<bool()> starts[] = {
        [&] { return m_api.ems_project_execfull(m_project, true); },
        [&] { return m_api.ems_project_execute_async(m_project); },
        [&] { return m_api.ems_project_bind(m_project) && m_api.ems_project_execute_async(m_project); },
        [&] {
            return m_api.ems_project_bind(m_project) && m_api.ems_project_prepare(m_project) &&
                   m_api.ems_project_execute_async(m_project);
        },
    };
    for (const auto& start : starts) {
        load();
        // Nothing has been started yet, so even a long limit must yield false.
        EXPECT_FALSE(m_api.ems_project_wait(m_project, kLongEnough));
        // Created before the start, so that an explicit prepare in the last case is counted as
        // well.
        const test::ProcessLog log(1);
        ASSERT_TRUE(start() && m_api.ems_project_wait(m_project, kLongEnough)) << error();
        // The wait above has already taken the end of the run; a second wait finds nothing to wait
        // for.
        EXPECT_FALSE(m_api.ems_project_wait(m_project, 0));
        EXPECT_EQ(state(), EProjectState::Finished);
        EXPECT_EQ(test::readFile(m_copy.output()), CopyProject::rows(3));

        const std::string text = log.text();
        EXPECT_THAT(text, HasSubstr(": prepare()"));
        // The first and last positions agree only when the text occurs once. The check above rules
        // out that both are npos.
        EXPECT_EQ(text.find(": prepare()"), text.rfind(": prepare()"));
    }
}

TEST_P(Sessions, AFailedBackgroundRunLeavesItsReasonInTheProject) {
    load();
    // The input goes after loading, so setting up succeeds and the failure can occur only during
    // the run.
    std::filesystem::remove(m_copy.input());
    ASSERT_TRUE(m_api.ems_project_execute_async(m_project) && m_api.ems_project_wait(m_project, kLongEnough));
    // Start and wait both succeed here, so the API object holds no error. The reason for the
    // failure has to be fetched from the project.
    EXPECT_FALSE(m_api.hasError());
    EXPECT_EQ(state(), EProjectState::Error);
    KesString text;
    EXPECT_TRUE(m_api.ems_project_error_text(m_project, text));
    EXPECT_THAT(text.toUtf8(), HasSubstr(m_copy.input()));
}

TEST_P(Sessions, CancelEndsARun) {
    load();
    // The pipe takes over the path that the loaded project already names, so the project need not
    // be loaded again.
    m_copy.makeEndless();
    // Waiting for output makes sure that the cancel below meets a run in progress and not one that
    // has yet to begin.
    ASSERT_TRUE(m_api.ems_project_execute_async(m_project) && m_copy.awaitOutput());
    EXPECT_FALSE(m_api.ems_project_wait(m_project, 0));
    EXPECT_FALSE(m_api.ems_project_execute_async(m_project));
    EXPECT_TRUE(m_api.ems_project_cancel(m_project) && m_api.ems_project_wait(m_project, kLongEnough));
    EXPECT_EQ(state(), EProjectState::Cancelled);
    // Cancelling is final for a session: a later run is refused with the cancellation as its
    // reason.
    EXPECT_FALSE(m_api.ems_project_execfull(m_project, false));
    EXPECT_THAT(error(), HasSubstr("cancelled"));
}

TEST_P(Sessions, OptionsAreCheckedAndFilesMustBeReadable) {
    EXPECT_FALSE(open(test::tableOf({{"Nmae", "x"}})));
    EXPECT_THAT(error(), HasSubstr("no valid option name"));
    // The rejected option must not leave a usable session behind.
    EXPECT_FALSE(m_api.ems_project_bind(m_project));

    ASSERT_TRUE(open(test::tableOf({{"Name", "Ω"}})));
    // A folder exists but cannot be read as a project file, and the message has to name it.
    EXPECT_FALSE(m_api.ems_project_setUpFromFile(m_project, "/tmp"));
    EXPECT_THAT(error(), HasSubstr("/tmp"));

    CKesOptions options;
    options.add("Description", "x");
    // The one place where the two variants differ: setting options works on a local project and is
    // refused on a remote one, hence !GetParam(). Reading them back fails in both.
    EXPECT_EQ(m_api.ems_project_setoptions(m_project, options), !GetParam());
    EXPECT_FALSE(m_api.ems_project_getoptions(m_project, options));
}

TEST_F(GridApi, HalfAProjectDoesNotRun) {
    const CopyProject copy;
    ASSERT_TRUE(m_api.ems_project_new({}, m_project));
    const std::string faulty = test::replaced(copy.xml(), "INPORT=\"write.in\"", "INPORT=\"none\"");
    // Faulty XML is reported by an exception, not by false. The session survives it but keeps the
    // error, so the run below is refused for the same reason and writes no file.
    EXPECT_THROW(m_api.ems_project_setUpFromXML(m_project, faulty), KesException);
    EXPECT_FALSE(m_api.ems_project_execfull(m_project, false));
    EXPECT_THAT(error(), HasSubstr("Invalid InputPort ID"));
    EXPECT_FALSE(std::filesystem::exists(copy.output()));
}

TEST_F(GridApi, CloseWaitsForAStepOnAnotherThread) {
    CopyProject copy;
    copy.makeEndless();
    ASSERT_TRUE(m_api.ems_project_new({}, m_project) && m_api.ems_project_setUpFromXML(m_project, copy.xml()));
    // The handle is valid for any CGridAPI object of the process, so the thread uses one of its
    // own. The jthread joins when the test ends, so its expectation is evaluated before the
    // fixture is torn down.
    const std::jthread runner([this] { EXPECT_FALSE(CGridAPI().ems_project_execfull(m_project, false)); });
    EXPECT_TRUE(copy.awaitOutput());
    EXPECT_TRUE(m_api.ems_project_close(m_project));
    // Close may return only after the running step has ended, so the file must already finish with
    // a complete row.
    EXPECT_TRUE(copy.holdsWholeRows());

    CGridAPI::Handle next = 0;
    EXPECT_TRUE(m_api.ems_project_new({}, next));
    EXPECT_NE(next, m_project);
}

TEST_F(GridApi, JudgesTheAnswersOfANode) {
    const std::pair<const char*, const char*> cases[] = {
        {"{'Code': 123, 'Text': 'Ω'}", "localhost returned: Ω"},
        {"{'faultCode': 7, 'faultString': 'broken'}", "broken"},
        {"{'Handle': 1}", "localhost returned: an answer without a code."},
        {"{'Code': 0, 'Handle': 1}", "Missing XMLRPC result table.\n"},
    };
    CKesMemTable table;
    // The first three answers make ems_project_new fail, so && never reaches the second call. The
    // fourth passes as a new session with handle 1, and the missing table is noticed only by
    // ems_project_perfdata.
    for (const auto& [answer, reason] : cases) {
        const test::ForeignNode node(answer);
        EXPECT_FALSE(m_api.ems_project_new("", node.port(), {}, m_project) &&
                     m_api.ems_project_perfdata(m_project, table));
        EXPECT_EQ(error(), reason);
    }
    // A code of the wrong type, text instead of a number, is not judged as an answer but thrown.
    const test::ForeignNode node("{'Code': '0'}");
    EXPECT_THROW(m_api.ems_project_new("", node.port(), {}, m_project), XmlRpc::XmlRpcException);

    // Port 0 selects the default port, which the expected text shows to be 5142. The call fails
    // only if nothing listens there.
    EXPECT_FALSE(m_api.ems_project_new("", 0, {}, m_project));
    EXPECT_EQ(error(), "Remote call 'ems_project_new' to localhost on port 5142 failed.\n");
}

TEST_F(GridApi, AListenerStartsOnceReportsATakenPortAndStopsAtOnce) {
    test::Node other;
    // The same obstacle is reported in two ways: 0 from a start that returns at once, and 702 from
    // one that would stay to serve.
    EXPECT_EQ(m_api.nms_start_xmlrpc_server(false, other.port(), false, 0), 0);
    EXPECT_THAT(error(), HasSubstr("Cannot start listener."));
    EXPECT_EQ(m_api.nms_start_xmlrpc_server(true, other.port(), false, 0), 702);

    // The second round uses the same port again, which works only if stopping the listener has
    // released it.
    for (int round = 0; round < 2; ++round) {
        startNode();
        // A process has one listener at a time, so a second start is refused even on a free port,
        // and the default port stays with the first.
        EXPECT_EQ(m_api.nms_start_xmlrpc_server(false, test::freePort(), false, 0), 0);
        EXPECT_EQ(CGridAPI::nms_get_default_port(), m_port);
        EXPECT_TRUE(CGridAPI::nms_ping("localhost", m_port));
        CGridAPI::nms_kill_inprocess_server();
        EXPECT_FALSE(CGridAPI::nms_ping("localhost", m_port));
    }
}

// Whatever holds a port, takes the connection and never answers is no node: the ping gives up on it and says why.
TEST_F(GridApi, APingGivesUpOnAPortWhoseHolderNeverAnswers) {
    platform::Socket silent(platform::Socket::Kind::Stream);
    silent.bind({platform::SocketAddress::kLoopbackHost, 0});
    // The system completes connections for a listening socket without an accept, so the ping
    // connects and then lacks only its answer.
    silent.listen(1);
    const int port = silent.localAddress().port;
    const test::ProcessLog log;
    // Pinging on another thread lets this one measure the time, and close the socket if the ping
    // hangs.
    auto pinged = std::async(std::launch::async, [port] { return CGridAPI::nms_ping("127.0.0.1", port); });
    // Far longer than the ping may take; a ping that waits on is released when the port is given up.
    constexpr auto kHung = std::chrono::minutes(1);
    const bool ended = pinged.wait_for(kHung) == std::future_status::ready;
    // Must come before get(), which would otherwise block for as long as a hanging ping does.
    silent.close();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(pinged.get());
    EXPECT_THAT(log.text(), HasSubstr(fmt::format("no answer to 'nms_ping' from 127.0.0.1:{} (the answer did not come "
                                                  "within {} ms)",
                                                  port, std::chrono::milliseconds(grid::kPingTimeLimit).count())));
}

// As a host that drops packets does, a listener with a full backlog ignores a connection: the system's own time-out
// would hold the call for minutes. A ping's own time limit bounds its connection; other calls take the setting's.
TEST_F(GridApi, ACallGivesUpAConnectionThatNobodyTakes) {
    using namespace std::chrono;
    platform::Socket full(platform::Socket::Kind::Stream);
    full.bind({platform::SocketAddress::kLoopbackHost, 0});
    full.listen(0);
    platform::Socket taken(platform::Socket::Kind::Stream);
    // With a backlog of 0 Linux still queues one connection. This one fills that place and has to
    // stay open until the end of the test.
    ASSERT_TRUE(taken.connect(full.localAddress(), test::kPatience));
    const int port = full.localAddress().port;
    const auto givenUp = [port](const char* method, milliseconds limit) {
        return HasSubstr(fmt::format("no answer to '{}' from 127.0.0.1:{} (no connection was made within {} ms)",
                                     method, port, limit.count()));
    };

    const test::ProcessLog log;
    EXPECT_FALSE(CGridAPI::nms_ping("127.0.0.1", port));
    EXPECT_THAT(log.text(), givenUp("nms_ping", grid::kPingTimeLimit));

    // Written after the ping, so that only the second call meets it. A setting of 1 means one
    // second, which the log reports as 1000 ms. The file is removed on leaving the test, or later
    // tests would read it.
    const auto settings = test::home() / "etc/Default.ini";
    test::writeFile(settings, "[Network]\nNodeConnectTimeout=1\n");
    const platform::ScopeExit forget([&] { std::filesystem::remove(settings); });
    EXPECT_FALSE(m_api.ems_project_new("127.0.0.1", port, {}, m_project));
    EXPECT_EQ(error(), fmt::format("Remote call 'ems_project_new' to 127.0.0.1 on port {} failed.\n", port));
    EXPECT_THAT(log.text(), givenUp("ems_project_new", seconds(1)));
}

TEST_F(GridApi, AForeignExceptionEndsTheListenerAndFreesItsPort) {
    struct FailingLog : XmlRpc::XmlRpcLogHandler {
        // A thrown string literal is not a std::exception, so a handler for that type alone would
        // miss it.
        void log(int /*level*/, const char* /*message*/) override { throw "no standard exception"; }
    } failing;
    XmlRpc::XmlRpcLogHandler* usual = FailingLog::getLogHandler();
    // The handler is shared by the whole process and this one is a local object, so the usual one
    // is put back before the test leaves its scope.
    FailingLog::setLogHandler(&failing);
    constexpr int kReportNewConnections = 2;
    // With true the call stays in the listener until it ends, so it needs a thread of its own.
    auto result = std::async(std::launch::async, [this] {
        return m_api.nms_start_xmlrpc_server(true, m_port, false, kReportNewConnections);
    });
    EXPECT_TRUE(test::eventually([this] { return test::isListening(m_port); }));
    EXPECT_EQ(result.get(), 700);
    FailingLog::setLogHandler(usual);
    EXPECT_EQ(error(), "Internal exception. Server stopped.");
    // Starting again on m_port succeeds only if the failed listener has given the port up.
    startNode();
}

TEST_F(GridApi, JobVariablesLiveInTheMachinesNode) {
    test::Node node;
    // The job calls below name no port, so they go to the default one, here a node in another
    // process.
    CGridAPI::nms_set_default_port(node.port());
    const test::Rows jobs = {{"1", "Ω"}, {"2", test::kNullCell}};
    ASSERT_TRUE(m_api.jms_var_set("state", KesString::fromUtf8("größe")) &&
                m_api.jms_var_set("JobState", test::tableOf(jobs)));
    KesString text;
    CKesMemTable table;
    EXPECT_TRUE(m_api.jms_status_get(text) && m_api.jms_list_jobs(table));
    EXPECT_EQ(text.toUtf8(), "größe");
    EXPECT_EQ(test::rowsOf(table), jobs);
    // Reading an unknown variable succeeds and empties the text, which still held the previous
    // value.
    EXPECT_TRUE(m_api.jms_var_get("never set", text));
    EXPECT_EQ(text.toUtf8(), "");

    node.expectCleanShutdown();
    EXPECT_FALSE(m_api.jms_cancel_jobs());
    // The error names jms_var_set, which shows that cancelling jobs works by setting a variable in
    // the node.
    EXPECT_EQ(error(), fmt::format("XMLRPC call 'jms_var_set' to localhost on port {} failed.\n", node.port()));
}

TEST_F(GridApi, DescribesTheMachineAndTheComponents) {
    // The table starts with rows of its own to show that the call replaces them instead of adding
    // to them.
    CKesMemTable table = test::tableOf({{"old"}, {"rows"}});
    CGridAPI::nms_engine_detail_get(table);
    const test::Rows details = test::rowsOf(table);
    ASSERT_THAT(details, testing::ElementsAre(testing::SizeIs(23)));
    EXPECT_EQ(details[0][0], test::kNullCell);
    EXPECT_EQ(details[0][13] + " " + details[0][14] + " " + details[0][21], "877 3-0 0");

    table = test::tableOf({{"first", "row"}});
    CGridAPI::ems_project_get_components(table);
    EXPECT_EQ(table.getRowCount(), 25U);
    EXPECT_THAT(test::rowsOf(table)[7], testing::ElementsAre("DATAMAPPER", ""));
    // Each listed pair of type and subtype must be one that can be created. The table is addressed
    // by column and then row, unlike the rows from rowsOf.
    for (size_t row = 1; row < table.getRowCount(); ++row)
        EXPECT_TRUE(QRNClasses::createComponent(table(0, row), table(1, row))) << table.getStringValue(0, row);
}

}  // namespace
