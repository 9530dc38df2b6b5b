#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/Environment.h"
#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"

namespace externals::testing {
namespace {

enum NetworkCommand : int16_t { MacAddress = 16, MutexRequest = 21, MutexRelease, LaunchBrowser = 31 };

class NetworkCommands : public ExternalTest {
protected:
    NetworkCommands() : ExternalTest(test::installedPath("external/corecmd.so")) {}

    void request(const char* name, const char* timeout, const char* mode) {
        run(MutexRequest, {text(name), text(timeout), text(mode), out("handle")});
    }

    /// A process of its own that owns the mutex until it is killed.
    pid_t holdInAnotherProcess(const char* name) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            request(name, "0", "1");
            const char answer = errorCode() == 0 ? '1' : '0';
            (void)::write(ready[1], &answer, 1);
            ::pause();
            ::_exit(0);
        }
        char answer = 0;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        EXPECT_EQ(answer, '1');
        ::close(ready[0]);
        ::close(ready[1]);
        return child;
    }
};

TEST_F(NetworkCommands, AMutexOfAnotherProcessIsRefusedWaitedForAndFreedWhenItDies) {
    const pid_t owner = holdInAnotherProcess("shared job");
    request("shared job", "100", "0");
    expectError(10, "Mutex already exists.");
    const auto start = std::chrono::steady_clock::now();
    request("shared job", "100", "1");
    expectError(-1, "Timeout.");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);
    request("shared job", "1000", "0");
    expectSuccess();
    run(MutexRelease, {text(variable("handle"))});
    expectSuccess();
}

TEST_F(NetworkCommands, OwnershipIsRecursiveAndHandlesAreTheSmallestFree) {
    request("mine", "0", "1");
    expectSuccess();
    EXPECT_EQ(variable("handle"), "1");
    request("mine", "0", "1");
    expectSuccess();
    EXPECT_EQ(variable("handle"), "2");
    run(MutexRelease, {text("1")});
    expectSuccess();
    run(MutexRelease, {text("2")});
    expectSuccess();
    run(MutexRelease, {text("not a number")});
    expectError(123, "Unable to release mutex.");
    request("mine", "0", "0");
    EXPECT_EQ(variable("handle"), "1");
}

TEST_F(NetworkCommands, TheBrowserGetsTheAddressAsOneArgument) {
    const test::TempDir folder;
    const auto arguments = folder / "arguments";
    test::writeFile(folder / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                             arguments.string() + "'\nexit ${OPENER_EXIT:-0}\n");
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    ASSERT_TRUE(
        platform::setEnvironmentVariable("PATH", folder.path().string() + ":" + platform::environmentVariable("PATH")));
    const std::string address = "http://host/a b?q=\"x\" 'y'; rm -rf /";
    run(LaunchBrowser, {text(""), text(""), text(address)});
    expectSuccess();
    EXPECT_EQ(test::readFile(arguments), address + "\n");
    ASSERT_TRUE(platform::setEnvironmentVariable("OPENER_EXIT", "2"));
    run(LaunchBrowser, {text(""), text(""), text("x")});
    expectError(222, "Unable to launch url (x). The specified file was not found. ");
}

TEST_F(NetworkCommands, TheMacAddressIsOneOfAnEthernetInterface) {
    runtime.value("address").setText("unset");
    run(MacAddress, {runtime.passVariable("address")});
    expectSuccess();
    const std::string address = variable("address");
    EXPECT_TRUE(address == "unset" || address.size() == 12) << address;
}

}  // namespace
}  // namespace externals::testing
