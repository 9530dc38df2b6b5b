/*
 * Starts real pardorun processes on a temporary home and talks to them over the host protocol, so
 * that handing over, running side by side and reporting to a host are seen from outside. The
 * fixture makes two libraries before a test starts anything. Each Runtime forks a child with an
 * environment of its own, and connect() polls until that child answers. A request to close a
 * library serves as the probe: code 1 where that process had it open, 0 where it did not.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/desktop/app/AppPlatform.h"
#include "runtime/desktop/app/HostProtocol.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/library/file/LibraryFile.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"
#include "tests/support/VirtualDisplay.h"

namespace pardo {
namespace {

/// pardorun of the installation, in a home of its own on the offscreen platform.
class Runtime {
public:
    Runtime(const std::filesystem::path& home, std::vector<std::string> arguments, const std::string& display = {}) {
        const std::string program = test::installedPath("pardorun").native();
        arguments.insert(arguments.begin(), program);
        // The parent keeps the child's id and returns here. What follows runs in the child, so its
        // setenv calls leave the test's own environment alone. That part has to end in execv or
        // _exit, because a return would let the child run on as a second copy of the tests.
        m_process = ::fork();
        if (m_process != 0) return;
        ::setenv("QUELVANE_HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
        if (display.empty()) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        } else {
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            ::setenv("DISPLAY", display.c_str(), 1);
        }
        // The array ends with a null pointer, as execv requires, and points into the strings of
        // arguments, which stay in place until the program is replaced. The exit code 127 is
        // reached when execv fails.
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    // wait() sets the id to zero, so a runtime that a test has already waited for is neither
    // signalled nor waited for again. SIGKILL also ends a runtime that hangs, and the wait after
    // it leaves no zombie behind.
    ~Runtime() {
        if (m_process > 0) ::kill(m_process, SIGKILL), wait();
    }

    pid_t process() const { return m_process; }
    int wait() {
        int status = 0;
        ::waitpid(std::exchange(m_process, 0), &status, 0);
        // A runtime that a signal ended gives -1. A test that sends SIGTERM and expects 0
        // therefore also checks that the runtime handles the signal and exits by itself.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    /// Its host protocol, once it listens; a start on a busy machine may take long.
    std::optional<HostClient> connect(bool asHost = false) const {
        // Each attempt is stored here, so the connection that succeeds is the one returned. When
        // the time runs out the last attempt has left it empty, which the caller must check.
        std::optional<HostClient> client;
        (void)test::eventually([&] { return (client = HostClient::connect(m_process, asHost)).has_value(); });
        return client;
    }

private:
    pid_t m_process = 0;
};

class SingleInstance : public test::DataFileTest {
protected:
    SingleInstance() {
        ::setenv("QUELVANE_HOME", folder.path().c_str(), 1);
        // The server lives as long as this constructor and each library is closed in the loop, so
        // the files are no longer in use here when a runtime opens them.
        DataFileServer server;
        for (const auto& path : {libraryPath, otherPath}) {
            LibraryFile library(server.connect());
            EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None);
            (void)library.close();
        }
    }
    // The variable belongs to the whole test process and would otherwise point later tests at a
    // folder that is gone.
    ~SingleInstance() override { ::unsetenv("QUELVANE_HOME"); }

    /// Whether the runtime closes the library that its command line names. The start-up commands open it, and a
    /// request may be served before they have run.
    static bool closesItsStartLibrary(const HostClient& host, const std::vector<uint8_t>& name) {
        // The request that answers 1 has also closed the library, so a second call for the same
        // library would wait in vain.
        return test::eventually([&] {
            const auto answer = host.request(HostRequest::CloseLibrary, name);
            return answer && answer->code == 1;
        });
    }

    // Requests name a library by its file name in capitals without the extension, so Stock.lbs is
    // asked for as STOCK.
    std::filesystem::path libraryPath = folder / "Stock.lbs";
    std::filesystem::path otherPath = folder / "Other.lbs";
};

TEST_F(SingleInstance, ASecondStartHandsItsLibraryToTheFirst) {
    // Without this setting each start runs on its own, as the next test shows, so it has to be
    // stored before the first runtime starts.
    AppPlatform(test::installedPath("pardorun").parent_path()).setSingleInstanceSetting(true);
    Runtime first(folder.path(), {});
    const auto host = first.connect();
    ASSERT_TRUE(host);
    // The first runtime starts without a library. The 0 here makes the 1 further down proof that
    // the library came from the second start.
    EXPECT_EQ(host->request(HostRequest::CloseLibrary, {'S', 'T', 'O', 'C', 'K'})->code, 0);

    Runtime second(folder.path(), {(folder / "Stock").native()});  // the extension is added
    // The second runtime ends once it has handed over, so the request after this wait is sent
    // once, without polling.
    EXPECT_EQ(second.wait(), 0);
    EXPECT_EQ(host->request(HostRequest::CloseLibrary, {'S', 'T', 'O', 'C', 'K'})->code, 1);
    EXPECT_EQ(host->request(HostRequest::ProcessId)->code, static_cast<uint32_t>(first.process()));

    ::kill(first.process(), SIGTERM);  // the end of the session
    EXPECT_EQ(first.wait(), 0);
    EXPECT_FALSE(std::filesystem::exists(instanceSocketPath(first.process())));
}

TEST_F(SingleInstance, WithoutTheSettingEachStartRunsOnItsOwn) {
    Runtime first(folder.path(), {libraryPath.native()});
    const auto firstHost = first.connect();
    ASSERT_TRUE(firstHost);
    Runtime second(folder.path(), {otherPath.native()});
    const auto secondHost = second.connect();
    ASSERT_TRUE(secondHost);
    // The polling call comes first: once the second runtime has had its own library open, the 0
    // for STOCK cannot merely mean that its start-up commands are still to run. STOCK is then
    // still open in the first runtime.
    EXPECT_TRUE(closesItsStartLibrary(*secondHost, {'O', 'T', 'H', 'E', 'R'}));
    EXPECT_EQ(secondHost->request(HostRequest::CloseLibrary, {'S', 'T', 'O', 'C', 'K'})->code, 0);
    EXPECT_TRUE(closesItsStartLibrary(*firstHost, {'S', 'T', 'O', 'C', 'K'}));
}

/// The id of the display's root window, as a host would give its own window.
std::string rootWindowOf(const std::string& display) {
    const test::Outcome info = test::run({{"xwininfo", "-root"}, {{"DISPLAY", display}}, {}});
    const size_t at = info.output.find("Window id: 0x");
    if (at == std::string::npos) return {};
    // Skips the prefix with its 0x and stops at the next space, so "Window id: 0x50d (the root
    // window)" gives 50d. Output without the prefix, as from a failed command, gives an empty
    // string.
    const size_t start = at + std::string_view("Window id: 0x").size();
    return info.output.substr(start, info.output.find(' ', start) - start);
}

TEST_F(SingleInstance, AHostHearsWhenTheRuntimeInItsWindowIsReadyAndWhenItIsGone) {
    const test::VirtualDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "no virtual display";
    const std::string host = rootWindowOf(display.name());
    ASSERT_FALSE(host.empty());
    // The window's hexadecimal digits follow /X directly, as in /X50d. Naming a display makes the
    // runtime use xcb, since the offscreen platform has no window that it could be put into.
    Runtime runtime(folder.path(), {"/X" + host}, display.name());
    const auto client = runtime.connect(true);
    ASSERT_TRUE(client);
    const auto ready = client->nextNotice();
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->code, static_cast<uint32_t>(HostRequest::HostReady));
    ASSERT_EQ(ready->bytes.size(), sizeof(uint64_t));
    EXPECT_NE(loadLittle<uint64_t>(ready->bytes, 0), 0);

    ::kill(runtime.process(), SIGTERM);
    // An orderly end still sends this notice, so it is read before the test waits for the exit
    // code.
    const auto gone = client->nextNotice();
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->code, static_cast<uint32_t>(HostRequest::MainWindowGone));
    EXPECT_EQ(runtime.wait(), 0);
}

}  // namespace
}  // namespace pardo
