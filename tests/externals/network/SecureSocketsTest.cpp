/*
 * Runs the commands of the installed external/network.so against real TLS peers that a Python
 * script serves on local ports. Two certificates are made once for the suite. Each test then
 * points SSL_CERT_FILE at the first one, starts the peers and reads their ports from the script's
 * output before it opens anything. The open helper turns the Open command into a session id, which
 * the exchange helper uses for a write followed by a read. Certificate trust and the environment's
 * proxy are settings of the whole process, so a test that changes them affects later ones unless
 * they are set back.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "tests/externals/ExternalTesting.h"
#include "tests/support/Subprocess.h"

namespace {

using externals::testing::ExternalTest;
using externals::testing::text;
using testing::HasSubstr;
using testing::StartsWith;

// These are the command ids given to run, counted on from 2, so SetTimeout is 6. Inserting a name
// in the middle would shift the ids after it.
enum Command : int16_t { Open = 2, Close, Write, Read, SetTimeout };

/// A self-signed certificate for "localhost" alone, made by openssl.
void makeCertificate(const std::filesystem::path& folder) {
    // The -nodes option leaves the key without a passphrase, so the peers can load it unattended.
    const test::Outcome made =
        test::run({.arguments = {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                 folder / "key.pem", "-out", folder / "cert.pem", "-days", "2", "-subj",
                                 "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"}});
    // A failed ASSERT leaves this function alone; the suite's setup carries on after it.
    ASSERT_EQ(made.exitCode, 0) << made.errors;
}

size_t entriesOf(const std::filesystem::path& folder) {
    // Listing /proc/self/fd opens a descriptor that is itself listed. Both counts of a comparison
    // include it, so their difference is still right.
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Holds the two certificates shared by the suite, and the peer process and ports that belong to a
// single test.
class SecureSockets : public ExternalTest {
protected:
    SecureSockets() : ExternalTest(test::installedPath("external/network.so")) {}

    // Generating an RSA key is slow, so both pairs are made once. The second differs in its key
    // alone and serves as a trust anchor that did not sign the peers' certificate.
    static void SetUpTestSuite() {
        s_trusted = new test::TempDir;
        s_stranger = new test::TempDir;
        makeCertificate(s_trusted->path());
        makeCertificate(s_stranger->path());
    }
    static void TearDownTestSuite() {
        delete s_trusted;
        delete s_stranger;
    }

    void SetUp() override {
        ExternalTest::SetUp();
        // Set again for every test, because one of them switches to the other certificate and the
        // environment outlives it.
        trust(*s_trusted);
        m_peers.emplace(
            test::Command{.arguments = {"/usr/bin/python3", test::sourcePath("tests/externals/network/tls_peers.py"),
                                        *s_trusted / "cert.pem", *s_trusted / "key.pem"}});
        // Waits for the whole line of ports, or for the script to end. Without the second
        // condition a script that fails at its start would be noticed only when the wait runs out.
        ASSERT_TRUE(test::eventually([this] { return m_peers->output().ends_with('\n') || !m_peers->isRunning(); }));
        std::istringstream ports(m_peers->output());
        // The order of the four ports is an agreement with the script. If one is missing, the
        // extraction fails and the script's error output is shown.
        ASSERT_TRUE(ports >> m_tls >> m_closing >> m_silent >> m_proxy) << m_peers->errors();
    }

    // The proxy test writes this file; removing it keeps its proxy setting from the next test.
    // Where no file exists, remove just returns false.
    void TearDown() override { std::filesystem::remove(kes::filePath(kes::Folder::Config, kes::applicationIniName())); }

    static void trust(const test::TempDir& folder) { ::setenv("SSL_CERT_FILE", (folder / "cert.pem").c_str(), 1); }

    /// Opens a session; its id, or 0 when the session variable was not written.
    int open(const std::string& host, int port) { return open(host, std::to_string(port)); }
    // Takes the port as text so that a test can pass one that is not a plain number, such as
    // "0443".
    int open(const std::string& host, const std::string& port) {
        // Open leaves the variable alone when it fails, so without this reset an earlier session's
        // id would look like a success.
        runtime.value("session").setText("0");
        run(Open,
            {text(host), text(port), out("cipher"), out("subject"), out("issuer"), runtime.passVariable("session")});
        return std::stoi(variable("session"));
    }
    // Issues a single Read, so a comparison with the full line also checks that one Read gathers
    // the reply however many pieces it came in.
    std::string exchange(int session, const std::string& line) {
        run(Write, {text(std::to_string(session)), text(line)});
        run(Read, {text(std::to_string(session)), out("received")});
        return variable("received");
    }

    static inline test::TempDir* s_trusted = nullptr;
    static inline test::TempDir* s_stranger = nullptr;
    std::optional<test::Subprocess> m_peers;
    int m_tls = 0;
    int m_closing = 0;
    int m_silent = 0;
    int m_proxy = 0;
};

TEST_F(SecureSockets, OpensWritesAndReadsWholeAndNeverReusesAnId) {
    const int first = open("localhost", m_tls);
    ASSERT_GT(first, 0) << errorText();
    expectSuccess();
    EXPECT_FALSE(variable("cipher").empty());
    EXPECT_EQ(variable("subject"), "/CN=localhost");
    EXPECT_EQ(variable("issuer"), "/CN=localhost");
    // These 300001 bytes exceed the 16384 that one TLS record can hold, so at least 19 records
    // have to be sent and put together again.
    const std::string line = std::string(300000, 'q') + "\n";
    EXPECT_EQ(exchange(first, line), line);
    expectSuccess();

    run(Close, {text(std::to_string(first))});
    expectSuccess();
    // A closed id must be refused by name, not treated as an empty read.
    run(Read, {text(std::to_string(first)), out("received")});
    expectError(999, "Invalid Session ID: " + std::to_string(first));
    EXPECT_EQ(status(), "999");

    // The first session is closed by now, yet its number is not given out again, so a stale id
    // cannot reach a newer session.
    ASSERT_EQ(open("localhost", m_tls), first + 1);
    EXPECT_EQ(exchange(first + 1, "zero\n"), "ab");  // the piece ends at the zero byte
}

TEST_F(SecureSockets, RefusesUntrustedAndMisnamedServersAndOnesThatCloseInTheHandshake) {
    struct Case {
        const test::TempDir* trusted;
        std::string host;
        int port;
    };
    // Each case breaks one condition: the signer is unknown, then the certificate names localhost
    // but not the address, then the peer closes although trust and name are right.
    const Case cases[] = {
        {s_stranger, "localhost", m_tls},
        {s_trusted, "127.0.0.1", m_tls},
        {s_trusted, "localhost", m_closing},
    };
    for (const auto& [trusted, host, port] : cases) {
        trust(*trusted);
        EXPECT_EQ(open(host, port), 0) << host << port;
        EXPECT_EQ(errorCode(), 225) << host << port;
        EXPECT_THAT(errorText(), StartsWith("Cannot connect. ")) << host << port;
        // The text must go on after the prefix, so that the user learns a reason.
        EXPECT_GT(errorText().size(), std::string("Cannot connect. ").size());
    }
}

TEST_F(SecureSockets, TunnelsThroughAProxyAndSendsItNothingForAnUnsafeHost) {
    CKesINIFile().write("network", "https_proxy", KesString(std::string("127.0.0.1:") + std::to_string(m_proxy)));
    // Copied into a CONNECT request, the line break would end the line after localhost and make
    // the rest a header of its own. The host is therefore refused with 226.
    EXPECT_EQ(open("localhost\r\nX-Injected: 1", m_tls), 0);
    EXPECT_EQ(errorCode(), 226);
    EXPECT_THAT(errorText(), StartsWith("Unable to connect (localhost\r\nX-Injected: 1:"));

    const int session = open("localhost", m_tls);
    ASSERT_GT(session, 0) << errorText();
    EXPECT_EQ(exchange(session, "through\n"), "through\n");
    ASSERT_TRUE(test::eventually([this] { return m_peers->output().find("CONNECT") != std::string::npos; }));
    // The script prints the request as a Python bytes literal, so its line feeds appear as a
    // backslash and an n, which is why the backslashes are doubled here.
    const std::string request = "b'CONNECT localhost:" + std::to_string(m_tls) + " HTTP/1.1\\n\\n'\n";
    EXPECT_THAT(m_peers->output(), testing::EndsWith("\n" + request));  // the only request after the ports

    EXPECT_EQ(open("localhost", 1), 0);  // the proxy cannot reach that port
    EXPECT_EQ(errorCode(), 226);
    EXPECT_THAT(errorText(), StartsWith("Proxy(127.0.0.1:" + std::to_string(m_proxy) +
                                        ") CONNECT failed: HTTP/1.1 502 Bad Gateway"));

    CKesINIFile().write("network", "https_proxy", "explorer");  // the environment's
    ::setenv("https_proxy", ("http://127.0.0.1:" + std::to_string(m_proxy) + "/").c_str(), 1);
    // The id is kept and checked after unsetenv, because a failing ASSERT returns at once and
    // would leave the proxy set for later tests.
    const int viaEnvironment = open("localhost", m_tls);
    ::unsetenv("https_proxy");
    ASSERT_GT(viaEnvironment, 0) << errorText();
    ASSERT_TRUE(test::eventually([this] {
        const std::string output = m_peers->output();
        return std::count(output.begin(), output.end(), '\n') == 4;  // the ports and three requests
    }));
}

TEST_F(SecureSockets, ASilentServerTimesOutAndLeavesNoDescriptorOrThread) {
    run(SetTimeout, {text("77"), text("200")});
    // Counted after SetTimeout, so that anything this command sets up belongs to the starting
    // value and what remains is due to the failed open.
    const size_t descriptors = entriesOf("/proc/self/fd");
    const size_t threads = entriesOf("/proc/self/task");
    EXPECT_EQ(open("127.0.0.1", m_silent), 0);
    expectError(123, "Command timed out");
    EXPECT_EQ(status(), "");
    EXPECT_EQ(entriesOf("/proc/self/fd"), descriptors);
    EXPECT_EQ(entriesOf("/proc/self/task"), threads);

    run(SetTimeout, {text("0"), text("0")});  // without a limit again
    // Because the old 123 survives a successful open, a caller has to judge Open by the session id
    // and not by the error items.
    ASSERT_GT(open("localhost", m_tls), 0);
    expectError(123, "Command timed out");  // a success changes no error item
}

TEST_F(SecureSockets, ChecksItsParametersAndRefusesAnEmptyWrite) {
    run(Open, {text("localhost"), text("1"), out("a"), out("b"), out("c")});
    expectError(1011, "6 parameters expected, but only 5 given.");
    EXPECT_EQ(status(), "1011");
    run(SetTimeout, {text("1")});
    expectError(1011, "2 parameters expected, but only 1 given.");

    EXPECT_EQ(open("", m_tls), 0);
    EXPECT_THAT(errorText(), StartsWith("Unable to connect (:" + std::to_string(m_tls) + "). "));
    EXPECT_EQ(open("localhost", "0443"), 0);  // no service of that name: port 0
    // The message repeats the port as it was given, not the 0 it was resolved to.
    EXPECT_THAT(errorText(), StartsWith("Unable to connect (localhost:0443). "));

    const int session = open("localhost", m_tls);
    ASSERT_GT(session, 0);
    run(Write, {text(std::to_string(session)), text("")});
    EXPECT_EQ(errorCode(), 999);
    EXPECT_THAT(errorText(), StartsWith("Exception during write operation. "));
    // The 5 is a marker: an unknown command that cleared or set the error code would replace it.
    runtime.value("#ERRCODE").setNumber(5);
    run(9, {text(std::to_string(session))});  // no such command: nothing happens
    EXPECT_EQ(errorCode(), 5);
}

}  // namespace
