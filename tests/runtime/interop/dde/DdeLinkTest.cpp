#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "runtime/interop/dde/DdeData.h"
#include "runtime/interop/dde/DdeHost.h"
#include "runtime/interop/dde/DdeLink.h"
#include "runtime/interop/standin/StandInRuntime.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace pardo::interop::dde {
namespace {

using namespace std::string_literals;

/// Records the method texts that executes queue, and reports a state for the System topic.
class RecordingHost final : public DdeHost {
public:
    bool queueMethodText(Library* /*library*/, std::string_view text) override {
        // Refusing by prefix lets a test see a refusal travel back to the client; refused text is
        // not recorded.
        if (text.starts_with("bad")) return false;
        texts.emplace_back(text);
        return true;
    }
    int applicationState() override { return state; }

    std::vector<std::string> texts;
    // With 0 the System topic does not answer Status; a test sets another state to get an answer.
    int state = 0;
};

constexpr LinkOptions kServingNothing{
    .acceptPokes = false, .acceptRequests = false, .acceptAdvises = false, .acceptExecutes = false};

/// A home of its own, set before any link listens.
struct OwnHome {
    // The folder member exists before this body runs. As a base class this is also built before
    // the fixture's links and destroyed after them, so the variable holds for their whole life.
    OwnHome() { ::setenv("QUELVANE_HOME", home.path().c_str(), 1); }
    ~OwnHome() { ::unsetenv("QUELVANE_HOME"); }
    test::TempDir home;
};

/// Two links of one process: a server for the library "DEMO.LBS" and a client.
class DdeLinks : public testing::Test, protected OwnHome {
protected:
    /// Serves both links until the client has received data, with a generous bound.
    std::optional<ReceivedData> awaitReceived() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Both links are served in turn on one thread, as what one sends is read only when the
        // other is served. On a timeout the loop ends and the caller's assertion reports it,
        // instead of the test hanging.
        while (!client->hasReceived() && std::chrono::steady_clock::now() < giveUp) {
            server->serveWaiting();
            client->serveWaiting();
        }
        return client->takeReceived();
    }

    StandInRuntime runtime;
    RecordingHost host;
    // Declared ahead of the links, so the host is in place when they are built and outlives them,
    // members being destroyed in reverse order.
    Service<DdeHost>::Scope hostScope{host};
    std::unique_ptr<DdeLink> server = std::make_unique<DdeLink>(nullptr, "/apps/demo.lbs");
    std::unique_ptr<DdeLink> client = std::make_unique<DdeLink>(nullptr, "/apps/client.lbs");
};

TEST_F(DdeLinks, ANewLinkServesTheTopicOfItsFileAndSystem) {
    EXPECT_TRUE(server->isServing());
    EXPECT_TRUE(client->isServing());
    client->setOptions(kServingNothing);  // so that "System" can only be the server's
    EXPECT_EQ(server->topic(), "DEMO");
    EXPECT_FALSE(client->connect("", "ELSEWHERE"));
    EXPECT_FALSE(client->hasConversation());
    // Names match whatever their case, and an empty service name, as used elsewhere here, stands
    // for any service.
    EXPECT_TRUE(client->connect("quelvane", "demo"));
    // Each channel has its own conversation, so the one with DEMO stays open on channel 1.
    ASSERT_TRUE(client->setChannel(2));
    ASSERT_TRUE(client->connect("", "System"));
    EXPECT_EQ(client->requestData("SysItems", format::kText), "SysItems\tTopics\tFormats\tStatus\0"s);
    EXPECT_EQ(client->requestData("Topics", format::kText), "DEMO\0"s);
    // Four tabs separate five format names; value_or turns a missing answer into a count of 0
    // rather than an exception.
    EXPECT_EQ(std::ranges::count(client->requestData("Formats", format::kText).value_or(""), '\t'), 4);
    EXPECT_FALSE(client->requestData("Status", format::kText));
    host.state = 2;
    EXPECT_TRUE(client->requestData("Status", format::kText));
    EXPECT_FALSE(client->requestData("Nothing", format::kText));
}

TEST_F(DdeLinks, ChannelsOutsideOneToEightAreRefused) {
    EXPECT_FALSE(client->setChannel(0));
    EXPECT_FALSE(client->setChannel(9));
    // A refused number leaves the current channel as it was.
    EXPECT_EQ(client->channel(), 1);
}

