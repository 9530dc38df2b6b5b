#include "kesbase/foundation/log/Log.h"

#include <fmt/chrono.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <ctime>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/log/CKesLogFile.h"
#include "kesbase/foundation/log/CKesLogParam.h"
#include "kesbase/foundation/log/CKesSystemLog.h"
#include "platform/ScopeExit.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/Subprocess.h"

namespace {

namespace fs = std::filesystem;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// Keeps the lines of the entries, and throws for the entry "poison".
class Recorder : public CKesLogOutput {
public:
    explicit Recorder(std::vector<std::string>& lines) : m_lines(lines) {}
    bool write(const CKesLogMessage& entry) override {
        if (entry.text == "poison") throw std::runtime_error("output broke");
        format("$counter$ $group$ $message$", m_lines.emplace_back(), entry);
        return true;
    }

private:
    std::vector<std::string>& m_lines;
};

struct Session {
    static void connect(const char* host, bool fails) {
        KES_TRACE_CALL("'%s'", host);
        if (fails) throw std::runtime_error("refused");
    }
};

/// A log of the test's own, with settings of its own.
class OwnLog : public testing::Test {
protected:
    void TearDown() override { fs::remove(settingsFile()); }
    static fs::path settingsFile() { return test::home() / "etc/Default.ini"; }
    static void configure(const std::string& keys) { test::writeFile(settingsFile(), "[Logging]\nFile=0\n" + keys); }
    void info(const char* text) { m_log.message(KES_LOG_SITE(eLogType::Info, 0), text); }

