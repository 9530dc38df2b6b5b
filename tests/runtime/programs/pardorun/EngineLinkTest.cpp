/*
 * Runs the shell's hosts against the method engine, with an application working in a temporary
 * folder. The fixture installs the hosts and then the engine link, and its tests act on one side,
 * through the global host accessors or a host object, and read the result on the other. Error
 * state, the active flag and the current record context are reached through free functions rather
 * than the fixture, so tests that change them may have to put them back. The last test leaves the
 * link out and checks that the same calls then have no effect on the engine's error state.
 */
#include <gtest/gtest.h>

#include "ProgramServices.h"

#include "../../output/destinations/RecordingHost.h"
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MessageCommands.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/shell/menus/LibraryMenus.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

/// The shell's hosts as pardorun installs them, with the engine behind them.
class EngineLinked : public testing::Test {
protected:
    // The execution state is reached through a free function and is not a member, so a raised
    // error would outlast the test. EngineUnlinked expects to find zero there.
    ~EngineLinked() override { execution().raisedError = 0; }

    // Declaration order matters here: the application takes the folder's path, the hosts take the
    // application, and the scope takes the link. Destruction runs in reverse, so the link is
    // uninstalled before anything it was installed over goes away.
    kit::Desk desk;
    test::TempDir folder;
    Application app{folder.path()};
    RuntimeHosts hosts{app};
    EngineLink link;
    Service<MethodEngineLink>::Scope linked{link};
};

// Setting an error does not expire its items; one counted command after it does. Keeping the items
// cancels that although the counter still stands, and the free function must agree with the host.
TEST_F(EngineLinked, ErrorItemsExpireAfterACountedCommandUntilTheyAreAssigned) {
    setRuntimeError(kStandardErrorBase + 1);
    EXPECT_FALSE(host().errorItemsExpired());
    ++execution().commandsSinceError;
    EXPECT_TRUE(host().errorItemsExpired());
    host().keepErrorItems();
    EXPECT_FALSE(host().errorItemsExpired());
    EXPECT_FALSE(errorItemsExpired());
}

// The data file code is offset by the standard error base, and the same number must reach both the
// current error and the execution state.
TEST_F(EngineLinked, ADataFileErrorBecomesTheRunningLinesRuntimeError) {
    dataFileHost().raiseRuntimeError(DataFileError::DiskFull);
    const int32_t expected = kStandardErrorBase + static_cast<int32_t>(DataFileError::DiskFull);
    EXPECT_EQ(currentRuntimeError().number, expected);
    EXPECT_EQ(execution().raisedError, expected);
    EXPECT_FALSE(currentRuntimeError().text.empty());
}

// Number 101 is set without a text of its own, so the text of the preceding error has to survive
// the change of number.
TEST_F(EngineLinked, ErrorOneHundredAndOneTakesTheTextOfTheErrorBefore) {
    setRuntimeError(kStandardErrorBase + 1, "the disk is gone");
    constexpr int32_t kLastErrorText = 101;
    setRuntimeError(kLastErrorText);
    EXPECT_EQ(currentRuntimeError().number, kLastErrorText);
    EXPECT_EQ(currentRuntimeError().text, "the disk is gone");
}

TEST_F(EngineLinked, AWorkingMessageWithoutAMethodOwnerIsTheRuntimesOwn) {
    forgetWorkingMessageOwner();
    // Equality alone would also pass if both answers were true, so the next line pins the value to
    // false.
    EXPECT_EQ(dataFileHost().isWorkingMessageOfMethod(), workingMessageHasOwner());
    EXPECT_FALSE(dataFileHost().isWorkingMessageOfMethod());
}

TEST_F(EngineLinked, StateEventsAreNotHeardWhileTheModeFlagIsSet) {
    app.setModeFlag(true, false);
    EXPECT_FALSE(shellHost().stateEventsPref(nullptr));
}

