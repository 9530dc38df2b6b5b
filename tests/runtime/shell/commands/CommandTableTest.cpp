#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/File.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/NotedAlerts.h"

namespace pardo {
namespace {

class CountingDesktop final : public Desktop {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

using Presenter = ::test::NotedAlerts;

/// The subsystems above the shell as a test sees them: it notes what the commands ask of them.
class Subsystems final : public CommandServices {
public:
    int16_t openWindow(int32_t windowId, OpenLibrary* library) override {
        // Only notes the request and reports it as done; no window is made, and a null library is
        // noted as null.
        windows.emplace_back(windowId, library);
        return kDone;
    }
    bool allWindowsAgreeToClose() override { return agree; }
    // Taking a command here keeps it from the dispatcher's own handling; a test picks the number
    // through pluginCommand.
    bool offerToPlugins(int32_t command, ScreenObject* /*field*/) override { return command == pluginCommand; }
    int16_t runFamilyCommand(CommandFamily family, int32_t command, int32_t /*first*/, int32_t /*second*/) override {
        families.emplace_back(family, command);
        return kDone;
    }
    // Both questions are answered from shownMenu, and showMenu() does not change it. A menu
    // therefore keeps its state after a switch was noted, until the test sets another.
    bool menuExists(int32_t menu) const override { return menu == shownMenu; }
    bool menuIsShown(int32_t menu) const override { return menu == shownMenu; }
    void showMenu(int32_t menu, bool shown) override { menus.emplace_back(menu, shown); }
    void setItemChecked(int32_t menu, int32_t item, bool checked) override { checks.push_back({menu, item, checked}); }
    bool isReadOnly(const OpenLibrary& /*library*/) const override { return readOnly; }

    struct Check {
        int32_t menu;
        int32_t item;
        bool checked;
        // Lets whole lists of checks be compared with EXPECT_EQ.
        bool operator==(const Check&) const = default;
    };
    std::vector<std::pair<int32_t, OpenLibrary*>> windows;
    std::vector<std::pair<CommandFamily, int32_t>> families;
    std::vector<std::pair<int32_t, bool>> menus;
    std::vector<Check> checks;
    bool agree = true;
    bool readOnly = false;
    int32_t pluginCommand = 0;
    int32_t shownMenu = 0;
};

class Commands : public test::DataFileTest {
protected:
    // Only creates the two library files. Each test decides which of them to open, and in which
    // order.
    Commands() {
        for (const char* name : {"MAIN.lbs", "SECOND.lbs"}) {
            LibraryFile library(dataClient());
            EXPECT_EQ(library.open((folder / name).native(), {}, {.create = true}), DataFileError::None);
            (void)library.close();
        }
    }

    // The application owns the library that is returned, so the pointer is good only until that
    // library is closed.
    OpenLibrary* open(const char* name) {
        LibraryOpenRequest request;
        request.path = (folder / name).native();
        OpenLibrary* opened = nullptr;
        EXPECT_EQ(app.openLibrary(request, &opened), 0);
        return opened;
    }

    void dispatch(int32_t command, int32_t first = 0, int32_t second = 0) {
        Event::run(std::make_unique<MenuCommandEvent>(command, first, second));
    }

    MenuItemState state(int32_t command) { return dispatcher.menuCommandState(command); }

