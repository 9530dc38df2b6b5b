/*
 * Exercises the application object through a small subclass whose work is a function set by the
 * test and whose overrides record what they were called with. The tests cover folders, process
 * data, the way from an exception to a result code, event dispatch, the list of instances and
 * signal handlers. The last test checks how results become exit statuses.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/app/ProcessExit.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/util/CKesTime.h"
#include "platform/Path.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/Subprocess.h"

namespace {

namespace fs = std::filesystem;
using EEvent = CKesInstance::EEvent;
using testing::HasSubstr;

class Application : public CKesInstance {
public:
    // Counts the call instead of ending anything, so a test can see how often it was reached.
    int terminate(bool /*processEnds*/) override { return ++terminations; }

    std::function<int()> work;
    int terminations = 0;
    uint32_t userValue = 0;

protected:
    int execute() override { return work(); }
    // Stores the value first and then reports it as handled unless it is zero.
    bool onEventUser(uint32_t value) override { return (userValue = value) != 0; }
};

// Folders that are only read lie beside the program, while those written to lie under the test's
// home. Of the paths compared here, only the application path ends in a slash.
TEST(Instance, WrittenFoldersMoveToTheHome) {
    const fs::path programFolder = platform::programPath().parent_path();
    EXPECT_EQ(CKesInstance::getApplicationPath().toUtf8(), programFolder.native() + '/');
    EXPECT_EQ(CKesInstance::getLibraryPath().toUtf8(), programFolder / "lib");
    EXPECT_EQ(CKesInstance::getScriptPath().toUtf8(), programFolder / "scripts");
    EXPECT_EQ(CKesInstance::getTempPath().toUtf8(), test::home() / "temp");
    EXPECT_EQ(CKesInstance::getDatabasePath().toUtf8(), test::home() / "database");
    EXPECT_TRUE(fs::is_directory(test::home() / "temp"));
}

TEST(Instance, KnowsProductAndProcess) {
    EXPECT_EQ(CKesInstance::getProductVersionStr(), "3.0.0.877");
    EXPECT_EQ(CKesInstance::getProductID(), "Quelvanix");
    EXPECT_EQ(CKesInstance::getProcessUserName().toUtf8() + '\n', test::run({{"id", "-un"}}).output);
    const double age = CKesInstance::getStartTime().getLifetime();
    EXPECT_TRUE(age >= 0 && age < 3600) << age;
    EXPECT_EQ(CKesInstance::getUserTime().getYear(), 1970);
}

TEST(Instance, RunTurnsExceptionsIntoResults) {
    // Each kind of exception has its own result, down to 1104 for a thrown int that carries no
    // text at all.
    const struct {
        std::function<int()> work;
        int result;
        const char* error;
    } cases[] = {
        {[]() -> int { KES_THROW("bad %s", "input"); }, 1100, "bad input"},
        {[]() -> int { KES_THROW_SYSTEM(0, "no memory"); }, 1101, "Internal Error. no memory"},
        {[]() -> int { throw std::logic_error("oops"); }, 1103, "Standard Exception: oops. Internal Error."},
        {[]() -> int { throw 1; }, 1104, "Internal System Error."},
    };
    for (const auto& [work, result, error] : cases) {
        Application application;
        application.work = work;
        testing::internal::CaptureStderr();
        EXPECT_EQ(application.run(), result);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: " + std::string(error) + '\n');
        // The running flag must be cleared on the way out through an exception too.
        EXPECT_FALSE(application.isRunning());
    }
}

TEST(Instance, DispatchesEvents) {
    Application application;
    // The work gives 0 only if isRunning() already holds when execute() is entered.
    application.work = [&] { return application.isRunning() ? 0 : 1; };
    EXPECT_TRUE(application.onEvent(EEvent::Run));
    EXPECT_FALSE(application.onEvent(EEvent::Pause));
    EXPECT_TRUE(application.onEvent(EEvent::Shutdown));
    EXPECT_EQ(application.terminations, 2);
    application.onEvent(EEvent::User, 42);
    EXPECT_EQ(application.userValue, 42U);
    // The value 8 can be stored in the enum but names no event, and must be refused rather than
    // ignored.
    EXPECT_THROW(application.onEvent(EEvent{8}), KesException);
}

// The first call reaches the survivor once. The end of the other instance then empties the whole
// list, so the second call reaches nobody and the count stays at 1.
TEST(Instance, DestroyingOneEmptiesTheList) {
    Application survivor;
    {
        const Application other;
        CKesInstance::terminateAllInstances();
    }
    CKesInstance::terminateAllInstances();
    EXPECT_EQ(survivor.terminations, 1);
}

TEST(Instance, TheLatestSignalHandlerRunsFirst) {
    // The handlers capture nothing, so the variable they share has to be static. Each appends its
    // digit: the later handler makes 2, then the earlier one makes 2 * 10 + 1 = 21. The other
    // order would give 12.
    static std::atomic<int> order = 0;
    CKesInstance::registerHandler([](int, void*) { order = order * 10 + 1; }, nullptr, SIGUSR1);
    CKesInstance::registerHandler([](int, void*) { order = order * 10 + 2; }, nullptr, SIGUSR1);
    std::raise(SIGUSR1);
    // The handlers need not have run when raise() returns, so wait until two digits are there.
    ASSERT_TRUE(test::eventually([] { return order > 10; }));
    EXPECT_EQ(order, 21);
    // The system does not let a process handle SIGKILL.
    EXPECT_FALSE(CKesInstance::registerHandler([](int, void*) {}, nullptr, SIGKILL));
}

TEST(ProcessExit, NoFailureBecomesSuccess) {
    const test::ProcessLog log;
    EXPECT_EQ(kes::toExitStatus(0), 0);
    EXPECT_EQ(kes::toExitStatus(7), 7);
    EXPECT_EQ(kes::toExitStatus(-1), 255);
    // A process status keeps only the low eight bits, in which 1024 would be 0 and look like
    // success. It becomes 255, and the log keeps the real code.
    EXPECT_EQ(kes::toExitStatus(1024), 255);
    EXPECT_THAT(log.text(), HasSubstr("exit code 1024"));
}

}  // namespace