TEST_F(EngineLinked, TheEnginesTimerAndAboutMethodsAreTheApplications) {
    const std::string path = (folder / "APP.lbs").native();
    {
        // The library is created and closed first because the application's open below does not
        // ask for creation.
        LibraryFile file(dataClient());
        ASSERT_EQ(file.open(path, {}, {.create = true}), DataFileError::None);
        (void)file.close();
    }
    OpenLibrary* opened = nullptr;
    ASSERT_EQ(app.openLibrary({.path = path}, &opened), 0);
    ShellApplicationMethods methods;
    const ApplicationMethod timer{&opened->file(), 5, 2};
    methods.setTimerMethod(timer, 4);
    // The method was set with a file pointer and is read back with the OpenLibrary that holds that
    // file: {file, 5, 2} becomes {opened, 5, 2}. Reading through the host turns it back.
    EXPECT_EQ(app.timerMethod(), (LibraryMethod{opened, 5, 2}));
    EXPECT_EQ(methods.timerMethod(), timer);
    EXPECT_EQ(methods.timerSeconds(), 4);
    methods.setAboutMethod({&opened->file(), 5, 3});
    EXPECT_EQ(app.aboutMethod(), (LibraryMethod{opened, 5, 3}));

    // This file object is never opened by the application, so no OpenLibrary matches it. Setting
    // it clears the timer set above instead of leaving the old one.
    LibraryFile closed(dataClient());
    methods.setTimerMethod({&closed, 5, 2}, 4);
    EXPECT_FALSE(app.timerMethod().isSet()) << "a library that the application has not opened has no methods for it";
    methods.setAboutMethod({});
    EXPECT_FALSE(methods.aboutMethod() == (ApplicationMethod{&opened->file(), 5, 3}));
    app.closeLibrary(nullptr);
}

TEST_F(EngineLinked, PathsOpenRenameAndCloseTheApplicationsLibraries) {
    const std::string path = (folder / "SHOP.lbs").native();
    ApplicationNotationHost host;
    // Starting from -1 shows that the zero checked below was written by the call.
    int16_t error = -1;
    Library* library = host.openLibrary({.path = path, .create = true, .internalName = "SHOP"}, error);
    ASSERT_TRUE(library) << error;
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(host.isOpenLibrary(library));
    EXPECT_TRUE(host.renameLibrary(*library, "STORE"));
    // The lookup ignores case: "store" finds the library renamed to "STORE".
    EXPECT_EQ(app.findByName("store"), app.currentLibrary());
    EXPECT_EQ(host.libraryName(library), "STORE");
    EXPECT_TRUE(host.closeLibrary(*library));
    EXPECT_FALSE(host.isOpenLibrary(library));
    // A second close finds nothing to close and reports false.
    EXPECT_FALSE(host.closeLibrary(*library));
}

TEST_F(EngineLinked, ALibraryKeptOpenClosesOnlyWhenForced) {
    ApplicationNotationHost host;
    int16_t error = -1;
    Library* kept = host.openLibrary({.path = (folder / "KEPT.lbs").native(), .create = true}, error);
    Library* other = host.openLibrary({.path = (folder / "OTHER.lbs").native(), .create = true}, error);
    ASSERT_TRUE(kept && other) << error;
    host.setKeepsOpen(*kept, true);
    EXPECT_TRUE(host.keepsOpen(kept));
    EXPECT_FALSE(host.keepsOpen(other));
    // Null stands for all libraries, less those marked to stay open. The current library must then
    // be the kept one; passing true as well closes that too.
    app.closeLibrary(nullptr);
    EXPECT_TRUE(host.isOpenLibrary(kept));
    EXPECT_FALSE(host.isOpenLibrary(other));
    EXPECT_EQ(app.currentLibrary(), app.findByFile(kept));
    app.closeLibrary(nullptr, true);
    EXPECT_FALSE(host.isOpenLibrary(kept));
}