TEST_F(DdeLinks, ARequestStoresTheServersValue) {
    runtime.value("total") = Value::ofInt(1234);
    const ItemRef mine = runtime.variable("mine", {DataType::Integer, 0, 0});
    EXPECT_FALSE(client->request(mine, "total"));  // no conversation yet
    ASSERT_TRUE(client->connect("", "DEMO"));
    // The item is found in spite of its case, and the text received is stored as the integer that
    // the target's type asks for.
    ASSERT_TRUE(client->request(mine, "TOTAL"));
    EXPECT_EQ(runtime.value("mine").getInt(), 1234);
    EXPECT_FALSE(client->request(mine, "unknown"));
    // One character above the limit is enough to be refused.
    EXPECT_FALSE(client->requestData(std::string(DdeLink::kLongestItemName + 1, 'x'), format::kText));
}

TEST_F(DdeLinks, APokeWaitsAsReceivedDataUntilItIsTaken) {
    runtime.value("target") = Value::ofText("before");
    runtime.value("sent") = Value::ofText("after\rthat");
    ASSERT_TRUE(client->connect("", "DEMO"));
    ASSERT_TRUE(client->poke(runtime.variable("sent"), "target"));
    // The poke has succeeded, yet the link has only kept the data; storing them is left to whoever
    // takes them.
    EXPECT_EQ(runtime.value("target").toText().view(), "before");
    std::optional<ReceivedData> received = server->takeReceived();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->kind, ReceivedData::Kind::Poke);
    // The text went through the DDE text format, which added the line feed after the return.
    EXPECT_EQ(received->value.toText().view(), "after\r\nthat");
    EXPECT_EQ(received->ddeItem, "target");
    // An id can be claimed once, so the same data cannot be handled twice.
    EXPECT_TRUE(DdeLink::claimReceivedId(received->id));
    EXPECT_FALSE(DdeLink::claimReceivedId(received->id));
    EXPECT_FALSE(client->pokeData("target", format::kDib, "x"));
}

TEST_F(DdeLinks, AnExecuteQueuesItsMethodText) {
    ASSERT_TRUE(client->connect("", "DEMO"));
    EXPECT_TRUE(client->execute("Calculate x as 1"));
    EXPECT_FALSE(client->execute("bad text"));
    // The refused text is absent, so one entry remains of the two executes.
    EXPECT_EQ(host.texts, std::vector<std::string>{"Calculate x as 1"});
}

TEST_F(DdeLinks, AnAdviseLoopSendsEachNewValueUntilItStops) {
    runtime.value("level") = Value::ofInt(1);
    const ItemRef watched = runtime.variable("watched", {DataType::Integer, 0, 0});
    ASSERT_TRUE(client->connect("", "DEMO"));
    ASSERT_TRUE(client->adviseStart(watched, "level"));
    runtime.value("level") = Value::ofInt(2);
    // Setting the value directly sends nothing to the client by itself in this test; this call
    // makes the server send the items under advise.
    server->adviseAllItems();
    std::optional<ReceivedData> received = awaitReceived();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->kind, ReceivedData::Kind::AdviseData);
    EXPECT_EQ(received->value.getInt(), 2);
    // The new value is in the received data alone; the watched variable keeps its initial 0.
    EXPECT_EQ(runtime.value("watched").getInt(), 0);

    client->adviseStop(watched, false);
    server->adviseAllItems();
    // Each side is served once more, so that data sent in spite of the stop would show up below.
    server->serveWaiting();
    client->serveWaiting();
    EXPECT_FALSE(client->hasReceived());
}

TEST_F(DdeLinks, TheAcceptOptionsRefuseWhatTheyTurnOff) {
    runtime.value("total") = Value::ofInt(7);
    ASSERT_TRUE(client->connect("", "DEMO"));
    // Starting from the current options keeps pokes and advises on while two kinds are turned off.
    LinkOptions options = server->options();
    options.acceptRequests = false;
    options.acceptExecutes = false;
    server->setOptions(options);
    EXPECT_FALSE(client->requestData("total", format::kText));
    EXPECT_FALSE(client->execute("Calculate x as 1"));
    // The conversation survives the change of options, and a kind still accepted works on it.
    EXPECT_TRUE(client->pokeData("total", format::kText, "8"s));
}

