/*
 * Runs the process starter with HostedApplication.cpp inside it and checks what a caller can
 * observe: exit status, output, errors and the system log. The option "--do" selects how the
 * application behaves. Tests of plain runs use run(), which returns after the process has ended.
 * Tests of signals start a Subprocess, wait with says() for a line that proves the application has
 * got far enough, and then send the signal; without that wait it could arrive during the start.
 */
#include <algorithm>
#include <csignal>
#include <sstream>

#include "tests/procrelay/RelayFixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using ProcRelay = RelayFixture;

// A process killed by a signal is reported as 128 plus the signal's number, as shells do: 130 for
// SIGINT, 139 for SIGSEGV.
constexpr int kEndedBySignal = 128;

TEST_F(ProcRelay, HostsTheApplication) {
    const auto outcome = run({"--do", "describe", "--tracelevel", "1", "--console"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_THAT(outcome.output, testing::StartsWith("\nQuelvane (3.0.0.877)\nCopyright (C) The Quelvane authors\n\n"
                                                    "ProcRelay\n\n"));
    EXPECT_THAT(outcome.output, HasSubstr("ProcRelay|" + m_library.parent_path().native() + ":/"));
    EXPECT_THAT(outcome.output, HasSubstr("TRC 1: executing\n"));
    EXPECT_EQ(outcome.errors, "INFO : Application stopped.\n");
    EXPECT_THAT(log(), Not(HasSubstr("ERROR")));
}

TEST_F(ProcRelay, EveryFailureHasItsCode) {
    // The code is what the message names, the status what the parent process sees. A status holds
    // eight bits, so 2001 becomes 2001 - 7 * 256 = 209 and 20099 becomes 131. The code 256 would
    // become 0 and look like success, so 255 is expected instead.
    const struct {
        std::vector<std::string> arguments;
        int code;
        int status;
        const char* error;
    } cases[] = {
        {{"--result", "7"}, 7, 7, ""},
        {{"--result", "256"}, 256, 255, ""},
        {{"--do", "refuse"}, 110, 110, ""},
        {{"--do", "throw-string"}, 2001, 209, "ERROR: Internal System Error. a string\n"},
        {{"--do", "throw-exception"}, 2002, 210, "ERROR: Internal System Error. an exception\n"},
        {{"--do", "throw-text"}, 20099, 131, "ERROR: Internal System Error: a text\n"},
        {{"--do", "throw-number"}, 20099, 131, "ERROR: Internal System Error.\n"},
    };
    for (const auto& [arguments, code, status, error] : cases) {
        const auto outcome = run(arguments);
        EXPECT_EQ(outcome.exitCode, status) << arguments.back();
        EXPECT_THAT(outcome.errors,
                    testing::EndsWith(std::string(error) +
                                      "ERROR: Application stopped with exit code: " + std::to_string(code) + '\n'));
    }
}

TEST_F(ProcRelay, LoadsItsLibraryFromNowhereElse) {
    std::filesystem::rename(m_library, m_folder / "ProcRelay.so");
    test::Command fromThere = command({});
    // The library now lies in the working directory, where it must not be picked up.
    fromThere.folder = m_folder.path();
    const auto missing = test::run(fromThere);
    EXPECT_EQ(missing.exitCode, 100);
    EXPECT_THAT(missing.errors, HasSubstr("ERROR: Cannot start application.\n"));

    // This library loads but has no createApplicationInstance(), so the failure comes one step
    // later. The link's target is relative to the folder of the link.
    std::filesystem::create_symlink("libkesbase.so", m_library);
    const auto foreign = run({});
    EXPECT_EQ(foreign.exitCode, 100);
    EXPECT_THAT(foreign.errors, HasSubstr("Cannot find application entry function. "));
}

TEST_F(ProcRelay, AnswersHelpAndRefusesAMissingArgument) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* output;
    } cases[] = {
        {{"--do", "-h"}, 0, "  --do,\t-d <args>\t\tThe work\n"},
        {{"other", "-V"}, 0, "Central Library V 1.0.0.0\n"},
        {{"--do"}, 2, "Options: \n"},
        {{"--do", "-con"}, 2, "Options: \n"},
    };
    for (const auto& [arguments, status, output] : cases) {
        const auto outcome = run(arguments);
        EXPECT_EQ(outcome.exitCode, status) << arguments.back();
        EXPECT_THAT(outcome.output, HasSubstr(output));
    }
}

