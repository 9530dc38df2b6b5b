/*
 * Runs HTTP and FTP transfers through the installed module against local peers and two small
 * socket servers defined here. A command that starts a transfer writes a session id, which start()
 * and opened() record, and read() and close() then work on that id. Sessions and the timeout
 * belong to the module and outlive a test, so TearDown closes what is still open and sets the
 * timeout back to -1. The timeout tests also count threads and descriptors, to show that an
 * abandoned transfer leaves none behind.
 */
#include <gmock/gmock.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "tests/externals/ExternalTesting.h"
#include "tests/support/FileTesting.h"

namespace {

using externals::testing::ExternalTest;
using externals::testing::text;
using testing::HasSubstr;
using testing::StartsWith;

// The values follow the position in the list, from HttpGet at 2 to SetTimeout at 12, so the order
// must match the module's own numbering.
enum Command : int16_t {
    HttpGet = 2,
    HttpPost,
    Read,
    Write,
    Close,
    Open,
    GetHeaders,
    FtpGet,
    FtpPut,
    Resolve,
    SetTimeout
};

// For /proc/self/fd the count includes the descriptor that the listing itself opens. It is there
// each time, so two counts can still be compared.
size_t entriesOf(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

/// A loopback port whose connections the system accepts and nobody ever answers.
class SilentListener {
public:
    SilentListener() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // The port stays 0, which makes the system pick a free one, and getsockname then reads it
        // back. The system completes connections from the listen queue without any accept, so a
        // client connects and then waits in vain for an answer.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_socket, 4);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    // The destructor closes the socket, so a copy would close the same descriptor twice.
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    ~SilentListener() { ::close(m_socket); }

    int port() const { return m_port; }
    int socket() const { return m_socket; }

private:
    int m_socket;
    int m_port = 0;
};

/// An HTTP server of one answer that sends the head and the first part of the body, and the rest only once released.
class HeldServer {
public:
    static constexpr std::string_view kFirst = "first";
    static constexpr std::string_view kRest = "-last";

    HeldServer() : m_thread([this] { serve(); }) {}
    HeldServer(const HeldServer&) = delete;
    HeldServer& operator=(const HeldServer&) = delete;
    ~HeldServer() {
        // The order matters: the release ends the wait in serve(), the shutdown wakes an accept
        // that no client ever answered, and only then can the join return.
        release();
        ::shutdown(m_listener.socket(), SHUT_RDWR);
        m_thread.join();
    }

    int port() const { return m_listener.port(); }
    void release() {
        // Setting a promise twice throws, and both a test and the destructor call this.
        if (!m_released) m_release.set_value();
        m_released = true;
    }

private:
    void serve() {
        const int connection = ::accept(m_listener.socket(), nullptr, nullptr);
        // Reached when the destructor shuts the listener down before any client has connected.
        if (connection < 0) return;
        std::string request;
        // Reads byte by byte up to the blank line that ends the request head, and also stops when
        // the client closes the connection or an error occurs.
        for (char c = 0; !request.ends_with("\r\n\r\n") && ::recv(connection, &c, 1, 0) == 1;) request += c;
        // The length covers both parts, 5 + 5 = 10 bytes, so after "first" the client knows that
        // five more are due and keeps waiting.
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kFirst.size() + kRest.size()) + "\r\n\r\n";
        const std::string first = head + std::string(kFirst);
        (void)::send(connection, first.data(), first.size(), MSG_NOSIGNAL);
        // The client may have gone by the time the wait ends. MSG_NOSIGNAL makes the send fail
        // quietly then, instead of ending the process with SIGPIPE.
        m_release.get_future().wait();
        (void)::send(connection, kRest.data(), kRest.size(), MSG_NOSIGNAL);
        ::close(connection);
    }

    SilentListener m_listener;
    std::promise<void> m_release;
    bool m_released = false;
    // Declared last, and so initialised last, because serve() uses the listener and the promise as
    // soon as the thread starts.
    std::thread m_thread;
};

class UrlTransfers : public ExternalTest {
protected:
    UrlTransfers() : ExternalTest(test::installedPath("external/netplus.so")) {}

    void SetUp() override {
        ExternalTest::SetUp();
        ASSERT_TRUE(m_peers.await()) << m_peers.servers.errors();
    }
    /// The module keeps its sessions and its timeout for the life of the process: the next test starts without them.
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when there may be no module to send commands
        // to.
        if (!module || !module->handle()) return;
        // Loops over a copy, because close() erases from m_open and would invalidate the iterator
        // of the loop.
        for (const int session : std::set(m_open)) close(session);
        run(SetTimeout, {text("-1")});
    }

    std::string url(const KesString& address) const { return address.toUtf8(); }

