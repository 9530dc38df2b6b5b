// Another program of the same user drives the installed pardorun through its socket: command lines run with a library
// made current, and calculations are evaluated in a library's scope.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime/desktop/app/HostProtocol.h"
#include "runtime/desktop/app/LocalSocket.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// Two libraries with a library variable of the same name: SHOP, whose start-up opens STOCK beside it.
constexpr std::string_view kShop = R"(library variables
    Library variable owner (Character 30) = "shop"
class 5 Startup
    method 0 0
        Open library (Keep others without start-up menu) {@FOLDER@/stock.lbs}
        OK message {Ready: [$curlib.$name]}
    method 1 1 Wait
        OK message {Waiting}
        Repeat
            Test for file {@FOLDER@/go}
        Until flag true
        Calculate owner as 'after the wait'
)";
constexpr std::string_view kStock = R"(library variables
    Library variable owner (Character 30) = "stock"
class 5 Other
)";
constexpr std::string_view kFolderMark = "@FOLDER@";
constexpr std::string_view kReady = "Ready: ";

/// The answer of a request that has none, as a host reads it.
constexpr uint32_t kNo = 0;
constexpr size_t kLongestText = 255;

class HostRequestsOfRuntime : public testing::Test {
protected:
    void SetUp() override {
        test::builtLibrary(folder.path(), "stock", kStock);
        std::string shop(kShop);
        for (size_t at = shop.find(kFolderMark); at != std::string::npos; at = shop.find(kFolderMark))
            shop.replace(at, kFolderMark.size(), folder.path().string());
        const auto library = test::builtLibrary(folder.path(), "shop", shop);
        const test::Command command = test::pardorunCommand(folder.path(), library);
        // The socket lies in the runtime's home, where this process looks for it too.
        ::setenv("QUELVANE_HOME", command.environment.at("QUELVANE_HOME").c_str(), 1);
        runtime = std::make_unique<test::Subprocess>(command);
        ASSERT_TRUE(test::eventually([&] { return runtime->errors().find(kReady) != std::string::npos; }))
            << runtime->errors();
        client = HostClient::connect(runtime->id());
        ASSERT_TRUE(client) << runtime->errors();
    }

    void TearDown() override {
        runtime->signal(SIGTERM);
        const test::Outcome outcome = runtime->wait();
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        ::unsetenv("QUELVANE_HOME");
    }

    /// The text that request 10 answers with; nothing when it answers 0.
    std::optional<std::string> evaluated(std::string_view item, std::string_view library) const {
        const auto answer = client->request(HostRequest::EvaluateItem, hostTexts(item, library));
        EXPECT_TRUE(answer);
        if (!answer || answer->code == kNo) {
            EXPECT_TRUE(!answer || answer->bytes.empty());
            return std::nullopt;
        }
        return std::string(answer->bytes.begin(), answer->bytes.end());
    }

    int32_t executed(std::string_view library, std::string_view command) const {
        const auto answer = client->request(HostRequest::ExecuteCommand, hostTexts(library, command));
        EXPECT_TRUE(answer);
        return answer ? static_cast<int32_t>(answer->code) : kNo;
    }

    test::TempDir folder;
    std::unique_ptr<test::Subprocess> runtime;
    std::optional<HostClient> client;
};

TEST_F(HostRequestsOfRuntime, ACalculationIsEvaluatedInTheScopeOfTheLibraryNamed) {
    struct Case {
        std::string_view item;
        std::string_view library;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"owner", "SHOP", "shop"},
        {"con(owner,'!')", "stock", "stock!"},
        {"6*7", "", "42"},
        // The value's text is cut where a runtime text ends.
        {"jst('x',300)", "", "x" + std::string(kLongestText - 1, ' ')},
        // A library that is not open, and a text that does not translate, give nothing.
        {"owner", "CLOSED", std::nullopt},
        {"6*(7", "SHOP", std::nullopt},
        {"", "SHOP", std::nullopt},
    };
    for (const Case& each : cases)
        EXPECT_EQ(evaluated(each.item, each.library), each.value) << each.item << " in " << each.library;
}

