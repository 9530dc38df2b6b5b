/*
 * Runs the commands of a small test module through the external interface and checks what the
 * caller can see afterwards: error code and text, status, result field and log lines. The
 * profiling tests also depend on a settings file, which has to be on disk before the module runs
 * its first command. The last test starts this same program again as a child process, because the
 * profile dump appears only when a process ends.
 */
#include <gtest/gtest.h>

#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/Subprocess.h"

namespace externals::testing {
namespace {

// The numbers run from 2 to 7, so 1 and 8 lie just outside them on either side. The failure table
// below uses both as unknown commands.
enum Command : int16_t { Succeed = 2, Fail, Standard, Other, Disabled, Counted };

class Framework : public ExternalTest {
protected:
    Framework() : ExternalTest(std::filesystem::path(QUELVANE_TEST_EXTERNALS) / "frameworktest.so") {}
};

TEST_F(Framework, ASuccessfulCommandResetsTheErrorItems) {
    // The error items start out stale, so the checks below show that the command itself cleared
    // them.
    runtime.value("#ERRCODE").setInt(9);
    runtime.value("#ERRTEXT").setText("old");
    run(Succeed, {out("done")});
    expectSuccess();
    EXPECT_EQ(status(), "0");
    EXPECT_EQ(result(), "written");
    EXPECT_EQ(variable("done"), "done");
}

TEST_F(Framework, EachKindOfFailureBecomesACodeAndAText) {
    struct Case {
        Command command;
        Parameters parameters;
        int code;
        std::string text;
        std::string status;
    };
    // The code is cut to 16 bits while the status keeps the whole number: 70000 - 65536 gives code
    // 4464, but the status stays "70000". A standard exception keeps its own text, whereas a
    // thrown value of another type gets a fixed one.
    const Case cases[] = {
        {Fail, {text("4711"), text("x")}, 4711, "x", "4711"},
        {Fail, {text("70000"), text("wide")}, static_cast<int16_t>(70000), "wide", "70000"},
        {Standard, {text("bad things")}, 123, "bad things", "123"},
        {Other, {}, 125, "Unspecified system exception.", "125"},
        {Disabled, {}, 15, "Invalid function index.", "15"},
        {Command(1), {}, 15, "Invalid function index.", "15"},
        {Command(8), {}, 15, "Invalid function index.", "15"},
        {Counted, {text("1")}, 1011, "2 parameters expected, but only 1 given.", "1011"},
    };
    for (const Case& c : cases) {
        run(c.command, c.parameters);
        expectError(c.code, c.text);
        EXPECT_EQ(status(), c.status) << c.command;
    }
}

TEST_F(Framework, AFailedCommandKeepsWhatItWroteToTheResultAndLogsItsName) {
    const test::ProcessLog log;
    run(Fail, {text("4711"), text("x")});
    // The module writes "before" to the result field and then fails, so the failure must not undo
    // the write.
    EXPECT_EQ(result(), "before");
    const std::string text = log.text();
    EXPECT_NE(text.find("Function     : Fail"), std::string::npos) << text;
    EXPECT_NE(text.find("VKT Location : "), std::string::npos);
}

TEST_F(Framework, TracingNamesTheCommandAtItsStartAndEnd) {
    const test::ProcessLog log(1);
    run(Succeed, {out("done")});
    const std::string text = log.text();
    EXPECT_NE(text.find("CALL:  : "), std::string::npos) << text;
    EXPECT_NE(text.find("END:  : "), std::string::npos);
}

/// The settings of this test program.
std::filesystem::path settingsFile() {
    return test::home() / "etc/externals_framework_tests.ini";
}

/// The switch is read on a module's first command, so this test sets it and then has the module forget its profile,
/// which also drops what earlier tests counted.
class ProfiledFramework : public Framework {
protected:
    void SetUp() override {
        // The file comes first, so that the first command after the forget already reads
        // profile=1.
        test::writeFile(settingsFile(), "[Debug]\nprofile=1\n");
        Framework::SetUp();
        forgetModuleState(kForgetProfile);
    }
    void TearDown() override {
        // Removed before the forget, so that the next time the module reads the switch it no
        // longer finds this setting.
        std::filesystem::remove(settingsFile());
        forgetModuleState(kForgetProfile);
    }

private:
    static constexpr const char* kForgetProfile = "frameworktestForgetProfile";
};

TEST_F(ProfiledFramework, EachCallAddsItsDurationToTheCommandsRecord) {
    const test::ProcessLog log;
    run(Succeed, {out("done")});
    run(Succeed, {out("done")});
    run(Fail, {text("1"), text("x")});
    const std::string text = log.text();
    // Counts are kept per command name: the two Succeed calls log 1 and then 2, while Fail starts
    // its own count at 1.
    EXPECT_NE(text.find("PROFILE: Z7 func: Succeed  [c: 1 |"), std::string::npos) << text;
    EXPECT_NE(text.find("PROFILE: Z7 func: Succeed  [c: 2 |"), std::string::npos);
    EXPECT_NE(text.find("PROFILE: Z7 func: Fail  [c: 1 |"), std::string::npos);
}

constexpr const char* kDumpChild = "FRAMEWORK_DUMP_CHILD";

/// Profiles, and logs to the console too, so that the process that started this one sees the dump at its end. Only
/// that process sets this up: the settings stay until the dump.
class DumpingFramework : public Framework {
protected:
    void SetUp() override {
        // A skip in SetUp also skips the test body, so an ordinary run neither writes the settings
        // nor runs the commands. Only the presence of the variable counts, not its value.
        if (!std::getenv(kDumpChild)) GTEST_SKIP() << "run by TheProfileIsDumpedWhenTheProcessEnds";
        test::writeFile(settingsFile(), "[Debug]\nprofile=1\n[Logging]\nconsole=1\n");
        Framework::SetUp();
    }
};

TEST_F(DumpingFramework, RunsCommandsInAProcessThatEndsAfterThem) {
    run(Succeed, {out("done")});
    run(Succeed, {out("done")});
    run(Fail, {text("1"), text("x")});
}

TEST(FrameworkDump, TheProfileIsDumpedWhenTheProcessEnds) {
    // The path /proc/self/exe leads back to this test program, and the filter limits the child to
    // one test, so the dumped counts of 2 and 1 come from that test alone.
    const test::Outcome outcome =
        test::run({{"/proc/self/exe", "--gtest_filter=DumpingFramework.RunsCommandsInAProcessThatEndsAfterThem"},
                   {{kDumpChild, "1"}}});
    const std::string log = outcome.output + outcome.errors;
    EXPECT_NE(log.find("function name;call count;total time;min;max;avg"), std::string::npos) << log;
    EXPECT_NE(log.find("PRDUMP: Succeed;2;"), std::string::npos) << log;
    EXPECT_NE(log.find("PRDUMP: Fail;1;"), std::string::npos) << log;
}

}  // namespace
}  // namespace externals::testing