TEST_F(ProcRelay, TheCommandLinesTraceLevelWinsOverTheSettings) {
    test::writeFile(m_home / "etc/ProcRelay.ini", "[Logging]\nTraceLevel=2\n");
    // Must come before the run without options: both append to one log, and the second run leaves
    // the trace that this check rules out.
    run({"--tracelevel", "0", "--result", "300"});
    EXPECT_THAT(log(), Not(HasSubstr("TRC")));
    run({});
    EXPECT_THAT(log(), HasSubstr("executing"));
}

TEST_F(ProcRelay, RunsWithoutAPlaceForItsLog) {
    test::writeFile(m_home, "a file, so that no folder can be made in it");
    const auto outcome = run({"--tracelevel", "1"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_THAT(outcome.output, HasSubstr("LOG ERROR: Could not open output file for appending: system.log\n"));
}

TEST_F(ProcRelay, SysExitRunsItsListAndFlushesTheLog) {
    EXPECT_EQ(run({"--do", "exit"}).exitCode, 255);
    EXPECT_THAT(log(), testing::ContainsRegex("cleaned up first.*cleaned up last.*exit code 512"));
}

TEST_F(ProcRelay, NoRecordIsLostAndNoPasswordShownWhenSigtermArrives) {
    // Must equal kRecords in HostedApplication.cpp.
    constexpr size_t kRecords = 100'000;
    test::writeFile(m_home / "etc/ProcRelay.ini", "[Db]\nPassword=hunter2\nConnection=DSN=sales;PWD=hunter2\n");
    test::Subprocess process(command({"--tracelevel", "5", "--password", "hunter2", "--do", "flood"}));
    // The application says this after its logging threads have joined, so all records have been
    // handed to the log when the signal arrives.
    ASSERT_TRUE(says(process, "waiting"));
    process.signal(SIGTERM);
    const auto outcome = process.wait();
    EXPECT_EQ(outcome.exitCode, 232);
    EXPECT_EQ(outcome.errors, "INFO : Application terminated.\nINFO : Terminating application...\n");

    const std::string text = log();
    EXPECT_NE(text.find("DSN=sales"), text.npos);
    EXPECT_EQ(text.find("hunter2"), text.npos);
    std::vector<int> arrivals(kRecords);
    std::istringstream lines(text);
    size_t counter = 0;
    for (std::string line; std::getline(lines, line); ++counter) {
        // The number after "]:[" counts the log's lines from 0, so a lost or displaced line breaks
        // the match here.
        ASSERT_EQ(std::stoul(line.substr(line.find("]:[") + 3)), counter) << line;
        // Both "%n" must come out as plain text. The 7 skips "record ", and stoul stops at the
        // blank after the number.
        if (line.ends_with(" %n %n")) ++arrivals.at(std::stoul(line.substr(line.find("record ") + 7)));
    }
    // A lost record leaves a 0 and a repeated one a 2; both lower the count of ones.
    EXPECT_EQ(std::count(arrivals.begin(), arrivals.end(), 1), kRecords);
}

TEST_F(ProcRelay, AnInterruptAsksTheApplicationToTerminate) {
    test::Subprocess process(command({"--do", "wait"}));
    ASSERT_TRUE(says(process, "waiting"));
    process.signal(SIGINT);
    const auto outcome = process.wait();
    EXPECT_EQ(outcome.exitCode, 231);
    EXPECT_THAT(outcome.output, HasSubstr("asked to terminate"));
    EXPECT_THAT(outcome.errors, HasSubstr("FATAL: Application interrupted (CTRL-C).\n"));
}

TEST_F(ProcRelay, ASecondInterruptEndsItAtOnce) {
    test::Subprocess process(command({"--do", "hang"}));
    ASSERT_TRUE(says(process, "waiting"));
    process.signal(SIGINT);
    // Two pending signals of the same kind merge into one, so the second waits until the first has
    // been handled.
    ASSERT_TRUE(says(process, "asked to terminate"));
    process.signal(SIGINT);
    EXPECT_EQ(process.wait().exitCode, kEndedBySignal + SIGINT);
}

TEST_F(ProcRelay, ACrashIsReportedAndRaisedAgain) {
    test::Command crash = command({"--do", "crash", "--tracelevel", "1"});
    crash.folder = m_folder.path();  // where a core file would go
    const auto outcome = test::run(crash);
    // The crash is reported first, yet the parent still sees death by the signal and not an
    // ordinary exit.
    EXPECT_EQ(outcome.exitCode, kEndedBySignal + SIGSEGV);
    EXPECT_EQ(outcome.errors, "FATAL: Segmentation Fault.\n");
    EXPECT_THAT(log(), HasSubstr("executing"));
}

}  // namespace