TEST_F(HostRequestsOfRuntime, ACommandLineRunsWithTheLibraryNamedCurrentWhichThenGoesBack) {
    const std::optional<std::string> current = evaluated("$curlib.$name", "");
    ASSERT_TRUE(current);
    EXPECT_FALSE(current->empty());
    // The line's names are read in the current library, so each library's own variable changes.
    for (const std::string_view library : {"SHOP", "STOCK"})
        EXPECT_EQ(executed(library, "Calculate owner as con(owner,' changed')"), 0) << library;
    EXPECT_EQ(evaluated("owner", "SHOP"), "shop changed");
    EXPECT_EQ(evaluated("owner", "STOCK"), "stock changed");
    EXPECT_EQ(evaluated("$curlib.$name", ""), current);
}

TEST_F(HostRequestsOfRuntime, EachCommandLineRunsItsOwnTextAlsoAfterOthersInTheSameLibrary) {
    const std::string_view lines[] = {"Calculate owner as 'first'", "Calculate owner as con(owner,' second')",
                                      "Calculate owner as upp(owner)"};
    const std::string_view values[] = {"first", "first second", "FIRST SECOND"};
    for (size_t line = 0; line < std::size(lines); ++line) {
        EXPECT_EQ(executed("SHOP", lines[line]), 0) << lines[line];
        EXPECT_EQ(evaluated("owner", "SHOP"), values[line]) << lines[line];
    }
}

TEST_F(HostRequestsOfRuntime, ACommandLineMayCloseTheLibraryItRunsIn) {
    EXPECT_EQ(executed("STOCK", "Close library STOCK"), 0);
    EXPECT_EQ(evaluated("owner", "STOCK"), std::nullopt);
    EXPECT_EQ(executed("SHOP", "Calculate owner as 'still here'"), 0);
    EXPECT_EQ(evaluated("owner", "SHOP"), "still here");
}

TEST_F(HostRequestsOfRuntime, ACommandForALibraryNotOpenRunsNothingAndOneThatDoesNotCompileIsRefused) {
    constexpr int32_t kRefused = -1;
    EXPECT_EQ(executed("CLOSED", "Calculate owner as 'lost'"), 0);
    EXPECT_EQ(executed("SHOP", "Calculate owner as ("), kRefused);
    EXPECT_EQ(evaluated("owner", "SHOP"), "shop");
}

/// A peer that gives up on an answer that does not come, where a host's client would wait for ever.
class PatientPeer {
public:
    explicit PatientPeer(pid_t runtime) {
        constexpr std::chrono::seconds kAnswerWait{10};
        if (auto connected = LocalSocket::connect(instanceSocketPath(runtime))) {
            connected->setStallLimit(kAnswerWait);
            m_socket = std::move(*connected);
        }
    }

    void send(HostRequest code, std::vector<uint8_t> bytes = {}) const {
        sendFrame(m_socket, {static_cast<uint32_t>(code), std::move(bytes)});
    }
    /// The code of the next answer; nothing when none came in time.
    std::optional<int32_t> answer() const {
        try {
            const std::optional<HostFrame> frame = receiveFrame(m_socket);
            if (frame) return static_cast<int32_t>(frame->code);
        } catch (const std::system_error&) {
        }
        return std::nullopt;
    }
    std::optional<int32_t> ask(HostRequest code, std::vector<uint8_t> bytes = {}) const {
        send(code, std::move(bytes));
        return answer();
    }

private:
    LocalSocket m_socket;
};

constexpr int32_t kLineFailed = -2;
constexpr int32_t kYes = 1;

/// The end of the session gives up a request's line on the way to the quit, and the peer is still answered, as for
/// a line that ended in an error; the runtime then ends as it should.
TEST_F(HostRequestsOfRuntime, ARequestWhoseWorkTheEndOfTheSessionGivesUpIsStillAnswered) {
    const PatientPeer peer(runtime->id());
    peer.send(HostRequest::ExecuteCommand, hostTexts("SHOP", "Do method Startup/Wait"));
    ASSERT_TRUE(test::eventually([&] { return runtime->errors().find("Waiting") != std::string::npos; }))
        << runtime->errors();
    runtime->signal(SIGTERM);
    EXPECT_EQ(peer.answer(), kLineFailed);
}