    Application app{folder.path()};
    RuntimeHosts hosts{app};
    AppCommandDispatcher dispatcher;
    Service<CommandDispatcher>::Scope dispatcherScope{dispatcher};
    Subsystems subsystems;
    // Like the other scopes, declared after the object it registers, so that it ends before that
    // object is destroyed.
    Service<CommandServices>::Scope subsystemsScope{subsystems};
    CountingDesktop desktop;
    Service<Desktop>::Scope desktopScope{desktop};
    Presenter presenter;
    Service<AlertPresenter>::Scope presenterScope{presenter};
};

TEST_F(Commands, UnknownNumbersBeepAndZeroDoesNothing) {
    // Each pair is a command and the beeps it must cause: 7 and 99999 beep once, while 0, 80 and
    // 29062 stay silent even with no library open.
    const std::pair<int32_t, int> cases[] = {
        {0, 0}, {7, 1}, {8, 1}, {80, 0}, {130, 0}, {133, 0}, {9100, 1}, {29062, 0}, {99999, 1},
    };
    for (const auto& [command, beeps] : cases) {
        // The counter runs on across commands, so it starts again at zero for each case.
        desktop.beeps = 0;
        dispatch(command);
        EXPECT_EQ(desktop.beeps, beeps) << command;
    }
    EXPECT_TRUE(presenter.texts.empty());
    EXPECT_TRUE(mainEventQueue().isEmpty());
}

TEST_F(Commands, APluginTakesItsCommandsFirst) {
    subsystems.pluginCommand = 9000;
    dispatch(9000);
    EXPECT_TRUE(subsystems.families.empty());
    // With the plug-in no longer claiming 9000, the same command must now reach its own family.
    subsystems.pluginCommand = 0;
    dispatch(9000);
    ASSERT_EQ(subsystems.families.size(), 1u);
    EXPECT_EQ(subsystems.families[0].first, CommandFamily::Clipboard);
}

TEST_F(Commands, ErrorsOfAHundredOrMoreAreShownOnce) {
    // With no library open, command 1912 fails with 24053 and the text of that number is shown;
    // 32000 shows the text of its own number.
    dispatch(1912);
    dispatch(32000);
    EXPECT_EQ(presenter.texts, (std::vector<std::string>{std::string(resourceText(TextId{24053})),
                                                         std::string(resourceText(TextId{32000}))}));
    EXPECT_EQ(dispatcher.runCommand(MenuCommandEvent(1912)), 24053);
    EXPECT_EQ(presenter.texts.size(), 2u);  // the run alone shows nothing
}

/// The library's own data file that is not there is named once, with its path, and the command gives up quietly.
TEST_F(Commands, AMissingCompanionDataFileIsNamedOnce) {
    open("MAIN.lbs");
    dispatch(52);
    ASSERT_EQ(presenter.texts.size(), 1u) << presenter.texts.back();
    // Position 0 means that the message begins with the path, not merely that it contains it.
    EXPECT_EQ(presenter.texts[0].find((folder / "MAIN.").native()), 0u) << presenter.texts[0];
    EXPECT_TRUE(app.dataFiles().empty());
    EXPECT_TRUE(subsystems.families.empty()) << "no file dialog follows";
}

/// A file that does not open as a library is named once, with its path, before the dialog asks again.
TEST_F(Commands, ALibraryChosenInTheDialogThatDoesNotOpenIsNamedOnce) {
    const std::filesystem::path junk = folder / "JUNK.lbs";
    platform::replaceFile(junk, "no library");
    ::setenv("QUELVANE_FILE_CHOICES", (junk.native() + "\n\n").c_str(), 1);
    // The variable holds the answers of the file dialog, a line for each. The first is the junk
    // file, the empty one after it gives up when the dialog asks again.
    dispatch(20);
    ::unsetenv("QUELVANE_FILE_CHOICES");
    ASSERT_EQ(presenter.texts.size(), 1u) << presenter.texts.back();
    EXPECT_EQ(presenter.texts[0].find(junk.native()), 0u) << presenter.texts[0];
    EXPECT_TRUE(app.libraries().empty());
}

/// The new library's save dialog asks before it takes the name of a file that exists: the library then takes its
/// place, but the file of a library that is open is not replaced and the library stays open.
TEST_F(Commands, ANewLibraryReplacesAFileItsDialogAgreedToButNotAnOpenLibrary) {
    const OpenLibrary* main = open("MAIN.lbs");
    const std::filesystem::path old = folder / "OLD.lbs";
    platform::replaceFile(old, "an older file of that name");
    const std::string mainPath = (folder / "MAIN.lbs").native();
    // Kept from before the commands, to prove byte for byte that the open library's file was not
    // touched.
    const std::string mainBefore = platform::readFile(mainPath);
    ::setenv("QUELVANE_FILE_CHOICES", (old.native() + "\n" + mainPath + "\n\n").c_str(), 1);
    // Uses up the first answer, OLD.lbs. The second command below goes on with the path of the
    // open library, and the empty line then ends its dialog.
    dispatch(23);
    EXPECT_TRUE(presenter.texts.empty()) << presenter.texts.front();
    ASSERT_EQ(app.libraries().size(), 2u);
    // Libraries stand in the order of opening, so the new one follows MAIN.lbs.
    EXPECT_EQ(app.libraries()[1]->path(), old.native());
    EXPECT_NE(platform::readFile(old), "an older file of that name");

    dispatch(23);
    ::unsetenv("QUELVANE_FILE_CHOICES");
    ASSERT_EQ(presenter.texts.size(), 1u) << presenter.texts.back();
    EXPECT_EQ(presenter.texts[0].find(mainPath), 0u) << presenter.texts[0];
    ASSERT_EQ(app.libraries().size(), 2u);
    // The same object, not just the same path: the library was never closed and opened again.
    EXPECT_EQ(app.libraries()[0].get(), main);
    EXPECT_EQ(platform::readFile(mainPath), mainBefore);
}

TEST_F(Commands, ARefusingWindowStopsQuitAndCloseQuietly) {
    open("MAIN.lbs");
    // From here on the windows refuse to close, and each of the three commands has to stop before
    // it changes anything.
    subsystems.agree = false;
    // The result tells the caller that nothing was done, yet it is no error to show, as the empty
    // list of texts confirms.
    EXPECT_EQ(dispatcher.runCommand(MenuCommandEvent(9)), CommandServices::kNotDone);
    EXPECT_EQ(dispatcher.runCommand(MenuCommandEvent(22)), CommandServices::kNotDone);
    EXPECT_EQ(dispatcher.runCommand(MenuCommandEvent(1300)), CommandServices::kNotDone);
    EXPECT_EQ(app.libraries().size(), 1u);
    EXPECT_TRUE(subsystems.windows.empty());
    EXPECT_TRUE(presenter.texts.empty());
}

TEST_F(Commands, CloseLibraryTakesTheNamedOneOrTheCurrent) {
    OpenLibrary* first = open("MAIN.lbs");
    open("SECOND.lbs");
    // Opening a second library does not make it the current one; the first stays current.
    ASSERT_EQ(app.currentLibrary(), first);
    dispatch(22, 0, 2);  // by its place in the order of opening
    ASSERT_EQ(app.libraries().size(), 1u);
    EXPECT_EQ(app.libraries()[0].get(), first);
    // One library is open, so there is no fifth. The command gives up instead of falling back on
    // the current library.
    EXPECT_EQ(dispatcher.runCommand(MenuCommandEvent(22, 0, 5)), CommandServices::kNotDone);
    // Without a place the current library is meant, and it is the last one left.
    dispatch(22);
    EXPECT_TRUE(app.libraries().empty());
    EXPECT_EQ(dispatcher.runCommand(MenuCommandEvent(22)), CommandServices::kNotDone);
}

TEST_F(Commands, WindowCommandsOpenTheirWindowForTheRightLibrary) {
    OpenLibrary* current = open("MAIN.lbs");
    // The first 630 is answered No and must leave no entry, so the expected list holds 630 only
    // once.
    presenter.answer = false;
    dispatch(630);  // the question is answered No
    presenter.answer = true;
    dispatch(630);
    dispatch(1500);
    dispatch(3950);
    dispatch(11);
    dispatch(10);        // no about method: the about window
    dispatch(30, 0, 9);  // a library that is not open
    // Commands 630 and 3950 pass the current library on, while 1500 and the about window, 28998,
    // are opened for none. Commands 11 and 10 both end at 28998, and 30 adds nothing.
    const std::vector<std::pair<int32_t, OpenLibrary*>> expected = {
        {630, current}, {1500, nullptr}, {3950, current}, {28998, nullptr}, {28998, nullptr},
    };
    EXPECT_EQ(subsystems.windows, expected);
}

TEST_F(Commands, MenuSwitchesRemoveAShownMenuAndInstallOnlyAnAllowedOne) {
    // Menu 104 counts as shown and 107 does not, so command 40 has a menu to remove and command 41
    // one to install.
    subsystems.shownMenu = 104;
    dispatch(40);
    dispatch(41);  // no library: menu 107 may not be installed
    open("MAIN.lbs");
    dispatch(41);
    EXPECT_EQ(subsystems.menus, (std::vector<std::pair<int32_t, bool>>{{104, false}, {107, true}}));
    EXPECT_TRUE(state(40).checked);
    EXPECT_FALSE(state(41).checked);
}

TEST_F(Commands, TheTraceLogOptionSwitchedTwiceIsAsBefore) {
    // On at start, and checked while it is off.
    EXPECT_TRUE(commandDispatcher().textExportOption());
    EXPECT_FALSE(state(23904).checked);
    dispatch(23904);
    EXPECT_TRUE(state(23904).checked);
    EXPECT_FALSE(commandDispatcher().textExportOption());
    dispatch(23904);
    EXPECT_FALSE(state(23904).checked);
    using Check = Subsystems::Check;
    // Both switches tell the menu as well, first with the check mark and then without it.
    EXPECT_EQ(subsystems.checks, (std::vector<Check>{{23900, 23904, true}, {23900, 23904, false}}));
}

TEST_F(Commands, FinishingDataEntryLeavesNoCommandBehind) {
    // Neither command has an entry to finish here, and nothing may stay behind in either queue.
    dispatch(8000);
    dispatch(8002);
    EXPECT_TRUE(methodQueue().isEmpty());
    EXPECT_TRUE(mainEventQueue().isEmpty());
}

TEST_F(Commands, MenuStatesFollowTheLibrariesAndTheSubsystems) {
    struct Case {
        int32_t command;
        MenuItemState noLibrary;
        MenuItemState withLibrary;
    };
    // Each row gives the expected state without a library and with one; flags that are not named
    // are false. Command 22, for example, is disabled at first and plain once MAIN.lbs is open,
    // while 4003 goes from disabled and unavailable to checked.
    const Case cases[] = {
        {20, {}, {}},
        {22, {.disabled = true}, {}},
        {42, {.disabled = true}, {}},
        {49, {.disabled = true}, {}},
        {53, {.disabled = true, .unavailable = true}, {}},
        {108, {.unavailable = true}, {.unavailable = true}},
        {109, {.unavailable = true}, {}},
        {130, {}, {}},
        {1300, {.disabled = true, .unavailable = true}, {}},
        {1912, {.disabled = true}, {}},
        {3950, {.disabled = true}, {.disabled = true}},  // no window classes
        {4003, {.disabled = true, .unavailable = true}, {.checked = true}},
        {7105, {.disabled = true}, {.disabled = true}},
        {28001, {.checked = true}, {.checked = true}},
        {28009, {.disabled = true}, {.disabled = true}},
        {29051, {.disabled = true}, {.disabled = true}},
        {29062, {.disabled = true}, {}},
        {55555, {}, {}},
    };
    const auto same = [](const MenuItemState& a, const MenuItemState& b) {
        return a.disabled == b.disabled && a.unavailable == b.unavailable && a.checked == b.checked;
    };
    // This pass has to come before the library is opened, as the first column describes the state
    // without one.
    for (const Case& entry : cases) EXPECT_TRUE(same(state(entry.command), entry.noLibrary)) << entry.command;
    open("MAIN.lbs");
    for (const Case& entry : cases) EXPECT_TRUE(same(state(entry.command), entry.withLibrary)) << entry.command;

    subsystems.readOnly = true;  // a file that cannot be written has no class data window
    EXPECT_TRUE(state(1300).unavailable);
    // A read-only file takes away command 1300 but not 49, which stays enabled until the open mode
    // refuses design.
    EXPECT_FALSE(state(49).disabled);
    app.setOpenMode(*app.currentLibrary(), 0x01);  // an open mode that allows no design
    EXPECT_TRUE(state(49).disabled);
    EXPECT_TRUE(state(40).disabled);
    // The restricted open mode leaves command 41 enabled; only the suspended access further down
    // disables it.
    EXPECT_FALSE(state(41).disabled);
    app.suspendLibraryAccess(*app.currentLibrary());
    EXPECT_TRUE(state(41).disabled);
}

}  // namespace
}  // namespace pardo