TEST_F(EngineLinked, AClosingLibraryTakesTheReportAndTheSearchThatNameItsClasses) {
    EngineLibraryLifecycle lifecycle;
    // The lifecycle has to be installed before the library closes, since it is what clears the
    // report and the search class.
    const Service<LibraryLifecycle>::Scope heard(lifecycle);
    test::RecordingHost destinations;
    OutputRuntime output{destinations};
    const OutputRuntime::Scope installed(output);
    const std::string path = (folder / "REPORTS.lbs").native();
    {
        LibraryFile file(dataClient());
        ASSERT_EQ(file.open(path, {}, {.create = true}), DataFileError::None);
        (void)file.close();
    }
    OpenLibrary* opened = nullptr;
    ASSERT_EQ(app.openLibrary({.path = path}, &opened), 0);
    ReportChoices& choices = output.choices();
    choices.currentReport = {&opened->file(), 3};
    RecordCommandState& records = recordCommandState();
    records.setCurrentSearch(RecordCommandState::SearchClass{&opened->file(), 4});
    app.closeLibrary(opened);
    EXPECT_EQ(choices.currentReport.library, nullptr) << "the closed library's report is no longer current";
    EXPECT_FALSE(records.searchClass.has_value()) << "nor is its search class";
}

TEST_F(EngineLinked, MenuLinesThatNeedARecordFollowTheMainFilesCurrentRecord) {
    MethodEngineServices services{dataClient()};
    const std::string path = (folder / "PEOPLE.lbs").native();
    {
        LibraryFile file(dataClient());
        ASSERT_EQ(file.open(path, {}, {.create = true}), DataFileError::None);
        ASSERT_NO_FATAL_FAILURE(test::buildLibraryText(file, "class 1 People\n    field name (Character 10)\n"));
        (void)file.close();
    }
    OpenLibrary* opened = nullptr;
    ASSERT_EQ(app.openLibrary({.path = path}, &opened), 0);
    ASSERT_EQ(app.openDataFile((folder / "PEOPLE.df1").native(), true, false), 0);
    const auto people = opened->file().findClass("People", {});
    ASSERT_TRUE(people);
    const ItemRef mainFile{ItemScope{.library = &opened->file()},
                           static_cast<int32_t>(opened->file().fileClassRecord(people->number)), 0};
    AppCommandDispatcher commands;
    LibraryMenus libraryMenus;
    CommandMenuHost menus(commands, libraryMenus);

    EXPECT_FALSE(menus.hasCurrentRecord()) << "no main file";
    app.setMainFile(mainFile);
    // A main file alone is not enough: until a record is inserted there is no current one, and no
    // change is reported.
    EXPECT_FALSE(menus.hasCurrentRecord());
    EXPECT_FALSE(menus.recordStateChanged());
    ASSERT_EQ(currentRecordContext().writeRecord(Write::Insert, mainFile, Wait::No), DataFileError::None);
    EXPECT_TRUE(menus.hasCurrentRecord());
    // Asking uses up the change, so the first call gives true and the second false until the
    // record state changes again. Clearing the record below counts as such a change.
    EXPECT_TRUE(menus.recordStateChanged());
    EXPECT_FALSE(menus.recordStateChanged()) << "told once";
    (void)currentRecordContext().clearRecord(mainFile);
    EXPECT_FALSE(menus.hasCurrentRecord());
    EXPECT_TRUE(menus.recordStateChanged());
    // The main file points into the library, so it is reset before the library closes.
    app.setMainFile({});
    app.closeLibrary(nullptr);
}

TEST_F(EngineLinked, MenusAndHelpAnswerOnlyWhileTheRuntimeIsTheActiveApplication) {
    AppCommandDispatcher commands;
    LibraryMenus libraryMenus;
    const CommandMenuHost menus(commands, libraryMenus);
    const PlatformHelpHost help;
    EXPECT_TRUE(menus.isActive());
    EXPECT_TRUE(help.isActive());
    setRuntimeActive(false);
    EXPECT_FALSE(menus.isActive());
    EXPECT_FALSE(help.isActive());
    // The flag is not owned by the fixture, so it is restored for the tests that follow.
    setRuntimeActive(true);
}

// Hosts are installed but no engine link, so a counted command expires nothing and a data file
// error never reaches the execution state.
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
