#include <gmock/gmock.h>

#include <array>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "kesbase/transport/socket/CKesSocketServer.h"
#include "kesbase/transport/socket/CKesUrlParser.h"
#include "tests/support/Subprocess.h"

namespace {

using testing::HasSubstr;

KesString addressOf(const KesSocket& listener, const char* host = "127.0.0.1") {
    return kes::format("{}:{}", host, listener.getSockAddress().port);
}

std::string readFrom(KesSocket& socket, size_t count) {
    CKesBuffer bytes("stale", 5);
    EXPECT_TRUE(socket.read(bytes, count));
    return std::string(bytes.view());
}

ptrdiff_t countEntries(const char* folder) {
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

/// A UDP server on loopback that notes "sender:datagram" for each request.
class DatagramServer : public CKesSocketServer {
public:
    explicit DatagramServer(const char* host) {
        setListenAddress(host, "127.255.255.255");
        processCallback([this](S_THREAD_PARAM request) {
            const std::string text = readFrom(*request.pSocket, 1);
            if (text == "throw") throw std::runtime_error("a faulty handler");
            const std::lock_guard lock(m_mutex);
            m_received.push_back(request.pSocket->getHost().toUtf8() + ":" + text);
            m_arrived.notify_one();
        });
    }
    ~DatagramServer() override {
        stop();
        awaitHandlers();
    }

    std::string next() {
        std::unique_lock lock(m_mutex);
        if (!m_arrived.wait_for(lock, test::kPatience, [this] { return !m_received.empty(); })) return "nothing";
        std::string text = std::move(m_received.front());
        m_received.pop_front();
        return text;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::string> m_received;
};

TEST(UrlParser, CutsAUrlIntoItsParts) {
    const std::pair<const char*, std::array<const char*, 6>> cases[] = {
        {"ftp://me:pw:x@host:21/a/b", {"ftp", "me", "pw", "host", "21", "/a/b"}},
        {"localhost", {"", "", "", "localhost", "80", ""}},
        {"host:http:90", {"", "", "", "host", "http", ""}},
        {":8080", {"", "", "", "8080", "80", ""}},
        {"scheme://host/p@q", {"scheme", "host/p", "", "q", "80", ""}},
        {"scheme://", {"scheme", "", "", "", "80", ""}},
    };
    CKesUrlParser parser;
    for (const auto& [url, parts] : cases) {
        parser.setUrl(url);
        EXPECT_THAT((std::array{parser.getProtocol(), parser.getUser(), parser.getPassword(), parser.getHost(),
                                parser.getService(), parser.getPath()}),
                    testing::ElementsAreArray(parts))
            << url;
    }
    EXPECT_TRUE(parser.getHost().isNull());
}

TEST(Socket, CarriesAStreamWholeAndInTokens) {
    KesSocket listener;
    KesSocket client;
    KesSocket peer;
    ASSERT_TRUE(listener.listenOn("127.0.0.1:0", false));
    ASSERT_TRUE(client.open(addressOf(listener, "localhost"), false));
    ASSERT_TRUE(listener.wait(peer));
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(peer.getHost(), "127.0.0.1");

    KesString token;
    ASSERT_TRUE(client.write(KesString("a\r\nb\r\nc")));
    for (const char* expected : {"a", "b"}) {
        EXPECT_TRUE(peer.readtoken(token, "\r\n"));
        EXPECT_EQ(token, expected);
    }

    const std::string large(8000000, 'x');
    const std::jthread sender([&] {
        EXPECT_TRUE(client.write(KesString(large)));
        client.close();
    });
    KesSocket copy(peer);
    peer.close();
    EXPECT_EQ(readFrom(copy, 2), "cx");
    EXPECT_EQ(readFrom(copy, 2 * large.size()).size(), large.size() - 1);
    EXPECT_FALSE(copy.write(KesString(large)));
    EXPECT_THAT(copy.getLastErrorText().toUtf8(), HasSubstr("Cannot write to socket."));
}

TEST(Socket, ExplainsWhyItCannotOpen) {
    const std::pair<KesString, const char*> cases[] = {
        {"tcp://", "Hostname is missing"},
        {"127.0.0.1:no-such-service", "Cannot get service for port 'no-such-service'"},
        {"127.0.0.1:65536", "Cannot get service for port '65536'"},
        {kes::format("127.0.0.1:{}", test::freePort()), " Connecting host 127.0.0.1:"},
    };
    KesSocket socket;
    for (const auto& [address, reason] : cases) {
        EXPECT_FALSE(socket.open(address, false));
        EXPECT_THAT(socket.getLastErrorText().toUtf8(), HasSubstr(reason));
    }
}

TEST(SocketServer, SurvivesBadDatagramsAndServesThousandsWithoutLeaks) {
    DatagramServer server("127.0.0.1");
    ASSERT_TRUE(server.start(0, true));
    KesSocket sender;
    ASSERT_TRUE(sender.open(addressOf(server), true));
    const auto descriptors = countEntries("/proc/self/fd");
    const auto threads = countEntries("/proc/self/task");
    constexpr ptrdiff_t kLogThreads = 1;

    for (const std::string& bad : {std::string(), std::string(9000, 'x'), std::string("throw")})
        ASSERT_TRUE(sender.write(KesString(bad)));
    for (int number = 0; number < 3000; ++number) {
        const std::string text = number == 0 ? std::string(KesSocket::kMaxDatagramSize, 'y') : std::to_string(number);
        ASSERT_TRUE(sender.write(CKesBuffer(text)));
        ASSERT_EQ(server.next(), "127.0.0.1:" + text);
    }
    EXPECT_TRUE(test::eventually([&] { return countEntries("/proc/self/task") <= threads + kLogThreads; }));
    EXPECT_LE(countEntries("/proc/self/fd"), descriptors + 2) << "only the log may have opened something";
    EXPECT_TRUE(server.stop());
    EXPECT_LT(countEntries("/proc/self/task"), threads + kLogThreads);
}

TEST(SocketServer, ServersOnSingleHostsAllHearABroadcast) {
    DatagramServer first("127.0.0.1");
    DatagramServer second("127.0.0.2");
    ASSERT_TRUE(first.start(0, true));
    const int port = first.getSockAddress().port;
    ASSERT_TRUE(second.start(port, true));
    EXPECT_FALSE(DatagramServer("127.0.0.1").start(port, true));

    KesSocket sender;
    ASSERT_TRUE(sender.open(addressOf(first, "127.255.255.255"), true));
    ASSERT_TRUE(sender.broadcast(CKesBuffer("all", 3)));
    EXPECT_EQ(first.next(), "127.0.0.1:all");
    EXPECT_EQ(second.next(), "127.0.0.1:all");
}

TEST(SocketServer, GivesItsPortUpAtOnceAndDoesNotWaitForSilentClients) {
    KesSocket silent;
    {
        CKesSocketServer server;
        server.setListenAddress("127.0.0.1");
        ASSERT_TRUE(server.start(0, false));
        const int port = server.getSockAddress().port;
        EXPECT_FALSE(server.start(port, false));
        EXPECT_STREQ(server.getLastError(), "Server already started.");

        CKesSocketServer rival;
        rival.setListenAddress("127.0.0.1");
        EXPECT_FALSE(rival.start(port, false));
        EXPECT_THAT(rival.getLastErrorText().toUtf8(), HasSubstr("Cannot bind socket."));

        KesSocket client;
        ASSERT_TRUE(silent.open(addressOf(server), false));
        ASSERT_TRUE(client.open(addressOf(server), false));
        ASSERT_TRUE(client.write(CKesBuffer(std::string(1024, 'x'))));
        EXPECT_EQ(readFrom(client, 1), "") << "the default handler closes the connection";
        EXPECT_TRUE(server.stop());
        EXPECT_TRUE(rival.start(port, false));
    }
    EXPECT_EQ(readFrom(silent, 1), "");
}

TEST(SocketServer, HooksCanPreventStartingAndStopping) {
    struct Guarded : CKesSocketServer {
        bool isAllowed = false;
        bool pre_start() override { return isAllowed; }
        bool pre_stop() override { return isAllowed; }
    } server;
    server.setListenAddress("127.0.0.1");
    EXPECT_FALSE(server.start(0, false));
    EXPECT_FALSE(server.isValid());

    server.isAllowed = true;
    ASSERT_TRUE(server.start(0, false));
    server.isAllowed = false;
    EXPECT_FALSE(server.stop());
    EXPECT_TRUE(test::isListening(server.getSockAddress().port));
}

}  // namespace
