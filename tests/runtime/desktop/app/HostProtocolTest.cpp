#include "runtime/desktop/app/HostProtocol.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Error.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

using test::ForkedProcess;

/// Records what the requests asked for.
class RecordedRequests : public HostRequests {
public:
    int32_t openLibrary(std::string_view path, bool runStartup) override {
        opened.emplace_back(path);
        startups.push_back(runStartup);
        return path == "missing.lbs" ? 1201 : 0;
    }
    bool closeLibrary(std::string_view name) override { return name == "STOCK"; }
    std::optional<std::string> evaluateItem(std::string_view item, std::string_view library) override {
        if (library == "closed") return std::nullopt;
        return std::string(item) + " in " + std::string(library.empty() ? "no library" : library);
    }
    void abandonWork() override { ++abandoned; }
    bool isAltDown() const override { return altDown; }
    void bringForward() override { ++broughtForward; }

    std::vector<std::string> opened;
    int broughtForward = 0;
    std::vector<bool> startups;
    int abandoned = 0;
    bool altDown = false;
};

/// A home of its own, set before the server listens.
struct OwnHome {
    OwnHome() { ::setenv("QUELVANE_HOME", home.path().c_str(), 1); }
    ~OwnHome() { ::unsetenv("QUELVANE_HOME"); }
    test::TempDir home;
};

class HostProtocol : public testing::Test, protected OwnHome {
protected:
    /// Serves on this thread while the client's work runs on another.
    void whileServing(const std::function<void()>& client) {
        std::atomic<bool> done = false;
        std::thread peer([&] {
            client();
            done = true;
        });
        while (!done) {
            server.serveWaiting();
            std::vector<pollfd> watched;
            for (const int descriptor : server.descriptors()) watched.push_back({descriptor, POLLIN, 0});
            ::poll(watched.data(), watched.size(), 10);
        }
        peer.join();
    }

    RecordedRequests requests;
    HostServer server{requests};
};

uint32_t codeOf(const std::optional<HostFrame>& answer) {
    return answer ? answer->code : 0xFFFFFFFF;
}

std::string textOf(const std::optional<HostFrame>& answer) {
    return answer ? std::string(answer->bytes.begin(), answer->bytes.end()) : "<none>";
}

std::vector<uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST_F(HostProtocol, AHostRunsItsRequests) {
    whileServing([&] {
        const auto client = HostClient::connect(::getpid());
        ASSERT_TRUE(client);
        EXPECT_EQ(codeOf(client->request(HostRequest::ProcessId)), static_cast<uint32_t>(::getpid()));

        const auto value = client->request(HostRequest::EvaluateItem, hostTexts("#D+1", "STOCK"));
        EXPECT_EQ(codeOf(value), 1);
        EXPECT_EQ(textOf(value), "#D+1 in STOCK");
        EXPECT_EQ(textOf(client->request(HostRequest::EvaluateItem, hostTexts("2*3", ""))), "2*3 in no library");
        const auto refused = client->request(HostRequest::EvaluateItem, hostTexts("2*3", "closed"));
        EXPECT_EQ(codeOf(refused), 0);
        EXPECT_TRUE(refused->bytes.empty());
        EXPECT_EQ(codeOf(client->request(HostRequest::EvaluateItem, {})), 0);

        EXPECT_EQ(codeOf(client->request(HostRequest::CloseLibrary, bytes("STOCK"))), 1);
        EXPECT_EQ(codeOf(client->request(HostRequest::CloseLibrary, bytes("OTHER"))), 0);
        EXPECT_EQ(codeOf(client->request(HostRequest::OpenLibrary, bytes("stock.lbs"))), 0);
        EXPECT_EQ(codeOf(client->request(HostRequest::OpenLibrary, bytes("missing.lbs"))), 1201);
        EXPECT_EQ(codeOf(client->request(HostRequest::AllocateBlock, hostNumber(100))), 0);
        EXPECT_EQ(codeOf(client->request(HostRequest::FreeBlock, hostNumber(1234))), 1);
        EXPECT_EQ(codeOf(client->request(static_cast<HostRequest>(99))), 0);
        EXPECT_EQ(codeOf(client->request(HostRequest::AbandonWork)), 1);
        // Still served after the work was given up.
        EXPECT_EQ(codeOf(client->request(HostRequest::ProcessId)), static_cast<uint32_t>(::getpid()));
    });
    EXPECT_EQ(requests.abandoned, 1);
    EXPECT_EQ(requests.opened, (std::vector<std::string>{"stock.lbs", "missing.lbs"}));
}

