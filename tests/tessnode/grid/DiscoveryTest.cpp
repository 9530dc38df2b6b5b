// Nodes on different loopback addresses share a port, and reach each other by the shipped broadcast address.

#include <array>
#include <csignal>

#include "platform/Socket.h"
#include "tessnode/grid/api/CGridAPI.h"
#include "tessnode/grid/discovery/NodeTable.h"
#include "tests/support/Tables.h"
#include "tests/tessnode/grid/GridTesting.h"

namespace {

using platform::Socket;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Pair;

// Positions in the rows of nms_engine_info_get, counted from 0.
constexpr size_t kIpColumn = 3;
constexpr size_t kOnlineColumn = 8;
constexpr size_t kStatusColumn = 16;

// Gives each test a free port of its own, so nodes from different tests do not hear each other.
// The server inside this process outlives a test object, hence TearDown stops it even when a test
// was left early by a failed ASSERT.
class Discovery : public testing::Test {
protected:
    void SetUp() override { CGridAPI::nms_set_default_port(m_port); }
    void TearDown() override { CGridAPI::nms_kill_inprocess_server(); }

    Socket socketAt(const char* host) const {
        Socket socket(Socket::Kind::Datagram);
        // Has to precede bind. Several sockets share the port in these tests, told apart by their
        // address.
        socket.allowAddressReuse();
        socket.bind({platform::resolveHost(host)->address, m_port});
        return socket;
    }

    static std::string receive(Socket& socket) {
        const Socket* sockets[] = {&socket};
        // Waits for a limited time and then answers with a text, so a datagram that never comes
        // shows up as a readable mismatch and not as a hanging test.
        if (!platform::SocketWaiter().waitForInput(sockets, test::kPatience)) return "nothing came";
        std::array<char, 8192> bytes{};
        // Built from pointer and size, so the text has the length of the datagram and does not
        // depend on a terminating zero. Each call consumes one datagram.
        return {bytes.data(), socket.receiveFrom(bytes).size};
    }

    // Starts a node as a separate process with its own home directory, whose settings file fixes
    // the address it listens on. It returns once the node answers a ping, so callers can rely on
    // it being reachable. If the ping never succeeds the test is marked as failed, but the process
    // is still returned.
    std::unique_ptr<test::Subprocess> startNodeAt(const char* host) {
        const auto home = m_homes / host;
        test::writeFile(home / "etc/TessNode.ini", fmt::format("[Network]\nListenAddress={}\n", host));
        test::Command command = test::tessNode({"-p", std::to_string(m_port)});
        command.environment["QUELVANE_HOME"] = home;
        auto node = std::make_unique<test::Subprocess>(command);
        EXPECT_TRUE(test::eventually([&] { return CGridAPI::nms_ping(host, m_port); }));
        return node;
    }

    /// "Online Status" by address.
    std::map<std::string, std::string> states() {
        CKesMemTable table;
        EXPECT_TRUE(m_api.nms_engine_info_get(table, 0)) << m_api.getLastErrorText();
        std::map<std::string, std::string> result;
        // Yields entries such as "1 online" or "0 crashed": the online flag, a space and the
        // status.
        for (const auto& row : test::rowsOf(table))
            result[row.at(kIpColumn)] = row.at(kOnlineColumn) + " " + row.at(kStatusColumn);
        return result;
    }

    /// A busy machine may answer too late for one list.
    void expectStates(const std::map<std::string, std::string>& expected) {
        // Compares the whole map, so an unexpected additional node fails as well. The printed
        // states are fetched anew after the failure and may be later than the last ones compared.
        EXPECT_TRUE(test::eventually([&] { return states() == expected; })) << testing::PrintToString(states());
    }

