#include <cstdlib>
#include <vector>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/table/CKesMemTable.h"
#include "kesbase/transport/network/CKesFTP.h"
#include "kesbase/transport/network/CKesHTTP.h"
#include "tests/support/FileTesting.h"
#include "tests/support/Memory.h"
#include "tests/support/ProcessLog.h"

namespace {

using namespace std::string_literals;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class Network : public test::WithPeers {
protected:
    ~Network() override {
        std::filesystem::remove(kes::filePath(kes::Folder::Config, kes::applicationIniName()));
        ::unsetenv("http_proxy");
    }

    static std::string body(CKesNetwork& transfer) {
        std::string all;
        for (CKesBuffer bytes; transfer.read(bytes, 4096);) all += bytes.view();
        transfer.disconnect();
        return all;
    }

    static void setProxy(const char* key, const KesString& value) { CKesINIFile().write("network", key, value); }

    CKesHTTP m_http;
};

TEST_F(Network, ReadsWaitForTheCountAndANewTransferStartsClean) {
    test::writeFile(m_root / "large", test::noise(20000000));
    test::writeFile(m_root / "small", test::noise(10000));
    CKesBuffer bytes;
    ASSERT_TRUE(m_http.GET(http("large")));
    ASSERT_TRUE(m_http.read(bytes, 10));
    m_http.disconnect();
    EXPECT_EQ(m_http.getState(), eNetState::NET_DONE);

    ASSERT_TRUE(m_http.GET(http("small")));
    for (const size_t offset : {0, 4096, 8192}) {
        EXPECT_TRUE(m_http.read(bytes, 4096));
        EXPECT_TRUE(bytes.view() == test::noise(10000).substr(offset, 4096));
    }
    EXPECT_FALSE(m_http.read(bytes, 4096));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(m_http.getLastError(), " -- Code 0");
}

TEST_F(Network, ReadingAllAfterAPartialReadGivesTheRestWhole) {
    const std::string noise = test::noise(30000000);  // several times the queue's capacity
    test::writeFile(m_root / "large", noise);
    ASSERT_TRUE(m_http.GET(http("large")));
    CKesBuffer first;
    ASSERT_TRUE(m_http.read(first, 1000));
    std::string rest = "kept";
    EXPECT_TRUE(m_http.readAll(rest));
    EXPECT_EQ(rest.size(), 4 + noise.size() - 1000);
    EXPECT_TRUE(rest == "kept" + noise.substr(1000));
    std::string none;
    EXPECT_TRUE(m_http.readAll(none));
    EXPECT_TRUE(none.empty());
    m_http.disconnect();
}

TEST_F(Network, AnErrorPageIsDataAndItsStatusTheFirstHeader) {
    CKesNetwork transfer;
    CKesMemTable headers;
    CKesBuffer nothing;
    transfer.setURL(http("status/404"));
    ASSERT_TRUE(transfer.setup());
    EXPECT_FALSE(transfer.getHeaders(headers));
    EXPECT_FALSE(transfer.read(nothing, 1));
    EXPECT_FALSE(transfer.write("early"));

    ASSERT_TRUE(transfer.connect());
    ASSERT_TRUE(transfer.getHeaders(headers));
    EXPECT_EQ(headers.getStringValue(0, 0), "HTTP/1.0 404 Not Found\r\n");
    EXPECT_EQ(headers.getStringValue(0, headers.getRowCount() - 1), "\r\n");
    EXPECT_EQ(body(transfer), "error page");
    EXPECT_EQ(transfer.getState(), eNetState::NET_DONE);
}

TEST_F(Network, ReportsWhyItCouldNotConnect) {
    const int port = test::freePort();
    EXPECT_FALSE(m_http.GET(kes::format("http://me:s3cret@127.0.0.1:{}/", port)));
    EXPECT_EQ(m_http.getState(), eNetState::NET_FAILED);
    EXPECT_THAT(m_http.getLastError().toUtf8(),
                StartsWith(fmt::format("Accessing the URL http://me:***@127.0.0.1:{}/ failed.\n"
                                       "Could not connect. -- Code 7: ",
                                       port)));
    EXPECT_FALSE(m_http.GET("file:///etc/passwd"));
}

TEST_F(Network, MemoryStaysFlatWhileASlowReaderTakesAGigabyte) {
    ASSERT_TRUE(m_http.GET(http("gigabyte")));
    const size_t before = test::residentKilobytes();
    // With nobody reading, an unbounded queue would let the transfer run to its end.
    EXPECT_FALSE(
        test::eventually([this] { return m_http.getState() != eNetState::NET_CONNECTED; }, std::chrono::seconds(1)));
    size_t total = 0;
    size_t peak = 0;
    for (CKesBuffer block; m_http.read(block, 1 << 20); total += block.length())
        peak = std::max(peak, test::residentKilobytes());
    EXPECT_EQ(total, size_t{1} << 30);
    EXPECT_LT(peak, before + 64 * 1024);
}

TEST_F(Network, DisconnectSendsAnUploadToItsEnd) {
    const std::string bytes = test::noise(60000);
    CKesFTP transfer;
    ASSERT_TRUE(transfer.PUT(ftp("a")));
    for (const size_t offset : {0, 20000, 40000}) EXPECT_TRUE(transfer.write(&bytes[offset], 20000));
    EXPECT_FALSE(transfer.write(CKesBuffer()));
    transfer.disconnect();
    EXPECT_EQ(transfer.getState(), eNetState::NET_DONE);
    EXPECT_TRUE(test::readFile(m_root / "a") == bytes);
}

TEST_F(Network, PostsATextWithOneContentType) {
    const std::pair<const char*, const char*> cases[] = {
        {"text/xml", "text/xml\n<a/>"},
        {"text/plain", "text/plain\n<a/>"},
        {"", "application/x-www-form-urlencoded\n<a/>"},
    };
    for (const auto& [type, echo] : cases) {
        ASSERT_TRUE(m_http.POST(http(""), "<a/>", type));
        EXPECT_EQ(body(m_http), echo);
    }
    EXPECT_FALSE(m_http.POST(http(""), "", "text/xml\r\nX-Smuggled: 1"));
}

TEST_F(Network, PostsAFormInOrderAndKeepsIt) {
    EXPECT_FALSE(m_http.POST(http("")));
    EXPECT_THAT(m_http.getLastError().toUtf8(), HasSubstr("You have to add form variables"));

    test::writeFile(m_root / "up.txt", "from a file");
    m_http.formAddVar("v", KesString("text"));
    m_http.formAddVar("v", CKesBuffer("a\0b"s));
    m_http.formAddFile("f", test::nameOf(m_root / "up.txt"));
    for (int post = 0; post < 2; ++post) {
        ASSERT_TRUE(m_http.POST(http("")));
        const std::string echo = body(m_http);
        size_t position = 0;
        for (const std::string& piece :
             {"multipart/form-data"s, "name=\"v\"\r\n\r\ntext\r\n"s, "name=\"v\"\r\n\r\na\0b\r\n"s,
              "filename=\"up.txt\""s, "\r\nfrom a file\r\n"s}) {
            position = echo.find(piece, position);
            ASSERT_NE(position, std::string::npos) << piece << " in " << echo;
        }
    }
    m_http.formAddFile("g", test::nameOf(m_root / "missing"));
    EXPECT_FALSE(m_http.POST(http("")));
}

TEST_F(Network, UsesOnlyTheProxyThatTheSettingsAskFor) {
    const KesString proxy = kes::format("127.0.0.1:{}", m_httpPort);
    const auto isProxied = [this] { return m_http.GET(http("status/200")) && body(m_http).starts_with("proxied"); };
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    ::setenv("http_proxy", proxy.c_str(), 1);
    EXPECT_FALSE(isProxied());
    setProxy("proxy", "explorer");
    EXPECT_TRUE(isProxied());

    setProxy("proxy", kes::format("127.0.0.1:{}", test::freePort()));
    EXPECT_FALSE(m_http.GET(http("")));
    setProxy("http_proxy", proxy);
    EXPECT_TRUE(isProxied());

    setProxy("proxy", proxy);
    EXPECT_THAT(test::load(ftp("a")), StartsWith("proxied ftp://"));
    EXPECT_THROW(test::store(ftp("a"), eFileMode::Write, "this proxy takes no uploads"), KesException);
}

TEST_F(Network, NoPasswordReachesTheLog) {
    const test::ProcessLog log(5);
    test::store(ftp("a"), eFileMode::Append, "x");
    setProxy("http_proxy", kes::format("me:s3cret@127.0.0.1:{}", m_httpPort));
    test::load(kes::format("http://me:s3cret@127.0.0.1:{}/a", m_httpPort));
    setProxy("proxy", "me:s3cret@127.0.0.1:port");
    EXPECT_THROW(test::load(ftp("a")), KesException);

    const char* const encodedLogin = "bWU6czNjcmV0";
    EXPECT_THAT(log.text(), AllOf(HasSubstr("Network layer: PASS"), HasSubstr("Network layer: Authorization:"),
                                  Not(HasSubstr("s3cret")), Not(HasSubstr(encodedLogin))));
}

}  // namespace