std::vector<uint8_t> processIdFrame() {
    std::vector<uint8_t> frame(8);
    storeLittle<uint32_t>(frame, 0, static_cast<uint32_t>(HostRequest::ProcessId));
    return frame;
}

TEST_F(HostProtocol, APeerThatSendsItsFrameInPiecesHoldsNobodyUp) {
    auto slow = LocalSocket::connect(instanceSocketPath(::getpid()));
    ASSERT_TRUE(slow);
    const std::vector<uint8_t> frame = processIdFrame();
    slow->send({frame.begin(), frame.begin() + 3});  // three bytes of a head of eight
    server.serveWaiting();
    whileServing([&] {
        const auto client = HostClient::connect(::getpid());
        ASSERT_TRUE(client);
        EXPECT_EQ(codeOf(client->request(HostRequest::ProcessId)), static_cast<uint32_t>(::getpid()));
        slow->send({frame.begin() + 3, frame.end()});
        const auto answer = receiveFrame(*slow);
        EXPECT_EQ(codeOf(answer), static_cast<uint32_t>(::getpid()));
    });
}

TEST(HostServerLimits, AnUnfinishedFrameEndsItsConnectionAndConnectionsBeyondTheLimitAreRefused) {
    OwnHome home;
    RecordedRequests requests;
    HostServer server(requests, std::chrono::milliseconds(0));
    std::vector<LocalSocket> peers;
    for (size_t i = 0; i <= HostServer::kMostConnections; ++i) {
        peers.push_back(*LocalSocket::connect(instanceSocketPath(::getpid())));
        server.serveWaiting();
    }
    std::vector<uint8_t> answer;
    EXPECT_FALSE(peers.back().receive(answer, 1));  // one too many
    EXPECT_EQ(server.descriptors().size(), 1 + HostServer::kMostConnections);

    const std::vector<uint8_t> frame = processIdFrame();
    peers.front().send({frame.begin(), frame.begin() + 3});
    server.serveWaiting();
    server.serveWaiting();  // past the frame time of none at all
    EXPECT_FALSE(peers.front().receive(answer, 1));
    EXPECT_EQ(server.descriptors().size(), HostServer::kMostConnections);
}

/// Thrown where the runtime goes back to its main loop.
struct GivenUp {};