    CGridAPI m_api;
    // Chosen when the fixture is constructed, which is before SetUp passes it on as the default
    // port.
    const uint16_t m_port = test::freePort();
    test::TempDir m_homes;
};

TEST_F(Discovery, NodesFindEachOtherAndTellHowTheyEnded) {
    const test::Node shipped(m_port);
    const auto interrupted = startNodeAt("127.0.0.2");
    const auto stopped = startNodeAt("127.0.0.3");
    const auto crashed = startNodeAt("127.0.0.4");
    const std::string online = "1 online";
    expectStates({{"127.0.0.1", online}, {"127.0.0.2", online}, {"127.0.0.3", online}, {"127.0.0.4", online}});

    test::Command list = test::tessNode({"--nodelist", "-p", std::to_string(m_port)});
    list.environment["QUELVANE_HOME"] = m_homes / "127.0.0.2";
    const auto namesBoth = HasSubstr(fmt::format("\t{}\n127.0.0.2\t", shipped.id()));
    EXPECT_TRUE(test::eventually([&] { return testing::Value(test::run(list).output, namesBoth); }));

    // Three different endings: an interrupt with its own exit code, a stop by request that exits
    // with 0, and a fatal signal. Waiting for each process makes sure that it is really gone
    // before the states are compared.
    interrupted->signal(SIGINT);
    EXPECT_EQ(interrupted->wait().exitCode, 231);
    CGridAPI::nms_kill_xmlrpc_server("127.0.0.3", m_port);
    EXPECT_EQ(stopped->wait().exitCode, 0);
    crashed->signal(SIGFPE);
    crashed->wait();
    expectStates({{"127.0.0.1", online},
                  {"127.0.0.2", "0 interrupted"},
                  {"127.0.0.3", "0 offline"},
                  {"127.0.0.4", "0 crashed"}});
}

TEST_F(Discovery, SpeaksTheStatedDatagrams) {
    // Both sockets are bound before the server starts, otherwise its first datagrams would be
    // lost. One hears what is sent to the broadcast address, the other what is sent to 127.0.0.9.
    Socket broadcasts = socketAt("127.255.255.255");
    Socket peer = socketAt("127.0.0.9");
    ASSERT_EQ(m_api.nms_start_xmlrpc_server(false, m_port, false, 0), 1);

    const std::string time = "CurrentTime=[0-9]{14}\t";
    const std::string machine = "MachineID=[0-9a-f]{32}\tNodeDomain=Global\tMachineName=[^\t]*\t";
    // Builds the pattern for a complete broadcast. MatchesRegex has to match the whole text, so a
    // missing, additional or reordered field fails. The PID is that of the test, since the server
    // runs in this process.
    const auto broadcast = [&](const std::string& command, const std::string& extra) {
        return MatchesRegex(fmt::format("ZEZUDOD\t1.0\tNodeCommand={}\t{}{}UserName=[^\t]*\tPID={}\t{}", command, time,
                                        machine, ::getpid(), extra));
    };
    const std::string atStart = "LastMessageTime=\tNodeDescription=\t";
    EXPECT_THAT(receive(broadcasts), broadcast("ASK_STATE", atStart));
    // These two may arrive in either order. Each receive takes one datagram, so the array holds
    // both.
    EXPECT_THAT((std::array{receive(broadcasts), receive(broadcasts)}),
                testing::UnorderedElementsAre(
                    broadcast("ATTACH_GRID", atStart),
                    broadcast("REPLY_STATE", "OSType=Linux\tOSName=[^\t]+\tArch=[^\t]+\tVersion=[0-9.]+\t")));

    // The first three must be ignored: a foreign first word, another version, and a command in
    // lower case. The fourth is valid in spite of its lower-case key, its empty field and its
    // repeated MachineName.
    for (const char* datagram : {
             "OTHER\t1.0\tNodeCommand=REPLY_STATE\t",
             "ZEZUDOD\t2.0\tNodeCommand=REPLY_STATE\t",
             "ZEZUDOD\t1.0\tNodeCommand=reply_state\tStatus=online\t",
             "ZEZUDOD\t1.0\tnodecommand=ATTACH_GRID\t\tMachineName=first\tMachineName=a=b\t",
         })
        peer.sendTo(datagram, {platform::SocketAddress::kLoopbackHost, m_port});
    // An answer to one of the first three datagrams would have arrived before this one.
    EXPECT_THAT(receive(peer), MatchesRegex("ZEZUDOD\t1.0\tNodeCommand=ATTACH_ACK\t" + machine + time));
    // The peer has attached but never validly stated its condition: the flag is 0 and the status
    // is empty. Had the lower-case reply_state been accepted, "online" would stand here.
    EXPECT_THAT(states(), testing::Contains(Pair("127.0.0.9", "0 ")));
    EXPECT_THAT(receive(broadcasts), broadcast("ASK_STATE", ""));
    EXPECT_THAT(receive(broadcasts), HasSubstr("REPLY_STATE"));

    CKesMemTable nodes;
    ASSERT_TRUE(m_api.nms_engine_getlist(nodes, 0));
    // Of the two MachineName fields the later one counts, and it is split at its first equals
    // sign, which leaves "a=b" as the value.
    EXPECT_THAT(test::rowsOf(nodes).at(1), ElementsAre("127.0.0.9", std::to_string(m_port), "a=b", "", "", "", ""));
    EXPECT_EQ(nodes.getColLogName(2), "MachineName");

    CGridAPI::nms_kill_inprocess_server();
    EXPECT_THAT(receive(broadcasts), broadcast("DETACH_GRID", ""));
}

TEST_F(Discovery, AListFailsWhileTheNodeCannotStart) {
    // Binds without allowing address reuse, which keeps the node from getting the same address and
    // port.
    Socket squatter(Socket::Kind::Datagram);
    squatter.bind({platform::SocketAddress::kLoopbackHost, m_port});
    CKesMemTable nodes;
    EXPECT_FALSE(m_api.nms_engine_getlist(nodes, 0));
    EXPECT_THAT(m_api.getLastErrorText().toUtf8(), HasSubstr("Cannot look for nodes"));
    EXPECT_TRUE(m_api.jms_cancel_jobs());

    squatter.close();
    // Nothing starts a server explicitly here. Asking for the list does so, and the same m_api
    // recovers from its earlier failure once the port is free.
    expectStates({{"127.0.0.1", "1 online"}});
}

TEST_F(Discovery, ForgetsTheNodesOfOnePortWhenStartedOnAnother) {
    Socket peer = socketAt("127.0.0.9");
    ASSERT_EQ(m_api.nms_start_xmlrpc_server(false, m_port, false, 0), 1);
    peer.sendTo("ZEZUDOD\t1.0\tNodeCommand=ATTACH_GRID\tMachineName=peer\t",
                {platform::SocketAddress::kLoopbackHost, m_port});
    // The acknowledgement shows that the server has dealt with the datagram, so the list can be
    // read without polling.
    EXPECT_THAT(receive(peer), HasSubstr("ATTACH_ACK"));
    EXPECT_THAT(states(), testing::Contains(testing::Key("127.0.0.9")));

    CGridAPI::nms_kill_inprocess_server();
    const uint16_t otherPort = test::freePort();
    // Set after the old server has stopped and before the new one starts, so that the query below
    // goes to the new port.
    CGridAPI::nms_set_default_port(otherPort);
    ASSERT_EQ(m_api.nms_start_xmlrpc_server(false, otherPort, false, 0), 1);
    // The peer was never heard on this port. Finding it would mean that the list had survived the
    // restart.
    EXPECT_THAT(states(), testing::Not(testing::Contains(testing::Key("127.0.0.9"))));
}

TEST_F(Discovery, StopsAlsoWhenItCannotTellTheOthers) {
    ASSERT_EQ(m_api.nms_start_xmlrpc_server(false, m_port, false, 0), 1);
    const auto settings = test::home() / "etc/Default.ini";
    // Written after the start, so the node comes up normally and meets the unusable broadcast
    // address when it wants to announce its end. The file lies in the home shared by the tests and
    // is removed so that later ones do not read it.
    test::writeFile(settings, "[Network]\nBroadcastAddress=::\n");
    CGridAPI::nms_kill_inprocess_server();
    std::filesystem::remove(settings);
    // Binding without address reuse succeeds only if the stopped server has really given up its
    // socket.
    EXPECT_NO_THROW(Socket(Socket::Kind::Datagram).bind({platform::SocketAddress::kLoopbackHost, m_port}));
}

TEST(NodeTable, ListsInByteOrderAndForgetsTheLongestSilent) {
    grid::NodeTable table;
    const auto hearFrom = [&](size_t number) {
        table.registerNode({{"NodeID", std::to_string(number)}, {"NodeIP", std::to_string(number)}});
    };
    for (size_t number = 0; number < grid::NodeTable::kMaxNodes; ++number) hearFrom(number);
    // Hearing from 0 again makes 1 the longest silent node. The table is full, so adding 99999
    // pushes out 1.
    hearFrom(0);
    hearFrom(99999);

    CKesMemTable list = table.nodeList();
    EXPECT_EQ(list.getRowCount(), grid::NodeTable::kMaxNodes);
    EXPECT_EQ(list.getStringValue(0, 0), "0");
    // Column 0, row 1. In byte order "1" would come before "10", so finding "10" here shows that 1
    // was the one dropped, and that "2" sorts after "10".
    EXPECT_EQ(list.getStringValue(0, 1), "10");
    EXPECT_EQ(list.getStringValue(0, list.getRowCount() - 1), "99999");
}

}  // namespace
