#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/Environment.h"
#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/Subprocess.h"

namespace externals::testing {
namespace {

/// Command numbers: the row less 999.
enum Command : int16_t {
    LibraryTestload = 2,
    GetEnvironment,
    SetEnvironment,
    ConsoleIn = 7,
    EngineTrace = 10,
    Md5,
    VolumeSerial,
    GetUserName = 20,
    SystemLog = 24,
    SysExit = 32,
    SetTracelevel = 33,
    GetLanguages = 55,
    IniRead = 52,
    IniWrite,
    LogExecInfo = 62,
    MemoryInfo = 65,
    AllowFatalDialog = 72,
    Timestamp = 74,
    SettingWrite = 77,
};

class Corecmd : public ExternalTest {
protected:
    Corecmd() : ExternalTest(test::installedPath("external/corecmd.so")) {}

    pardo::ListValue& lines(std::string_view name, const std::vector<std::string>& texts) {
        pardo::ListValue& list = runtime.list(name, {std::string(name) + "text"});
        for (const std::string& text : texts) {
            (void)list.appendRow();
            list.setCellAt(list.rowCount(), 1, Value::ofText(text));
        }
        return list;
    }

    /// Runs Console In with `typed` on standard input; gives what it wrote to standard output.
    std::string consoleIn(const test::TempDir& folder, Parameters parameters, const std::string& typed) {
        const std::filesystem::path input = folder / "input.txt";
        const std::filesystem::path output = folder / "output.txt";
        test::writeFile(input, typed);
        std::fflush(stdout);
        const int savedInput = ::dup(STDIN_FILENO);
        const int savedOutput = ::dup(STDOUT_FILENO);
        EXPECT_TRUE(std::freopen(input.c_str(), "r", stdin));
        EXPECT_TRUE(std::freopen(output.c_str(), "w", stdout));
        run(ConsoleIn, std::move(parameters));
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(savedInput, STDIN_FILENO);
        ::dup2(savedOutput, STDOUT_FILENO);
        ::close(savedInput);
        ::close(savedOutput);
        std::clearerr(stdin);
        std::cin.clear();
        return test::readFile(output);
    }
};

TEST_F(Corecmd, ConsoleInPadsThePromptToItsFullLength) {
    const test::TempDir folder;
    struct Case {
        std::string length;
        std::string shown;
    };
    const Case cases[] = {
        {"10", "Name     :"},
        {"5", "Name:"},
        {"0", "Name:"},
        // No wider than the longest prompt, however large the length asked for.
        {"2000000000", std::string(1000, ' ').replace(0, 4, "Name").replace(999, 1, ":")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(consoleIn(folder, {out("typed"), text("Name"), text(":"), text(c.length)}, "Ann\n"), c.shown);
        EXPECT_EQ(status(), "0") << c.length;
        EXPECT_EQ(variable("typed"), "Ann");
    }
    EXPECT_EQ(consoleIn(folder, {out("typed"), text("Name"), text(":"), text("abc")}, "Ann\n"), "");
    EXPECT_EQ(status(), "2");
    EXPECT_EQ(consoleIn(folder, {out("typed"), text("Name"), text("::")}, "Ann\n"), "");
    EXPECT_EQ(status(), "2");
}

TEST_F(Corecmd, RowsWithoutACommandAreRefused) {
    for (const int16_t command : {1, 14, 27, 29, 30, 78}) {
        run(command, {out("untouched")});
        expectError(15, "Invalid function index.");
        EXPECT_EQ(status(), "15") << command;
        EXPECT_EQ(variable("untouched"), "") << command;
    }
}

TEST_F(Corecmd, EnvironmentCommandsReportThroughTheStatus) {
    struct Case {
        Command command;
        Parameters parameters;
        std::string status;
    };
    const Case cases[] = {
        {GetEnvironment, {text("CORECMD_TEST")}, "1"},
        {GetEnvironment, {text(""), out("value")}, "2"},
        {GetEnvironment, {text("CORECMD_UNSET"), out("value")}, "10"},
        {SetEnvironment, {text("CORECMD_TEST"), text("")}, "3"},
        {SetEnvironment, {text("CORECMD_TEST"), text("set")}, "0"},
        {GetEnvironment, {text("CORECMD_TEST"), out("value")}, "0"},
    };
    for (const Case& c : cases) {
        run(c.command, c.parameters);
        EXPECT_EQ(status(), c.status) << c.command;
    }
    EXPECT_EQ(variable("value"), "set");
    EXPECT_EQ(platform::environmentVariable("CORECMD_TEST"), "set");
}

TEST_F(Corecmd, ALibraryThatIsMissingIsSaidToBeSo) {
    run(LibraryTestload, {text("/no/such/library.so"), out("reason")});
    EXPECT_EQ(status(), "10");
    EXPECT_EQ(variable("reason"), "the file does not exist.");
    run(LibraryTestload, {text("libc.so.6"), out("reason")});
    EXPECT_EQ(status(), "0");
    EXPECT_EQ(variable("reason"), "");
}

TEST_F(Corecmd, EngineTraceAppendsWithWindowsLineEnds) {
    const test::TempDir folder;
    const std::string path = (folder / "trace.txt").string();
    run(EngineTrace, {text(path), text("one\ntwo")});
    run(EngineTrace, {text(path), text("!")});
    EXPECT_EQ(status(), "0");
    EXPECT_EQ(test::readFile(path), "one\r\ntwo!");
    run(EngineTrace, {text((folder / "missing/trace.txt").string()), text("x")});
    EXPECT_EQ(status(), "1");
}

TEST_F(Corecmd, ExecutionLogLinesQuoteEachFieldAsItIs) {
    run(LogExecInfo, {text("17"), text("Load"), text("P1"), text("said \"done\"; ok")});
    expectSuccess();
    const std::string log = test::readFile(test::home() / "log/execution.log");
    ASSERT_TRUE(log.ends_with(";\"INFO\";\"17\";\"Load\";\"P1\";\"said \"done\"; ok\"\n")) << log;
    constexpr size_t kTimeLength = 19;  // 2004-03-09 17:05:02
    EXPECT_EQ(log.find('"', 1), kTimeLength + 1);
    run(LogExecInfo, {text("17"), text("Load")});
    expectError(1011, "4 parameters expected, but only 2 given.");
}

TEST_F(Corecmd, SystemLogReplacesTheHighestPlaceholderFirst) {
    const test::ProcessLog log;
    lines("arguments", {"x", "y", "z", "4", "5", "6", "7", "8", "9", "ten"});
    run(SystemLog,
        {text("app"), text("7"), text("file"), text("3"), text("#1 #2 #10"), runtime.passVariable("arguments")});
    expectSuccess();
    EXPECT_NE(status().find("x y ten"), std::string::npos) << status();
    EXPECT_NE(log.text().find("x y ten"), std::string::npos);
}

TEST_F(Corecmd, IniReadFailsRatherThanGiveTheDefault) {
    runtime.value("value").setText("kept");
    run(IniRead, {text("Group"), text("Missing"), text("default"), runtime.passVariable("value")});
    EXPECT_EQ(errorCode(), 15);
    EXPECT_TRUE(errorText().starts_with("INI Read failed.")) << errorText();
    EXPECT_EQ(variable("value"), "kept");
    run(IniWrite, {text("Group"), text("Key"), text("written"), text("mine.ini")});
    expectSuccess();
    run(IniRead, {text("Group"), text("Key"), text(""), out("value"), text("mine.ini")});
    expectSuccess();
    EXPECT_EQ(variable("value"), "written");
    EXPECT_TRUE(std::filesystem::exists(test::home() / "etc/mine.ini"));
}

TEST_F(Corecmd, SettingsNeedAScopeInCapitals) {
    run(SettingWrite, {text("user"), text("Software\\Test"), text("k"), text("v")});
    expectError(15, "Wrong scope name.");
    run(SettingWrite, {text("USER"), text("Software\\Test"), text("k"), text("v")});
    expectSuccess();
}

TEST_F(Corecmd, TheLanguagesAreAFixedListInTheFirstColumn) {
    pardo::ListValue& list = lines("languages", {"a", "b", "c", "d", "e"});
    run(GetLanguages, {runtime.passVariable("languages")});
    expectSuccess();
    EXPECT_EQ(textOf(list.copyOfCell(1, 1)), "DE_DE");
    EXPECT_EQ(textOf(list.copyOfCell(3, 1)), "EN_US");
    EXPECT_EQ(textOf(list.copyOfCell(4, 1)), "d");
}

TEST_F(Corecmd, ProcessFactsAreWritten) {
    run(Md5, {text("abc"), out("digest")});
    EXPECT_EQ(variable("digest"), "900150983CD24FB0D6963F7D28E17F72");
    run(GetUserName, {out("user")});
    expectSuccess();
    EXPECT_FALSE(variable("user").empty());
    Parameters counters;
    for (int k = 1; k <= 9; ++k) counters.push_back(out("m" + std::to_string(k)));
    run(MemoryInfo, counters);
    expectSuccess();
    EXPECT_GT(std::stoull(variable("m3")), 0u);
    EXPECT_EQ(variable("m4"), "0");
    run(Timestamp, {out("now")});
    expectSuccess();
    EXPECT_FALSE(variable("now").empty());
}

TEST_F(Corecmd, TraceLevelAndFatalDialogAreSet) {
    run(SetTracelevel, {text("2")});
    EXPECT_EQ(CKesLog::sTraceLevel.load(), 2);
    run(SetTracelevel, {text("0")});
    run(AllowFatalDialog, {text("1")});
    EXPECT_EQ(CKesLog::sAllowFatalDialog.load(), 1);
    run(AllowFatalDialog, {text("-1")});
    EXPECT_EQ(CKesLog::sAllowFatalDialog.load(), 0);
    run(AllowFatalDialog);
    EXPECT_EQ(errorCode(), 1011);
}

TEST_F(Corecmd, OnlyTheRootDriveHasASerialNumber) {
    run(VolumeSerial, {text("2"), out("serial")});
    expectSuccess();
    EXPECT_FALSE(variable("serial").empty());
    run(VolumeSerial, {text("3"), out("serial")});
    EXPECT_EQ(variable("serial"), "");
}

constexpr const char* kExitChild = "CORECMD_EXIT_CHILD";

TEST_F(Corecmd, SysExitEndsTheProcessWithItsCode) {
    if (!std::getenv(kExitChild)) GTEST_SKIP() << "run by TheProcessEndsWithTheCode";
    run(SysExit, {text("7")});
}

TEST(CorecmdExit, TheProcessEndsWithTheCode) {
    const test::Outcome outcome =
        test::run({{"/proc/self/exe", "--gtest_filter=Corecmd.SysExitEndsTheProcessWithItsCode"}, {{kExitChild, "1"}}});
    EXPECT_EQ(outcome.exitCode, 7) << outcome.output << outcome.errors;
}

}  // namespace
}  // namespace externals::testing
