#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "runtime/desktop/app/AppPlatform.h"
#include "runtime/desktop/app/HostProtocol.h"
#include "runtime/library/file/LibraryFile.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// pardorun of the installation on the offscreen platform, in a home of its own.
class Program {
public:
    Program(const std::filesystem::path& home, std::string library) {
        std::string program = test::installedPath("pardorun").native();
        m_process = ::fork();
        if (m_process != 0) return;
        ::setenv("QUELVANE_HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        char* argv[] = {program.data(), library.data(), nullptr};
        ::execv(program.c_str(), argv);
        ::_exit(127);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (m_process > 0) ::kill(m_process, SIGKILL), (void)wait();
    }

    int wait() {
        int status = 0;
        ::waitpid(std::exchange(m_process, 0), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t process() const { return m_process; }
    /// Its host protocol, once it listens; a start on a busy machine may take long.
    std::optional<HostClient> connect() const {
        std::optional<HostClient> client;
        (void)test::eventually([&] { return (client = HostClient::connect(m_process)).has_value(); });
        return client;
    }

private:
    pid_t m_process = 0;
};

class Runtime : public test::DataFileTest {
protected:
    Runtime() {
        ::setenv("QUELVANE_HOME", folder.path().c_str(), 1);
        DataFileServer server;
        LibraryFile library(server.connect());
        EXPECT_EQ(library.open(libraryPath.native(), {}, {.create = true}), DataFileError::None);
        (void)library.close();
    }
    ~Runtime() override { ::unsetenv("QUELVANE_HOME"); }

    std::filesystem::path libraryPath = folder / "Stock.lbs";
};

TEST_F(Runtime, OpensItsLibraryUnderTheDerivedNameAndTheEndOfTheSessionSavesTheWindowPosition) {
    Program program(folder.path(), libraryPath.native());
    const auto host = program.connect();
    ASSERT_TRUE(host);
    // The library opens with the start-up commands, which may come after the first request is served.
    EXPECT_TRUE(test::eventually([&] {
        const auto answer = host->request(HostRequest::CloseLibrary, {'S', 'T', 'O', 'C', 'K'});
        return answer && answer->code == 1;
    }));

    ::kill(program.process(), SIGTERM);
    EXPECT_EQ(program.wait(), 0);
    const AppPlatform platform(test::installedPath("pardorun").parent_path());
    EXPECT_FALSE(platform.settings().read(SettingsStore::kGeneralSection, "WindowPos").empty());
}

/// A socket folder that others may write in is refused, and the start ends with a message instead of an abort.
TEST_F(Runtime, AStartWhoseSocketFolderIsNotTheUsersOwnEndsWithAnError) {
    const std::filesystem::path run = folder / "run";
    std::filesystem::create_directory(run);
    std::filesystem::permissions(run, std::filesystem::perms::all);
    Program program(folder.path(), libraryPath.native());
    EXPECT_EQ(program.wait(), kFatalBeforeLoopStatus);
}

}  // namespace
}  // namespace pardo
