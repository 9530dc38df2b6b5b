// A library served over DDE by a running pardorun, and this process as its client: a list requested, a poke that
// lands as a DDE event, method text executed, an advise loop kept through the change, and the service gone once
// every accept option is off. A second pardorun reaches the same server through the link commands of its methods.
#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "runtime/interop/dde/DdeData.h"
#include "runtime/interop/dde/DdeLink.h"
#include "runtime/interop/dde/DdeWire.h"
#include "runtime/interop/standin/StandInRuntime.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace pardo::interop::dde {
namespace {

using namespace std::string_literals;

constexpr std::string_view kServedText = R"(library variables
    Library variable total (Long integer) = 1234
    Library variable note (Character 100) = "before"
    Library variable names (List)
    Library variable label (Character 20) = ""
class 5 Startup
    method 0 0
        Set current list names
        Define list {label}
        Calculate label as 'alpha'
        Add line to list
        Calculate label as 'beta'
        Add line to list
        OK message {Serving}
)";

/// A library whose notification method tells what it hears of the data poked into it on its channel 3; its start-up
/// opens a window, with a control method that tells what it hears, or none.
std::string notifiedText(bool withWindow) {
    return std::string(R"(library variables
    Library variable note (Character 100) = "before"
class 2 Form
    item 0 10 10 20 100 data note
class 5 Startup
    method 0 0
        Set link channel {3}
        Set notification method (Every library) Startup/1
)") + (withWindow ? "        Open window {Form}\n        Set control method {Startup/2}\n" : "") +
           R"(        OK message {Serving}
    method 1 0
        OK message {Heard [#LSEL]/[#EF] for [#EVENT] on [#ER]: [note]}
    method 2 0
        OK message {The window heard [#LSEL]/[#EF] for [#EVENT] on [#ER]}
)";
}

/// A library whose main file holds two records, 5 and 9.
constexpr std::string_view kRecordsText = R"(class 1 Items
    field code (Long integer) indexed
class 5 Startup
    method 0 0
        Create data file {items.df1}
        Set main file {Items}
        Prepare for insert
        Calculate code as 5
        Update files
        Prepare for insert
        Calculate code as 9
        Update files
        Clear main file
        OK message {Stored}
)";

constexpr std::string_view kAskingText = R"(library variables
    Library variable got (Long integer) = 0
    Library variable sent (Character 100) = "from the methods"
class 5 Startup
    method 0 0
        Set link channel {4}
        Open link {QUELVANE|SERVED}
        If flag false
            OK message {Not connected}
            Quit method
        End if
        Request link field got {total}
        OK message {Requested [got]}
        Poke link field sent {note}
        If flag true
            OK message {Poked}
        End if
        Execute link text {OK message {Told by a client}}
        Close link
        Request link field got {total}
        If flag false
            OK message {Closed}
        End if
)";

class DdeProgram : public testing::Test {
protected:
    DdeProgram() { ::setenv("QUELVANE_HOME", (folder / "home").c_str(), 1); }
    ~DdeProgram() override { ::unsetenv("QUELVANE_HOME"); }

    std::filesystem::path built(const std::string& name, std::string_view text) {
        return test::builtLibrary(folder.path(), name, text);
    }

    std::unique_ptr<test::Subprocess> start(const std::filesystem::path& library) {
        return std::make_unique<test::Subprocess>(test::pardorunCommand(folder.path(), library));
    }

    static bool showed(test::Subprocess& runtime, const std::string& message) {
        return test::eventually([&] { return runtime.errors().find(message) != std::string::npos; });
    }

    static void endCleanly(test::Subprocess& runtime) {
        runtime.signal(SIGTERM);
        EXPECT_EQ(runtime.wait().exitCode, 0);
    }

    /// Asks until the answer is the one expected, since what was sent is stored in its own turn.
    bool answers(std::string_view item, const std::string& expected) {
        return test::eventually([&] {
            client->serveWaiting();
            return client->requestData(item, format::kText) == expected;
        });
    }

    test::TempDir folder;
    StandInRuntime runtime;
    /// Only a client: it serves nothing of its own.
    std::unique_ptr<DdeLink> client = [] {
        auto link = std::make_unique<DdeLink>(nullptr, "client");
        link->setOptions(
            {.acceptPokes = false, .acceptRequests = false, .acceptAdvises = false, .acceptExecutes = false});
        return link;
    }();
};

TEST_F(DdeProgram, AServedLibraryAnswersRequestsPokesExecutesAndAdvises) {
    const auto server = start(built("served", kServedText));
    ASSERT_TRUE(showed(*server, "Serving")) << server->errors();

    ASSERT_TRUE(client->connect("quelvane", "served"));
    EXPECT_EQ(client->requestData("names", format::kText), "alpha\r\nbeta\0"s);
    EXPECT_EQ(client->requestData("total", format::kText), "1234\0"s);

    const ItemRef watched = runtime.variable("watched", {DataType::Character, 0, 100});
    ASSERT_TRUE(client->adviseStart(watched, "note"));
    runtime.value("sent") = Value::ofText("after");
    ASSERT_TRUE(client->poke(runtime.variable("sent"), "note"));
    EXPECT_TRUE(answers("note", "after\0"s));
    ASSERT_TRUE(test::eventually([&] {
        client->serveWaiting();
        return client->hasReceived();
    }));
    const std::optional<ReceivedData> advised = client->takeReceived();
    EXPECT_EQ(advised->kind, ReceivedData::Kind::AdviseData);
    EXPECT_EQ(advised->value.toText().view(), "after");

    EXPECT_TRUE(client->execute("OK message {Executed [total]}"));
    EXPECT_TRUE(showed(*server, "Executed 1234")) << server->errors();
    EXPECT_FALSE(client->execute("No such command"));

    // The method turns every accept option off, and the service goes with them.
    EXPECT_TRUE(client->execute("Set link server options"));
    EXPECT_TRUE(test::eventually([&] {
        client->serveWaiting();
        return !client->hasConversation() && serviceSockets("").empty();
    }));
    EXPECT_FALSE(client->connect("", "served"));
    endCleanly(*server);
}

TEST_F(DdeProgram, TheLinkCommandsOfAMethodTalkToAnotherRuntime) {
    const auto server = start(built("served", kServedText));
    ASSERT_TRUE(showed(*server, "Serving")) << server->errors();
    const auto asking = start(built("asking", kAskingText));
    EXPECT_TRUE(showed(*asking, "Closed")) << asking->errors();
    const std::string said = asking->errors();
    EXPECT_NE(said.find("Requested 1234"), std::string::npos) << said;
    EXPECT_NE(said.find("Poked"), std::string::npos) << said;
    EXPECT_TRUE(showed(*server, "Told by a client")) << server->errors();

    ASSERT_TRUE(client->connect("", "SERVED"));
    EXPECT_TRUE(answers("note", "from the methods\0"s));
    endCleanly(*asking);
    endCleanly(*server);
}

// The value is stored before the method runs, and the event's text is the DDE item's name. With no window instance
// in front the application tells the libraries, the item number being the channel of the link that received the
// data. A window instance in front routes the event itself: its control method hears it first, then the libraries,
// and the item number is that of its current field. Without a window of the library's the start-up screen is in front
// as the start-up method ends, which holds the methods: the data waits until the screen has gone.
TEST_F(DdeProgram, ThePokedDataReachTheNotificationMethodsAsTheirEventsParameters) {
    struct Case {
        bool withWindow;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {false, {"Heard 8/1 for note on 3: after"}},
        {true, {"The window heard 8/1 for note on 1", "Heard 8/1 for note on 1: after"}},
    };
    for (const Case& c : cases) {
        const auto server = start(built("notified", notifiedText(c.withWindow)));
        ASSERT_TRUE(showed(*server, "Serving")) << server->errors();
        ASSERT_TRUE(client->connect("", "notified"));
        runtime.value("sent") = Value::ofText("after");
        ASSERT_TRUE(client->poke(runtime.variable("sent"), "note"));
        ASSERT_TRUE(showed(*server, c.heard.back())) << server->errors();
        const std::string said = server->errors();
        size_t from = said.find("Serving");
        for (const std::string& line : c.heard) {
            from = said.find(line, from);
            ASSERT_NE(from, std::string::npos) << line << " in order in " << said;
        }
        EXPECT_EQ(said.find(c.heard.back(), from + 1), std::string::npos) << "heard once: " << said;
        client->disconnect(true);
        endCleanly(*server);
    }
}

/// A peer that leaves without reading its answers resets its conversation; the server ends only that one.
TEST_F(DdeProgram, APeerThatLeavesWithoutReadingItsAnswersLeavesTheServerServing) {
    const auto server = start(built("served", kServedText));
    ASSERT_TRUE(showed(*server, "Serving")) << server->errors();
    const std::vector<std::filesystem::path> sockets = serviceSockets("quelvane");
    ASSERT_EQ(sockets.size(), 1u);
    constexpr int kPeers = 3;
    for (int peer = 0; peer < kPeers; ++peer) {
        const std::optional<LocalSocket> rude = LocalSocket::connect(sockets.front());
        ASSERT_TRUE(rude) << server->errors();
        sendMessage(*rude, {.transaction = Transaction::Connect, .item = "served"});
        sendMessage(*rude, {.transaction = Transaction::Request, .format = format::kText, .item = "total"});
        // Its answers arrive, unread, before it goes.
        ASSERT_TRUE(test::eventually([&] {
            int waiting = 0;
            return ::ioctl(rude->descriptor(), FIONREAD, &waiting) == 0 && waiting > 0;
        }));
    }
    ASSERT_TRUE(client->connect("quelvane", "served")) << server->errors();
    EXPECT_EQ(client->requestData("total", format::kText), "1234\0"s);
    endCleanly(*server);
}

TEST_F(DdeProgram, ARecordCommandThatFindsARecordAdvisesTheClients) {
    const auto server = start(built("records", kRecordsText));
    ASSERT_TRUE(showed(*server, "Stored")) << server->errors();
    ASSERT_TRUE(client->connect("", "records"));
    const ItemRef code = runtime.variable("code", {DataType::Integer, 0, 0});
    ASSERT_TRUE(client->adviseStart(code, "code"));
    ASSERT_TRUE(client->execute("Find last on code"));
    ASSERT_TRUE(test::eventually([&] {
        client->serveWaiting();
        return client->hasReceived();
    })) << server->errors();
    EXPECT_EQ(client->takeReceived()->value.getInt(), 9);
    endCleanly(*server);
}

}  // namespace
}  // namespace pardo::interop::dde