/// A request to give the work up reaches a line that runs: the line's peer is answered as for a line that ended in
/// an error, the method goes no further, and the runtime serves the next requests. The abandon comes from a second
/// peer, or behind the line on the peer's own connection, whose answers then come in the order asked.
TEST_F(HostRequestsOfRuntime, AnAbandonGivesUpTheLineThatRunsAndTheRuntimeGoesOn) {
    const auto waitingFor = [&](size_t times) {
        return test::eventually([&] {
            size_t seen = 0;
            for (size_t at = runtime->errors().find("Waiting"); at != std::string::npos;
                 at = runtime->errors().find("Waiting", at + 1))
                ++seen;
            return seen >= times;
        });
    };
    const PatientPeer running(runtime->id());
    running.send(HostRequest::ExecuteCommand, hostTexts("SHOP", "Do method Startup/Wait"));
    ASSERT_TRUE(waitingFor(1)) << runtime->errors();
    const PatientPeer other(runtime->id());
    ASSERT_EQ(other.ask(HostRequest::Hello, hostNumber(0)), runtime->id()) << "a hello is answered while work runs";
    ASSERT_EQ(other.ask(HostRequest::AbandonWork), kYes);
    ASSERT_EQ(running.answer(), kLineFailed);
    EXPECT_EQ(evaluated("owner", "SHOP"), "shop") << "the method went no further";

    running.send(HostRequest::ExecuteCommand, hostTexts("SHOP", "Do method Startup/Wait"));
    ASSERT_TRUE(waitingFor(2)) << runtime->errors();
    running.send(HostRequest::AbandonWork);
    ASSERT_EQ(running.answer(), kLineFailed);
    ASSERT_EQ(running.answer(), kYes);
    EXPECT_EQ(executed("SHOP", "Calculate owner as 'served again'"), 0);
    EXPECT_EQ(evaluated("owner", "SHOP"), "served again");
}

/// While one peer's request runs a method that waits, a second peer's requests wait until the first has its answer:
/// the server does not serve them meanwhile, so each peer gets its own answers, in order, and the second reads what
/// the first request's method left.
TEST_F(HostRequestsOfRuntime, ASecondPeersRequestsWaitUntilTheRequestThatRunsHasItsAnswer) {
    std::optional<HostFrame> firstAnswer;
    std::atomic<bool> answered = false;
    std::thread first([&] {
        const auto waiting = HostClient::connect(runtime->id());
        if (waiting)
            firstAnswer = waiting->request(HostRequest::ExecuteCommand, hostTexts("SHOP", "Do method Startup/Wait"));
        answered = true;
    });
    EXPECT_TRUE(test::eventually([&] { return runtime->errors().find("Waiting") != std::string::npos; }))
        << runtime->errors();

    // The second peer sends a hello and two requests at once, without reading an answer in between.
    const std::optional<LocalSocket> second = LocalSocket::connect(instanceSocketPath(runtime->id()));
    if (second) {
        sendFrame(*second, {static_cast<uint32_t>(HostRequest::Hello), hostNumber(0)});
        sendFrame(*second, {static_cast<uint32_t>(HostRequest::EvaluateItem), hostTexts("owner", "SHOP")});
        sendFrame(*second, {static_cast<uint32_t>(HostRequest::ProcessId), {}});
    }
    EXPECT_FALSE(answered) << "the line waits for its file";
    test::writeFile(folder.path() / "go", "");
    first.join();
    ASSERT_TRUE(second);

    ASSERT_TRUE(firstAnswer);
    EXPECT_EQ(firstAnswer->code, 0u) << "the line ran";
    const std::optional<HostFrame> hello = receiveFrame(*second);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->code, static_cast<uint32_t>(runtime->id()));
    const std::optional<HostFrame> evaluated = receiveFrame(*second);
    ASSERT_TRUE(evaluated);
    EXPECT_EQ(std::string(evaluated->bytes.begin(), evaluated->bytes.end()), "after the wait");
    const std::optional<HostFrame> process = receiveFrame(*second);
    ASSERT_TRUE(process);
    EXPECT_EQ(process->code, static_cast<uint32_t>(runtime->id()));
}

}  // namespace
}  // namespace pardo