    /// Starts a transfer with one of the commands that take a URL; the session id, or 0.
    int start(Command command, const KesString& address) {
        // If the command fails without writing a session, the variable still holds a number to
        // parse, and the result is 0 and not an earlier id.
        runtime.value("session").setText("0");
        run(command, {text(url(address)), runtime.passVariable("session")});
        return opened();
    }
    /// The session id that the last command wrote to "session", kept to be closed at the end of the test.
    int opened() {
        const int session = std::stoi(variable("session"));
        if (session > 0) m_open.insert(session);
        return session;
    }
    std::string read(int session) {
        run(Read, {text(std::to_string(session)), out("received")});
        return variable("received");
    }
    void close(int session) {
        // The id is dropped whatever the command reports, since a failed close frees the session
        // too.
        m_open.erase(session);
        run(Close, {text(std::to_string(session))});
    }

    test::Peers m_peers;

private:
    std::set<int> m_open;
};

TEST_F(UrlTransfers, GetsABodyWithItsHeadersAndReusesTheLowestFreeId) {
    test::writeFile(m_peers.root / "page.txt", "line one\nline two\n");
    test::writeFile(m_peers.root / "zero.bin", std::string("ab\0cd", 5));
    const int first = start(HttpGet, m_peers.http("page.txt"));
    ASSERT_EQ(first, 1) << errorText();
    expectSuccess();

    auto& headers = runtime.list("headers", {"line"});
    run(GetHeaders, {runtime.passVariable("headers"), text("1")});
    expectSuccess();
    // The test stops here if there are no header lines, because the next check dereferences the
    // first cell.
    ASSERT_GT(headers.rowCount(), 1);
    EXPECT_THAT(externals::testing::textOf(*headers.cellAt(1, 1)), StartsWith("HTTP/1.0 200 OK"));

    EXPECT_EQ(read(1), "line one\nline two\n");
    // A read after the end of the body gives an empty text.
    EXPECT_EQ(read(1), "");
    ASSERT_EQ(start(HttpGet, m_peers.http("zero.bin")), 2);
    // The file holds five bytes with a zero in the middle, and the text that reaches the variable
    // ends before that zero.
    EXPECT_EQ(read(2), "ab");
    close(1);
    expectSuccess();
    // Session 2 is still open, so getting 1 shows that the lowest free id is used again.
    EXPECT_EQ(start(Open, m_peers.http("page.txt")), 1);
    EXPECT_EQ(read(1), "line one\nline two\n");
}

TEST_F(UrlTransfers, PostsAFormOrATextWithItsContentType) {
    auto& form = runtime.list("form", {"name", "value"});
    for (const auto& [name, value] : {std::pair{"a", "1"}, std::pair{"b", "2"}}) {
        ASSERT_EQ(form.appendRow(), pardo::ErrorCode::None);
        const int line = static_cast<int>(form.rowCount());
        form.setCellAt(line, 1, pardo::Value::ofText(name));
        form.setCellAt(line, 2, pardo::Value::ofText(value));
    }
    // A list is sent as a multipart form and needs no content type, while the plain text further
    // down comes with its own as a fourth parameter.
    run(HttpPost, {text(url(m_peers.http("echo"))), runtime.passVariable("form"), out("session")});
    expectSuccess();
    const std::string multipart = read(opened());
    EXPECT_THAT(multipart, StartsWith("multipart/form-data; boundary="));
    EXPECT_THAT(multipart, HasSubstr("name=\"a\"\r\n\r\n1\r\n"));
    EXPECT_THAT(multipart, HasSubstr("name=\"b\"\r\n\r\n2\r\n"));

    run(HttpPost,
        {text(url(m_peers.http("echo"))), text("x=1"), out("session"), text("application/x-www-form-urlencoded")});
    expectSuccess();
    // The peer answers with the content type it received, a newline and then the body.
    EXPECT_EQ(read(opened()), "application/x-www-form-urlencoded\nx=1");
}

TEST_F(UrlTransfers, FetchesAndStoresOverFtpAndReportsARefusedUploadAtClose) {
    const int upload = start(FtpPut, m_peers.ftp("up.txt"));
    ASSERT_GT(upload, 0) << errorText();
    run(Write, {text(std::to_string(upload)), text("stored text")});
    close(upload);
    expectSuccess();
    // The file is compared only after the close, which is what completes the upload.
    EXPECT_EQ(test::readFile(m_peers.root / "up.txt"), "stored text");

    const int download = start(FtpGet, m_peers.ftp("up.txt"));
    EXPECT_EQ(read(download), "stored text");
    close(download);

    const int refused = start(FtpPut, m_peers.ftp("quota.txt"));
    ASSERT_GT(refused, 0);
    run(Write, {text(std::to_string(refused)), text("too much")});
    // The write still succeeds although the peer refuses the file; the refusal reaches the caller
    // only at the close.
    expectSuccess();
    close(refused);
    EXPECT_EQ(errorCode(), 999);
    EXPECT_THAT(errorText(), StartsWith("Write operation failed. "));
    run(Read, {text(std::to_string(refused)), out("received")});
    expectError(999, "Invalid Session ID: " + std::to_string(refused));  // the slot was freed all the same
}

