#include <gtest/gtest.h>

#include "ProgramServices.h"

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MessageCommands.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

/// The shell's hosts as pardorun installs them, with the engine behind them.
class EngineLinked : public testing::Test {
protected:
    ~EngineLinked() override { execution().raisedError = 0; }

    kit::Desk desk;
    test::TempDir folder;
    Application app{folder.path()};
    RuntimeHosts hosts{app};
    EngineLink link;
    Service<MethodEngineLink>::Scope linked{link};
};

TEST_F(EngineLinked, ErrorItemsExpireAfterACountedCommandUntilTheyAreAssigned) {
    setRuntimeError(kStandardErrorBase + 1);
    EXPECT_FALSE(host().errorItemsExpired());
    ++execution().commandsSinceError;
    EXPECT_TRUE(host().errorItemsExpired());
    host().keepErrorItems();
    EXPECT_FALSE(host().errorItemsExpired());
    EXPECT_FALSE(errorItemsExpired());
}

TEST_F(EngineLinked, ADataFileErrorBecomesTheRunningLinesRuntimeError) {
    dataFileHost().raiseRuntimeError(DataFileError::DiskFull);
    const int32_t expected = kStandardErrorBase + static_cast<int32_t>(DataFileError::DiskFull);
    EXPECT_EQ(currentRuntimeError().number, expected);
    EXPECT_EQ(execution().raisedError, expected);
    EXPECT_FALSE(currentRuntimeError().text.empty());
}

TEST_F(EngineLinked, AWorkingMessageWithoutAMethodOwnerIsTheRuntimesOwn) {
    forgetWorkingMessageOwner();
    EXPECT_EQ(dataFileHost().isWorkingMessageOfMethod(), workingMessageHasOwner());
    EXPECT_FALSE(dataFileHost().isWorkingMessageOfMethod());
}

TEST_F(EngineLinked, StateEventsAreNotHeardWhileTheModeFlagIsSet) {
    app.setModeFlag(true, false);
    EXPECT_FALSE(shellHost().stateEventsPref(nullptr));
}

TEST(EngineUnlinked, TheShellsHostsAnswerAsWithoutAnEngine) {
    kit::Desk desk;
    test::TempDir folder;
    Application app{folder.path()};
    RuntimeHosts hosts{app};
    ++execution().commandsSinceError;
    EXPECT_FALSE(host().errorItemsExpired());
    dataFileHost().raiseRuntimeError(DataFileError::DiskFull);
    EXPECT_EQ(execution().raisedError, 0);
}

}  // namespace
}  // namespace pardo