TEST_F(DdeLinks, WithEveryAcceptOptionOffTheServiceIsGone) {
    ASSERT_TRUE(client->connect("", "DEMO"));
    server->setOptions(
        {.acceptPokes = false, .acceptRequests = false, .acceptAdvises = false, .acceptExecutes = false});
    EXPECT_FALSE(server->isServing());
    EXPECT_FALSE(client->execute("Calculate x as 1"));
    // Turning everything off also ends conversations already open, and serving again does not
    // revive them: the client has to connect anew.
    EXPECT_FALSE(client->hasConversation());
    EXPECT_FALSE(client->connect("", "DEMO"));
    server->setOptions({});
    EXPECT_TRUE(server->isServing());
    EXPECT_TRUE(client->connect("", "DEMO"));
}

TEST_F(DdeLinks, DisconnectClosesTheCurrentChannelOrAll) {
    ASSERT_TRUE(client->connect("", "DEMO"));
    ASSERT_TRUE(client->setChannel(3));
    ASSERT_TRUE(client->connect("", "DEMO"));
    // With false only channel 3 is closed, so channel 1 still has its conversation; true closes
    // those of all channels.
    client->disconnect(false);
    EXPECT_FALSE(client->hasConversation());
    ASSERT_TRUE(client->setChannel(1));
    EXPECT_TRUE(client->hasConversation());
    client->disconnect(true);
    EXPECT_FALSE(client->hasConversation());
}

TEST_F(DdeLinks, TheServerForgetsAClientThatGoes) {
    runtime.value("level") = Value::ofInt(1);
    ASSERT_TRUE(client->connect("", "DEMO"));
    ASSERT_TRUE(client->adviseStart(runtime.variable("level"), "level"));
    client.reset();
    server->serveWaiting();
    EXPECT_EQ(server->descriptors().size(), 1U);  // the listener alone
    // The advise loop on "level" belonged to the client that has gone, so this must cope with
    // having nobody to send to.
    server->adviseAllItems();
}

TEST_F(DdeLinks, AFrameThatIsNoMessageEndsTheConversation) {
    const auto sockets = serviceSockets("");
    ASSERT_EQ(sockets.size(), 2U);
    for (const auto& path : sockets) {
        std::optional<LocalSocket> peer = LocalSocket::connect(path);
        ASSERT_TRUE(peer);
        // The frame itself is well formed, but its two bytes are too few for a message.
        sendFrame(*peer, {.code = 1, .bytes = {1, 2}});
    }
    server->serveWaiting();
    client->serveWaiting();
    EXPECT_EQ(server->descriptors().size(), 1U);
    EXPECT_EQ(client->descriptors().size(), 1U);
}

/// Lets others through the folders to the socket, so that only the link's own check of its peer stands in their way.
void openToOthers(const std::filesystem::path& home, const std::filesystem::path& socket) {
    using std::filesystem::perms;
    // Execute permission on a folder lets others pass through it without listing it; add keeps the
    // bits already set.
    for (const auto& folder : {home, socket.parent_path()})
        std::filesystem::permissions(folder, perms::others_exec, std::filesystem::perm_options::add);
    std::filesystem::permissions(socket, perms::others_all, std::filesystem::perm_options::add);
}

/// What a peer of another user sees: exits 0 when the link closed on it without an answer.
[[noreturn]] void connectAsAnotherUser(const std::filesystem::path& socket) {
    constexpr uid_t kNobody = 65534;
    // The group goes first, because a process that has given up the superuser may no longer change
    // it. Exit codes tell the parent what happened: 2 for no change of user, 3 for no connection,
    // 1 for an answer received. _exit skips the exit handlers and destructors that the fork copied
    // from the test process.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    const std::optional<LocalSocket> peer = LocalSocket::connect(socket);
    if (!peer) ::_exit(3);
    try {
        sendMessage(*peer, {.transaction = Transaction::Connect, .item = "DEMO"});
        ::_exit(receiveFrame(*peer) ? 1 : 0);
    } catch (const std::system_error&) {
        ::_exit(0);  // closed on before it could say more
    }
}

TEST_F(DdeLinks, APeerOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can be another user";
    // With the client not serving, the one socket left is the server's.
    client->setOptions(kServingNothing);
    const std::vector<std::filesystem::path> sockets = serviceSockets("");
    ASSERT_EQ(sockets.size(), 1U);
    openToOthers(home.path(), sockets.front());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) connectAsAnotherUser(sockets.front());
    int status = 0;
    EXPECT_TRUE(test::eventually([&] {
        server->serveWaiting();
        // The child waits for the server, so the server has to be served while the child runs.
        // WNOHANG makes waitpid return 0 until the child ends, which keeps the loop turning.
        return ::waitpid(child, &status, WNOHANG) == child;
    }));
    // Tells a normal exit from death by a signal, for which the exit status below would mean
    // nothing.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace pardo::interop::dde