TEST_F(UrlTransfers, RefusesBadParametersAndSessions) {
    // No session is open yet, so even the valid number 1 has to be refused.
    for (const char* id : {"0", "1", "77"}) {
        run(Read, {text(id), out("received")});
        expectError(999, std::string("Invalid Session ID: ") + id);
    }
    run(HttpGet, {text(url(m_peers.http("x"))), out("session"), out("spare")});
    expectError(1011, "Wrong parameter count. Got 3 parameters but expected 2.");
    run(HttpPost, {text(url(m_peers.http("echo"))), out("session")});
    expectError(1011, "Wrong parameter count. Got 2 parameters but expected 4.");
    run(HttpPost, {text(url(m_peers.http("echo"))), text(""), out("session")});
    expectError(999, "You have to specify non-empty post data");
    runtime.list("empty", {"name", "value"});
    run(HttpPost, {text(url(m_peers.http("echo"))), runtime.passVariable("empty"), out("session")});
    expectError(999, "Post Data list must have rows");

    // The header list is checked against a session that was really requested, so that the
    // complaint is about its missing column.
    const int session = start(HttpGet, m_peers.http("x"));
    runtime.list("bare");
    run(GetHeaders, {runtime.passVariable("bare"), text(std::to_string(session))});
    expectError(999, "Header list must have 1 column");

    run(Resolve, {text(""), out("address")});
    expectError(999, "You have to specify a host name");
    run(Resolve, {text("localhost"), out("address")});
    EXPECT_EQ(variable("address"), "127.0.0.1");
    expectError(999, "You have to specify a host name");  // a success leaves the last failure
}

TEST_F(UrlTransfers, ASilentServerTimesOutAndLeavesNoThreadOrDescriptor) {
    const SilentListener silent;
    run(SetTimeout, {text("200")});
    read(0);  // the log's own thread starts with the first failure
    // Both counts are taken once the log thread is running, so that it does not show up as a leak.
    const size_t descriptors = entriesOf("/proc/self/fd");
    const size_t threads = entriesOf("/proc/self/task");
    // The listener accepts the connection but never answers, so the command fails and start()
    // returns the preset 0.
    EXPECT_EQ(start(HttpGet, kes::format("http://127.0.0.1:{}/", silent.port())), 0);
    expectError(1022, "Command timed out.");
    EXPECT_EQ(status(), "1022");
    EXPECT_EQ(entriesOf("/proc/self/fd"), descriptors);
    EXPECT_EQ(entriesOf("/proc/self/task"), threads);

    run(SetTimeout, {text("-1")});
    const int stalled = start(HttpGet, m_peers.http("stalled"));  // a part of the body, then nothing
    ASSERT_GT(stalled, 0) << errorText();
    // The limit is set only now, after the transfer has started without it, so it is the read that
    // runs out of time.
    run(SetTimeout, {text("200")});
    run(Read, {text(std::to_string(stalled)), out("received")});
    expectError(1022, "Command timed out.");
    close(stalled);
    EXPECT_EQ(entriesOf("/proc/self/task"), threads);

    run(SetTimeout, {text("-1")});
    test::writeFile(m_peers.root / "page.txt", "whole");
    // A complete transfer after two timeouts shows that the module still works.
    EXPECT_EQ(read(start(HttpGet, m_peers.http("page.txt"))), "whole");
}

TEST_F(UrlTransfers, AReadThatTimedOutKeepsWhatArrivedForTheNextRead) {
    HeldServer held;
    const int session = start(HttpGet, kes::format("http://127.0.0.1:{}/", held.port()));
    ASSERT_GT(session, 0) << errorText();
    run(SetTimeout, {text("200")});
    // "first" may have arrived by now, but the body is incomplete, so the read fails instead of
    // returning a part.
    run(Read, {text(std::to_string(session)), out("received")});
    expectError(1022, "Command timed out.");
    held.release();
    run(SetTimeout, {text("-1")});
    // The second read returns "first-last", so the bytes received before the timeout were neither
    // lost nor delivered twice.
    EXPECT_EQ(read(session), std::string(HeldServer::kFirst) + std::string(HeldServer::kRest));
    // Closed while the server is still there: held is destroyed at the end of this body, before
    // TearDown runs.
    close(session);
}

}  // namespace