    std::vector<std::string> m_lines;
    CKesLog m_log;
};

TEST(Log, FillsPlaceholdersWithoutPrintf) {
    EXPECT_EQ(KES_LOG_INFO("%d and %s, %c, %x", 5, "x", "y", 255), "5 and x, y, 255\n");
    EXPECT_EQ(KES_LOG_INFO("%n %5s 100% %s", "sure"), "%n %5s 100% sure\n");
    EXPECT_EQ(KES_LOG_INFO("%s|%s|%s", 1, 2), "1|2|\n");
    EXPECT_EQ(KES_LOG_INFO("%s%s%s%s%s%s%s", 1, 2, 3, 4, 5), "12345%s%s\n");
    EXPECT_EQ(KES_LOG_INFO("%s in %s", "LIKE '%s%'", "names"), "LIKE '%s%' in names\n");
}

TEST(Log, MasksTheSecretsOfEveryEntry) {
    EXPECT_EQ(KES_LOG_INFO("connect(%s, %s)", "UID=loader;PWD=pw", "db"), "connect(UID=loader;PWD=***, db)\n");
    EXPECT_EQ(KES_LOG_ERROR("Cannot fetch %s", "ftp://loader:pw@host/a"), "Cannot fetch ftp://loader:***@host/a\n");
    EXPECT_EQ(KES_LOG_WARN("DSN=db;PWD=pw;%s|%s", "PWD=pw", "one"), "DSN=db;PWD=***;PWD=***|one\n");
    EXPECT_EQ(KES_LOG_INFO("UID=%s;PWD=%s;DSN=%s", "loader", "pw", "db"), "UID=loader;PWD=***;DSN=db\n");
    EXPECT_EQ(KES_LOG_INFO("password: '%s%s'", "p", "w"), "password: '******'\n");
}

TEST(Log, WritesUtf8LinesStampedInUtc) {
    const test::ProcessLog log;
    const auto hour = [] { return fmt::format("[{:%Y-%m-%d %H}:", fmt::gmtime(std::time(nullptr))); };
    const std::string before = hour();
    EXPECT_EQ(KES_LOG_WARN("%s %s %s", "K\xF6ln", "K\xC3\xB6ln", u"\u20AC").toUtf8(), "Köln Köln €\n");
    const std::string line = log.text();
    EXPECT_THAT(line, testing::AnyOf(testing::StartsWith(before), testing::StartsWith(hour())));
    EXPECT_THAT(line, ContainsRegex(R"(\]:\[[0-9]+\] WARN  KesBase \(LogTest.cpp:\?:[0-9]+\): Köln Köln €)"));
}

TEST(Log, TheFlusherWritesWithoutBeingAsked) {
    const test::ProcessLog log;
    KES_LOG_INFO("unprompted");
    const fs::path file = test::home() / "log/system.log";
    EXPECT_TRUE(test::eventually([&] { return fs::exists(file) && fs::file_size(file) > 0; }));
}

TEST(Log, ADisabledTraceEvaluatesNothing) {
    const test::ProcessLog log(2);
    int evaluations = 0;
    KES_TRACE(3, "hidden %d", ++evaluations);
    KES_TRACE_CALL_AT(3, "%d", ++evaluations);
    KES_TRACE(2, "shown %d", ++evaluations);
    EXPECT_EQ(evaluations, 1);
    EXPECT_THAT(log.text(), ContainsRegex("TRC 2.*shown 1"));
}

TEST(Log, TracesEntryAndExitOfACall) {
    const test::ProcessLog log(1);
    EXPECT_THROW(Session::connect("a", true), std::runtime_error);
    EXPECT_THAT(log.text(), testing::AllOf(HasSubstr("): Session::connect('a')\n"), Not(HasSubstr("exit"))));
    Session::connect("b", false);
    EXPECT_THAT(log.text(), HasSubstr("): Session::connect() - exit\n"));
}

TEST(Log, AnUnknownErrorIsAnErrorEntryOnlyWhereTheAdviceIsAllowed) {
    const test::ProcessLog log;
    kes::reportUnknownError();
    EXPECT_THAT(log.text(), Not(HasSubstr("Unknown System Error")));
    CKesLog::sAllowFatalDialog = 1;
    kes::reportUnknownError();
    CKesLog::sAllowFatalDialog = 0;
    EXPECT_THAT(log.text(),
                ContainsRegex(R"(\] ERROR +KesBase .*Quelvane - Unknown System Error: An unknown system error)"));
}

TEST(LogOutput, FillsEachFieldOnce) {
    const CKesLogMessage entry{.type = eLogType{42}, .code = -7, .module = "$message$", .text = "hi"};
    std::string line;
    CKesLogOutput::format("$type$|$code$|$code$|$module$|$nothing$|$host$|$thread$|$message$ $", line, entry);
    EXPECT_EQ(line, "???  |-7|$code$|$message$|$nothing$||unknown|hi $");
}

TEST_F(OwnLog, CountsEntriesAndSurvivesAFailingOutput) {
    configure("PanicLog=panic.txt\n");
    const platform::ScopeExit removePanicLog([] { fs::remove(test::home() / "log/panic.txt"); });
    m_log.addOutput(std::make_unique<Recorder>(m_lines));
    info("first");
    info("poison");
    m_log.setOption("group", "loaders");
    info("last");
    m_log.queue_flush();
    EXPECT_THAT(m_lines, ElementsAre("0 unknown first", "2 loaders last"));
    EXPECT_EQ(test::readFile(test::home() / "log/panic.txt"), "output broke\n");
}

TEST_F(OwnLog, OnlyAOneSwitchesAnOutputOn) {
    configure("Console=yes\nDatabase=1\n");
    m_log.queue_flush();
    EXPECT_EQ(m_log.getOuputCount(), 0U);
    EXPECT_EQ(m_log.lastError(), "No such output type");
}

TEST_F(OwnLog, RemovesOutputsBySlot) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_log.addOutput("console"));
    EXPECT_TRUE(m_log.removeOutput(1));
    EXPECT_FALSE(m_log.removeOutput(1));
    EXPECT_FALSE(m_log.removeOutput(7));
    EXPECT_EQ(m_log.lastError(), "No such output");
    EXPECT_EQ(m_log.getOuputCount(), 2U);
}

class LogFile : public testing::Test {
protected:
    LogFile() {
        m_output.setOption("logpath", m_folder.path());
        m_output.setOption("format", "$message$");
    }
    void writeLine() {
        m_output.write({.text = "line"});
        m_output.flush();
    }

    test::TempDir m_folder;
    fs::path m_file = m_folder / "system.log";
    CKesLogFile m_output;
};

TEST_F(LogFile, BeginsAnewBeyondItsLimit) {
    constexpr size_t kMegabyte = 1 << 20;
    m_output.setOption("maxsize", "1");
    test::writeFile(m_file, std::string(kMegabyte, 'x'));
    writeLine();
    EXPECT_GT(fs::file_size(m_file), kMegabyte);
    writeLine();
    EXPECT_EQ(test::readFile(m_file), "line\n");
}

TEST_F(LogFile, KeepsItsLinesWhileItCannotBeOpened) {
    fs::remove(m_folder.path());
    writeLine();
    EXPECT_EQ(m_output.lastError(), "Could not open output file for appending: system.log");
    fs::create_directory(m_folder.path());
    writeLine();
    EXPECT_EQ(test::readFile(m_file), "line\nline\n");
}