/// A command line that runs until its work is given up, looking for the peers' requests meanwhile as a method's
/// break checks do.
class WorkUntilGivenUp : public RecordedRequests {
public:
    int32_t executeCommand(std::string_view /*library*/, std::string_view /*command*/) override {
        running = true;
        for (int turn = 0; turn < kMostTurns; ++turn) {
            server->serveDuringWork();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }
    void abandonWork() override {
        ++abandoned;
        throw GivenUp{};
    }

    static constexpr int kMostTurns = 10000;
    HostServer* server = nullptr;
    std::atomic<bool> running = false;
};

/// While a request runs, a second peer's hello and process id are answered and its abandon gives the work up, whose
/// peer is answered as for a line that failed; the request that asks for work waits until the work has gone, and
/// each peer hears its answers in the order it asked.
TEST(HostServerDuringWork, AnAbandonReachesTheRequestThatRunsAndRequestsForWorkWaitTheirTurn) {
    const OwnHome home;
    WorkUntilGivenUp requests;
    HostServer server(requests);
    requests.server = &server;
    std::optional<HostFrame> lineAnswer;
    std::vector<uint32_t> otherAnswers;
    std::atomic<bool> done = false;
    std::thread peers([&] {
        std::thread line([&] {
            if (const auto client = HostClient::connect(::getpid()))
                lineAnswer = client->request(HostRequest::ExecuteCommand, hostTexts("SHOP", "Do method Wait"));
        });
        while (!requests.running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (const auto other = LocalSocket::connect(instanceSocketPath(::getpid()))) {
            for (const HostRequest code : {HostRequest::Hello, HostRequest::ProcessId, HostRequest::AbandonWork})
                sendFrame(*other, {static_cast<uint32_t>(code), {}});
            sendFrame(*other, {static_cast<uint32_t>(HostRequest::EvaluateItem), hostTexts("2*3", "")});
            for (int answer = 0; answer < 4; ++answer) otherAnswers.push_back(codeOf(receiveFrame(*other)));
        }
        line.join();
        done = true;
    });
    int givenUp = 0;
    while (!done) {
        try {
            server.serveWaiting();
        } catch (const GivenUp&) {
            ++givenUp;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    peers.join();
    constexpr uint32_t kLineFailed = static_cast<uint32_t>(-2);
    EXPECT_EQ(codeOf(lineAnswer), kLineFailed);
    const auto self = static_cast<uint32_t>(::getpid());
    EXPECT_EQ(otherAnswers, (std::vector<uint32_t>{self, self, 1, 1}));
    EXPECT_EQ(givenUp, 1);
    EXPECT_EQ(requests.abandoned, 1);
}

/// A command line whose work turns every exception into a failure of its own, as a database module does around its
/// break checks: the abandon that came behind the line does not unwind past it.
class WorkThatSwallowsTheAbandon : public WorkUntilGivenUp {
public:
    int32_t executeCommand(std::string_view /*library*/, std::string_view /*command*/) override {
        try {
            server->serveDuringWork();
        } catch (...) {
            return kLineFailed;
        }
        return 0;
    }

    static constexpr int32_t kLineFailed = -2;
};

/// An abandon sent behind a line on the line's own connection is answered after the line's answer, also where the
/// work held the abandon back and ended as it would have.
TEST(HostServerDuringWork, AnAbandonThatTheWorkHeldBackIsStillAnsweredAfterTheLine) {
    const OwnHome home;
    WorkThatSwallowsTheAbandon requests;
    HostServer server(requests);
    requests.server = &server;
    const std::optional<LocalSocket> peer = LocalSocket::connect(instanceSocketPath(::getpid()));
    ASSERT_TRUE(peer);
    peer->setStallLimit(std::chrono::seconds(5));  // an answer that does not come fails the test
    sendFrame(*peer, {static_cast<uint32_t>(HostRequest::ExecuteCommand), hostTexts("SHOP", "Do method Wait")});
    sendFrame(*peer, {static_cast<uint32_t>(HostRequest::AbandonWork), {}});
    sendFrame(*peer, {static_cast<uint32_t>(HostRequest::ProcessId), {}});
    server.serveWaiting();
    EXPECT_EQ(codeOf(receiveFrame(*peer)), static_cast<uint32_t>(WorkThatSwallowsTheAbandon::kLineFailed));
    EXPECT_EQ(codeOf(receiveFrame(*peer)), 1u) << "the abandon's answer";
    EXPECT_EQ(codeOf(receiveFrame(*peer)), static_cast<uint32_t>(::getpid()));
    EXPECT_EQ(requests.abandoned, 1);
}

/// Requests whose work ends in a fatal error, which unwinds to the main loop.
class FailingWork : public RecordedRequests {
public:
    int32_t openLibrary(std::string_view /*path*/, bool /*runStartup*/) override { fatalError(ErrorCode::OutOfMemory); }
    int32_t executeCommand(std::string_view /*library*/, std::string_view /*command*/) override {
        fatalError(ErrorCode::ListStorage);
    }
    std::optional<std::string> evaluateItem(std::string_view /*item*/, std::string_view /*library*/) override {
        throw std::bad_alloc();
    }
};

/// The peer of a request whose work a fatal error gives up hears of it as of work that failed, and the server goes
/// on with the requests behind it once the main loop has reported the error.
TEST(HostServerGivingUp, ARequestWhoseWorkEndsInAFatalErrorIsAnsweredAndTheNextIsServed) {
    const OwnHome home;
    FailingWork requests;
    HostServer server(requests);
    struct Case {
        HostRequest request;
        std::vector<uint8_t> bytes;
        uint32_t answer;
    };
    const Case cases[] = {
        {HostRequest::ExecuteCommand, hostTexts("SHOP", "Do method Fails"), static_cast<uint32_t>(-2)},
        {HostRequest::OpenLibrary, bytes("stock.lbs"), 1109},
        {HostRequest::HandOverLibrary, bytes("stock.lbs"), 1109},
        {HostRequest::EvaluateItem, hostTexts("2*3", ""), 0},
    };
    const std::optional<LocalSocket> peer = LocalSocket::connect(instanceSocketPath(::getpid()));
    ASSERT_TRUE(peer);
    peer->setStallLimit(std::chrono::seconds(5));  // an answer that does not come fails the test
    for (const Case& each : cases) {
        sendFrame(*peer, {static_cast<uint32_t>(each.request), each.bytes});
        sendFrame(*peer, {static_cast<uint32_t>(HostRequest::ProcessId), {}});
        int fatal = 0;
        // As the main loop does: the error comes out of the pass, and the next pass serves again.
        for (int pass = 0; pass < 2; ++pass) {
            try {
                server.serveWaiting();
            } catch (const FatalError&) {
                ++fatal;
            } catch (const std::bad_alloc&) {
                ++fatal;
            }
        }
        EXPECT_EQ(fatal, 1) << static_cast<uint32_t>(each.request);
        EXPECT_EQ(codeOf(receiveFrame(*peer)), each.answer) << static_cast<uint32_t>(each.request);
        EXPECT_EQ(codeOf(receiveFrame(*peer)), static_cast<uint32_t>(::getpid()));
    }
}

TEST_F(HostProtocol, AHandedOverLibrarySkipsItsStartUpWhileAltIsHeld) {
    requests.altDown = true;
    whileServing([&] {
        const auto client = HostClient::connect(::getpid());
        ASSERT_TRUE(client);
        EXPECT_EQ(codeOf(client->request(HostRequest::HandOverLibrary, bytes("a.lbs"))), 0);
        EXPECT_EQ(codeOf(client->request(HostRequest::OpenLibrary, bytes("b.lbs"))), 0);
    });
    EXPECT_EQ(requests.startups, (std::vector<bool>{false, true}));
}

TEST_F(HostProtocol, ASecondStartWithoutALibraryOnlyBringsTheFirstForward) {
    whileServing([&] {
        const auto client = HostClient::connect(::getpid());
        ASSERT_TRUE(client);
        EXPECT_EQ(codeOf(client->request(HostRequest::HandOverLibrary, {})), 0);
        EXPECT_EQ(codeOf(client->request(HostRequest::HandOverLibrary, bytes("a.lbs"))), 0);
    });
    EXPECT_EQ(requests.broughtForward, 2);
    EXPECT_EQ(requests.opened, (std::vector<std::string>{"a.lbs"}));
}

TEST_F(HostProtocol, TheHostHearsOfTheMainWindow) {
    server.setHostWindow(0x1234567890);
    std::optional<HostClient> host;
    whileServing([&] {
        host = HostClient::connect(::getpid(), true);
        ASSERT_TRUE(host);
        const auto ready = host->nextNotice();
        ASSERT_TRUE(ready);
        EXPECT_EQ(ready->code, static_cast<uint32_t>(HostRequest::HostReady));
        EXPECT_EQ(loadLittle<uint64_t>(ready->bytes, 0), 0x1234567890);
    });
    server.noticeMainWindowGone();
    EXPECT_EQ(codeOf(host->nextNotice()), static_cast<uint32_t>(HostRequest::MainWindowGone));
}

TEST_F(HostProtocol, TheHostsColourShowsBehindTheWindowsInHostModeOnly) {
    WindowManager& wm = windowManager();
    wm.reset(40, 30);
    const auto setColour = [&](int32_t colour) {
        whileServing([&] {
            const auto client = HostClient::connect(::getpid());
            ASSERT_TRUE(client);
            EXPECT_EQ(codeOf(client->request(HostRequest::SetBackground, hostNumber(colour))), 1);
        });
        wm.updateScreen();
        return wm.mainImage().pixel(20, 15) & 0xFFFFFF;
    };
    EXPECT_EQ(setColour(0x0000FF), FrameColours::kWorkspace);  // not a host's runtime
    server.setHostWindow(0x1234);
    EXPECT_EQ(setColour(0x0000FF), 0xFF0000u);  // red, with red in the low byte
    EXPECT_EQ(setColour(-1), FrameColours::kWorkspace);
}

TEST(SocketFolder, OnlyAFolderOfTheUsersOwnIsTaken) {
    const OwnHome own;
    const std::filesystem::path folder = own.home.path() / "run";
    const std::filesystem::path elsewhere = own.home.path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, folder);
    EXPECT_THROW(userSocketFolder(), std::system_error);  // a link to a folder
    std::filesystem::remove(folder);
    ASSERT_EQ(userSocketFolder(), folder);
    ::chmod(folder.c_str(), 0777);
    EXPECT_THROW(userSocketFolder(), std::system_error);  // others may write in it
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(userSocketFolder(), folder);
    if (::getuid() == 0) {
        constexpr uid_t kNobody = 65534;
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
        EXPECT_THROW(userSocketFolder(), std::system_error);  // another user's
    }
}

TEST(LocalSockets, ASocketDeepInALongFolderIsListenedOnAndReached) {
    const test::TempDir home;
    // Longer than a socket address holds, as a home in a deep build folder is.
    const std::filesystem::path folder = home.path() / std::string(120, 'f');
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "pardorun-1.socket";
    const LocalSocket listening = LocalSocket::listen(path);
    EXPECT_TRUE(std::filesystem::exists(path)) << "the socket lies where it was named";
    std::optional<LocalSocket> peer = LocalSocket::connect(path);
    ASSERT_TRUE(peer.has_value());
    std::optional<LocalSocket> accepted;
    for (int tries = 0; !accepted && tries < 100; ++tries) accepted = listening.tryAccept();
    ASSERT_TRUE(accepted.has_value());
    peer->send({1, 2, 3});
    std::vector<uint8_t> received;
    ASSERT_TRUE(accepted->receive(received, 3));
    EXPECT_EQ(received, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(LocalSocket::connect(folder / "nobody.socket").has_value());
}

TEST_F(HostProtocol, AnotherUsersProcessIsRefused) {
    if (::getuid() != 0) GTEST_SKIP() << "only the superuser can become another user";
    constexpr uid_t kNobody = 65534;
    // Let the other user reach the socket; the runtime itself must turn it away.
    const std::filesystem::path path = instanceSocketPath(::getpid());
    for (const auto& folder : {home.path(), path.parent_path()}) ::chmod(folder.c_str(), 0755);
    ::chmod(path.c_str(), 0777);
    int exitCode = -2;
    whileServing([&] {
        ForkedProcess other([&] {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 3;
            auto socket = LocalSocket::connect(path);
            if (!socket) return 4;
            try {
                sendFrame(*socket, {static_cast<uint32_t>(HostRequest::ProcessId), {}});
                return receiveFrame(*socket) ? 1 : 0;
            } catch (const std::system_error&) {
                return 0;  // closed on it
            }
        });
        exitCode = other.wait();
    });
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
}  // namespace pardo
