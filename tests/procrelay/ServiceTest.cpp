#include <csignal>

#include "tests/procrelay/RelayFixture.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class Service : public RelayFixture {
protected:
    test::Command asService() const {
        test::Command start = command({"service"});
        start.environment["NOTIFY_SOCKET"] = m_manager.reportAddress();
        return start;
    }

    fs::path m_unit = m_manager.unitFolder() / "ProcRelay.service";
    fs::path m_bootLink = m_manager.unitFolder() / "multi-user.target.wants/ProcRelay.service";
};

TEST_F(Service, InstallWritesAUnitThatSystemdAcceptsAndRemoveRemovesIt) {
    const auto installed = run({"--install", "--result", "3"});
    EXPECT_EQ(installed.exitCode, 0);
    EXPECT_EQ(installed.errors, "OK   : Successfully set up as System Service.\n");
    EXPECT_TRUE(fs::equivalent(m_bootLink, m_unit));
    const auto check = test::run({{"systemd-analyze", "verify", "--man=no", m_unit}});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_THAT(check.errors, testing::Not(HasSubstr("ProcRelay")));

    const auto again = run({"-inst", "--result", "4"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_THAT(again.errors, HasSubstr("ERROR: Cannot create service 'ProcRelay (ProcRelay)'. "));
    // The refused second installation must leave the stored options alone: still 3, not 4.
    EXPECT_EQ(run({"--getoptions"}).output, "--result 3\n");

    EXPECT_EQ(run({"--remove"}).errors, "OK   : Successfully removed from System Services.\n");
    // exists() follows links and is false for a dangling one, so the boot link needs is_symlink().
    EXPECT_FALSE(fs::exists(m_unit) || fs::is_symlink(m_bootLink));
    EXPECT_EQ(run({"--getoptions"}).exitCode, 1);
}

TEST_F(Service, RunUsesTheStoredOptions) {
    run({"--install"});
    // Stores the options without running the application, or the status would be 9.
    EXPECT_EQ(run({"-so", "--result", "9"}).exitCode, 0);
    EXPECT_EQ(run({"run"}).exitCode, 9);
    // Command words are case-sensitive: "RUN" starts the application plainly, without the stored
    // result of 9.
    EXPECT_EQ(run({"RUN"}).exitCode, 0);
    // Too long to be stored. The next line shows that the earlier options survive the refusal.
    EXPECT_EQ(run({"--setoptions", std::string(2048, 'x')}).exitCode, 1);
    EXPECT_EQ(run({"-go"}).output, "--result 9\n");
    run({"--setoptions"});
    EXPECT_EQ(run({"run"}).exitCode, 0);
}

TEST_F(Service, TheCommandWordsFailWithoutAService) {
    const std::pair<const char*, const char*> cases[] = {
        {"run", "ERROR: Can't open registry key.\n"},
        {"--setoptions", "ERROR: Can't open registry key.\n"},
        {"--remove", "ERROR: Cannot open service manager. "},
        {"service", "ERROR: Cannot start service control dispatcher.\n"},
    };
    for (const auto& [word, error] : cases) {
        const auto outcome = run({word});
        EXPECT_EQ(outcome.exitCode, 1) << word;
        EXPECT_THAT(outcome.errors, testing::StartsWith(error));
    }
}

TEST_F(Service, AStopRequestWaitsForTheWorkToEnd) {
    run({"--install", "--do", "wait"});
    test::Subprocess service(asService());
    // Both are needed: the report shows that the service is up, the line that the work has begun.
    ASSERT_TRUE(m_manager.receives("READY=1") && says(service, "waiting"));
    service.signal(SIGTERM);
    EXPECT_TRUE(m_manager.receives("STOPPING=1"));
    const auto outcome = service.wait();
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_THAT(outcome.output, HasSubstr("asked to terminate\nwork ended\n"));
}

TEST_F(Service, AStopRequestDuringTheStartKeepsTheWorkFromBeginning) {
    // The application blocks in init(). A status of 0 instead of the stored 9 shows that execute()
    // did not supply it.
    run({"--install", "--do", "start-slowly", "--result", "9"});
    test::Subprocess service(asService());
    ASSERT_TRUE(says(service, "waiting"));
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait().exitCode, 0);
}

TEST_F(Service, AnApplicationThatGoesOnIsStoppedByASecondProcess) {
    // This work ignores terminate() and watches for the mark, so the service ends only when
    // another process with "--shutdown" has created it. That process must be startable from the
    // replaced file.
    run({"--install", "--do", "wait-for-shutdown"});
    test::Subprocess service(asService());
    ASSERT_TRUE(says(service, "waiting"));
    fs::remove(m_program);  // An upgrade replaces the file under the running service.
    fs::copy(test::installedPath("ProcRelay"), m_program);
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait().exitCode, 0);
}

}  // namespace