TEST_F(LogFile, KeepsOnlyTheLatestLinesOfALongOutage) {
    constexpr size_t kMegabyte = 1 << 20;
    fs::remove(m_folder.path());
    for (char letter = 'a'; letter <= 't'; ++letter) m_output.write({.text = std::string(kMegabyte - 1, letter)});
    m_output.flush();
    fs::create_directory(m_folder.path());
    m_output.flush();
    const std::string text = test::readFile(m_file);
    EXPECT_EQ(text.size(), 16 * kMegabyte);
    EXPECT_EQ(text.front(), 'e');
}

TEST_F(LogFile, ReportsAFullDisk) {
    fs::create_symlink("/dev/full", m_file);
    EXPECT_THROW(writeLine(), KesException);
    fs::remove(m_file);
    writeLine();
    EXPECT_EQ(test::readFile(m_file), "line\n");
}

TEST(SystemLog, EchoesFailuresOnStandardError) {
    testing::internal::CaptureStderr();
    CKesSystemLog::info("quiet");
    CKesSystemLog::write(CKesSystemLog::Kind::Fatal, "100%n broken\n");
    CKesSystemLog::error("Cannot connect with UID=me;PWD=pw");
    CKesSystemLog::setEchoAll(true);
    CKesSystemLog::write(CKesSystemLog::Kind::Ok, "done");
    CKesSystemLog::setEchoAll(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "FATAL: 100%n broken\nERROR: Cannot connect with UID=me;PWD=***\nOK   : done\n");
}

TEST(LogParam, ReadsShortNumbersAsUnsigned) {
    EXPECT_EQ(CKesLogParam(int16_t{-1}).getLogStr(), "65535");
    EXPECT_EQ(CKesLogParam(UINT32_MAX).getLogStr(), "-1");
    EXPECT_EQ(CKesLogParam("text").getLogStr(), "text");
}

/// The decimal number that follows the first `label` in the line; -1 when there is none.
int64_t numberAfter(std::string_view line, std::string_view label) {
    const size_t at = line.find(label);
    int64_t number = -1;
    if (at != line.npos) std::from_chars(line.data() + at + label.size(), line.data() + line.size(), number);
    return number;
}

/// What a log file says about the records of LogStorm.
struct StormRecords {
    StormRecords(const std::string& log, int threads, int records) : seen(threads, std::vector<int>(records, 0)) {
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            counters.push_back(numberAfter(line, "]:["));
            if (!line.ends_with(": 100%n of %n%s")) continue;
            ++seen.at(numberAfter(line, "): thread ")).at(numberAfter(line, " record "));
        }
    }

    bool countersAreConsecutive() const {
        for (size_t i = 0; i < counters.size(); ++i) {
            if (counters[i] != static_cast<int64_t>(i)) return false;
        }
        return true;
    }

    bool eachRecordOnce() const {
        return std::all_of(seen.begin(), seen.end(), [](const std::vector<int>& thread) {
            return std::all_of(thread.begin(), thread.end(), [](int times) { return times == 1; });
        });
    }

    std::vector<int64_t> counters;
    std::vector<std::vector<int>> seen;  ///< by thread, then record: how often it is in the log
};

TEST(LogStorm, LosesNothingWhenASignalEndsTheProgram) {
    constexpr int kThreads = 8;
    constexpr int kRecords = 100'000;
    constexpr const char* kPassword = "Planted-Secret-42";
    const test::TempDir home;
    test::writeFile(home / "etc/Default.ini",
                    fmt::format("[Logging]\nFile=1\n[Orders]\nConnection=Driver=db;Password={}\n", kPassword));

    test::Subprocess storm({.arguments = {LOG_STORM, "--threads", std::to_string(kThreads), "--records",
                                          std::to_string(kRecords), "--password", kPassword, "--tracelevel", "5"},
                            .environment = {{"QUELVANE_HOME", home.path().string()}}});
    ASSERT_TRUE(test::eventually([&] { return storm.output() == "logged\n" || !storm.isRunning(); }));
    storm.signal(SIGTERM);
    EXPECT_EQ(storm.wait().exitCode, CKesInstance::kTerminatedStatus);

    const std::string log = test::readFile(home / "log/system.log");
    const StormRecords records(log, kThreads, kRecords);
    EXPECT_TRUE(records.countersAreConsecutive());
    EXPECT_TRUE(records.eachRecordOnce());
    EXPECT_NE(log.find("Connecting with DSN=orders;UID=loader;PWD=***\n"), log.npos);
    EXPECT_NE(log.find("Settings give Driver=db;Password=***\n"), log.npos);
    for (const auto& file : fs::directory_iterator(home / "log")) {
        EXPECT_EQ(test::readFile(file.path()).find(kPassword), std::string::npos) << file.path();
    }
}

}  // namespace
