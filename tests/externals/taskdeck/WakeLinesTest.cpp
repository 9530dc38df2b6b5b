#include <gmock/gmock.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "externals/taskdeck/WakeLines.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;
using taskdeck::UnitValue;

// Paths that a shell, cron or the service manager would otherwise read as more than a name.
const char* const kAwkwardPaths[] = {
    "/opt/quelvane/bin/jobrunner",
    "/home/ann/my programs/jobrunner",
    "/home/$USER/jobrunner",
    "/tmp/`touch /tmp/quelvane-owned`/jobrunner",
    "/tmp/$(touch /tmp/quelvane-owned)/jobrunner",
    "/home/o'neil/jobrunner",
    "/home/\"quoted\"/jobrunner",
    "/opt/100%/jobrunner",
    "/opt/back\\slash/jobrunner",
    "/opt/semi;colon & amp|pipe/*/jobrunner",
};

/// What /bin/sh makes of `words` as the arguments of printf.
std::string shellOutput(const std::string& words) {
    const std::string command = "printf '%s' " + words;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
    ::pclose(pipe);
    return output;
}

/// Undoes cron's reading of the command part of a line: "\%" is a percent sign.
std::string cronCommand(const std::string& line) {
    const std::string prefix = "* * * * * ";
    EXPECT_EQ(line.substr(0, prefix.size()), prefix);
    std::string command;
    for (size_t i = prefix.size(); i < line.size(); ++i) {
        EXPECT_FALSE(line[i] == '%' && (i == 0 || line[i - 1] != '\\')) << "a bare percent sign in " << line;
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '%') continue;
        command += line[i];
    }
    return command;
}

TEST(WakeLines, TheShellAndCronReadEachAwkwardPathBackAsOneWord) {
    for (const char* path : kAwkwardPaths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(shellOutput(taskdeck::shellQuoted(path)), path);
        EXPECT_EQ(shellOutput(cronCommand(taskdeck::crontabLine(path))), path);
    }
    EXPECT_FALSE(fs::exists("/tmp/quelvane-owned"));
}

TEST(WakeLines, UnitValuesEscapeWhatTheServiceManagerWouldExpand) {
    struct Case {
        const char* text;
        UnitValue kind;
        const char* quoted;
    };
    const Case cases[] = {
        {"/opt/jobs/runner", UnitValue::command, R"("/opt/jobs/runner")"},
        {"/home/$USER/100%/runner", UnitValue::command, R"("/home/$$USER/100%%/runner")"},
        {"/home/$USER/100%", UnitValue::plain, R"("/home/$USER/100%%")"},
        {R"(/a "b" \c)", UnitValue::command, R"("/a \"b\" \\c")"},
        {"/home/o'neil/`x`", UnitValue::command, R"("/home/o'neil/`x`")"},
    };
    for (const Case& c : cases) EXPECT_EQ(taskdeck::unitQuoted(c.text, c.kind), c.quoted) << c.text;
}

/// A crontab program that keeps the user's table in a file of the test's folder, replacing it whole as the real one
/// does.
class FakeCrontab : public ::testing::Test {
protected:
    FakeCrontab() : m_path(::getenv("PATH")) {
        const fs::path program = m_folder.path() / "crontab";
        std::ofstream(program) << "#!/bin/sh\ntable='" << table().string() << "'\n"
                               << "if [ \"$1\" = -l ]; then cat \"$table\" 2>/dev/null; else cat > \"$table.new\" && "
                                  "mv \"$table.new\" \"$table\"; fi\n";
        fs::permissions(program, fs::perms::owner_all);
        ::setenv("PATH", (m_folder.path().string() + ":" + m_path).c_str(), 1);
    }
    ~FakeCrontab() override { ::setenv("PATH", m_path.c_str(), 1); }

    fs::path table() const { return m_folder.path() / "table"; }

    test::TempDir m_folder;
    std::string m_path;
};

TEST_F(FakeCrontab, TheInstallCommandAddsTheLineOnceAndKeepsTheOthers) {
    test::writeFile(table(), "0 5 * * * backup\n");
    for (const char* path : kAwkwardPaths) {
        SCOPED_TRACE(path);
        const std::string line = taskdeck::crontabLine(path);
        const std::string command = taskdeck::crontabInstallCommand(line);
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(test::readFile(table()), "0 5 * * * backup\n" + line + "\n");
        test::writeFile(table(), "0 5 * * * backup\n");
    }
    EXPECT_FALSE(fs::exists("/tmp/quelvane-owned"));
}

}  // namespace
