/*
 * Checks how the mode of a window (none, entry or find) and that of the application move together,
 * and which object holds the focus when a mode begins or ends. Where a test needs a class option,
 * it writes the option before the window opens, then uses the methods of Start to open the window
 * and begin entry. The method that began an entry or find waits in the meantime, and when its wait
 * ends, by accept, cancel or being dropped, the earlier modes must be back in force.
 */
#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/RunStateWindows.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// Opening a window and beginning entry are separate methods (1 and 2), so a test can change the
// window in between. The third item of Other is a button whose method 3 quits all methods;
// pressing it is how a test drops an entry that waits.
const std::string kEntryModeLibrary = R"(library variables
    Library variable outcome (Character 30) = ""
    Library variable first (Character 20) = ""
    Library variable second (Character 20) = ""
    Library variable third (Character 20) = ""
class 2 Form
    item 0 10 90 20 150 data first
    item 0 40 90 20 150 data second
    item 0 70 90 20 150 data third
class 2 Other
    method 3 3
        Quit all methods
    item 0 10 90 20 150 data first
    item 0 40 90 20 150 data second
    item 3 70 90 22 60
        Quit
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Enter data
        Calculate outcome as con("after entry ",#F)
    method 3 3
        Open window {Form}
        Prompted find
        Calculate outcome as con("after find ",#F)
    method 4 4
        Close top window
        Open window {Other}
    method 5 5
        Disable fields [2] to [2]
    method 6 6
        Hide fields [2] to [2]
        Enter data
    method 7 7
        Close top window
    method 8 8
        Open window {Other}
        Enter data
        Calculate outcome as "after entry"
)";

/// A window class of three entry fields, whose style and starting field the tests set as the class would hold them.
class EntryMode : public WindowTestbed {
protected:
    EntryMode() { openLibrary(kEntryModeLibrary); }

    ItemList classItems(const std::string& name) {
        return ItemList(*library, library->findClass(name, {.includeOrdinary = true, .includeAll = true})->number,
                        false);
    }
    void staysInEntry(const std::string& name) {
        ItemList items = classItems(name);
        // `flags` is a copy, so the new bit reaches the class only through setClassFlags; the
        // other style bits are kept.
        ClassFlags flags = items.getClassFlags();
        constexpr uint32_t kStaysInEntryBit = 1U << 13;
        flags.style |= kStaysInEntryBit;
        items.setClassFlags(flags);
    }
    void startAt(const std::string& name, int32_t field) {
        classItems(name).setClassColumn(WindowClassOptions::kStartingFieldColumn, field);
    }
    // Looks in the window that is on top at the time of the call, so the same number can give a
    // field of another window after one opens or closes.
    ScreenObject* field(int32_t n) { return top().findField(n); }
};

// The starting field is 2 and the user's field 3, so staying in 3 shows that Enter data did not
// start over. The window was in entry before method 2 ran, so accepting lets that method go on
// with the flag 1 but leaves the window in entry.
TEST_F(EntryMode, EntryBeginsAtTheStartingFieldAndAWindowInEntryAlreadyKeepsTheUsersField) {
    staysInEntry("Form");
    startAt("Form", 2);
    runMethod("Start", 1);
    ASSERT_EQ(top().entryMode(), entry_mode::kEntry);
    EXPECT_EQ(currentField(), field(2));

    clickField(3);
    runMethod("Start", 2);  // the window is in entry already: the user stays where they are
    EXPECT_EQ(currentField(), field(3));
    typeText("Lund");
    pressKey(KeyNumber::Enter);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "outcome"), "after entry 1");
    EXPECT_EQ(variable("Start", "third"), "Lund");
    EXPECT_EQ(top().entryMode(), entry_mode::kEntry);
    EXPECT_EQ(currentField(), field(3));
}

// Entry looks only forward from the starting field: with 2 hidden it takes 3, not 1. When 3 is the
// starting field and cannot be entered, nothing is left after it, and the window itself takes the
// focus although the user was in field 1.
TEST_F(EntryMode, AStartingFieldThatCannotBeEnteredPassesEntryToTheFieldsAfterIt) {
    startAt("Form", 2);
    runMethod("Start", 1);
    runMethod("Start", 6);  // the starting field is hidden: entry begins after it
    EXPECT_EQ(currentField(), field(3));
    pressKey(KeyNumber::Escape);
    // Closing the window makes method 1 open a new one, after the starting field has changed to 3.
    runMethod("Start", 7);

    startAt("Form", 3);
    runMethod("Start", 1);
    top().findField(3)->setFlagA(true);  // nothing from the starting field on can be entered
    clickField(1);
    runMethod("Start", 2);
    EXPECT_EQ(currentField(), &top()) << "the window takes the focus from the field before the starting field";
    pressKey(KeyNumber::Enter);  // and entry can still be accepted
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "outcome"), "after entry 1");
}

// Method 5 runs while method 2 still waits at Enter data. Once Escape ends the entry, the focus
// passes from the disabled field to the window, so the typed x reaches no editor.
TEST_F(EntryMode, AFieldDisabledDuringEntryLosesTheFocusWhenTheWindowLeavesEntry) {
    runMethod("Start", 1);
    runMethod("Start", 2);
    clickField(2);
    ASSERT_EQ(currentField(), field(2));
    runMethod("Start", 5);
    pressKey(KeyNumber::Escape);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "outcome"), "after entry 0");
    EXPECT_EQ(top().entryMode(), entry_mode::kNone);
    EXPECT_EQ(currentField(), &top());
    typeText("x");  // no field takes what is typed
    EXPECT_EQ(dynamic_cast<EntryField*>(top().findField(2))->editor().text(), "");
}

// Entry fields serve as the two buttons, since the test looks only at whether the window forgets
// them.
TEST_F(EntryMode, EnteringAModeForgetsTheWindowsDefaultAndCancelButtons) {
    runMethod("Start", 1);
    top().setDefaultButton(field(1), false);
    top().setCancelButton(field(2));
    runMethod("Start", 2);
    EXPECT_EQ(top().defaultButton(), nullptr);
    EXPECT_EQ(top().cancelButton(), nullptr);
}

// Find mode outlives the window it began in: method 4 closes Form and opens Other, which takes the
// mode over with the focus in its first field.
TEST_F(EntryMode, AWindowOpenedWhileAFindWaitsTakesFindModeAndMakesItTheApplicationsMode) {
    runMethod("Start", 3);
    ASSERT_NE(ModeEvent::waitingFor(top()), nullptr);
    runMethod("Start", 4);  // the find's window goes, and the window opened in its place is the top one
    ASSERT_EQ(top().classNumber(), library->findClass("Other", {.includeOrdinary = true})->number);
    EXPECT_EQ(top().entryMode(), entry_mode::kFind);
    EXPECT_EQ(shellHost().runState(), entry_mode::kFind);
    EXPECT_EQ(currentField(), field(1));
}

// No Enter data runs here; opening the window is enough to put both it and the application in
// entry.
TEST_F(EntryMode, AWindowThatStaysInEntryPutsTheApplicationInEntryAsItOpens) {
    staysInEntry("Other");
    WindowInstance& window = WindowInstance::openInstance(
        *library, library->findClass("Other", {.includeOrdinary = true})->number, false, false);
    EXPECT_EQ(window.entryMode(), entry_mode::kEntry);
    EXPECT_EQ(shellHost().runState(), entry_mode::kEntry);
    EXPECT_EQ(currentField(), window.findField(1));
}

// Data entry that the queue drops unfinished, as a method that quits all methods drops it, puts back the modes that
// were in force when it began.
TEST_F(EntryMode, EntryDroppedFromTheQueueUnfinishedPutsTheWindowAndTheApplicationBackInTheirModes) {
    runMethod("Start", 8);
    ASSERT_NE(ModeEvent::waitingFor(top()), nullptr);
    appDialogs()->setRunMode(entry_mode::kEntry);
    // Field 3 of Other is the Quit button. Its method quits all methods, the waiting one included,
    // so the Calculate after Enter data does not run and `outcome` stays empty.
    clickField(3);
    runQueuedMethods();
    EXPECT_EQ(ModeEvent::waitingFor(top()), nullptr);
    EXPECT_EQ(top().entryMode(), entry_mode::kNone);
    EXPECT_EQ(shellHost().runState(), entry_mode::kNone);
    EXPECT_EQ(variable("Start", "outcome"), "") << "the method that began the entry does not go on";
}

/// A window over a file class of two records, found by its indexed code.
class FindMode : public WindowTestbed {
protected:
    FindMode() {
        registerRecordCommands();
        const std::string file = (folder.path() / "codes.df1").native();
        openLibrary(R"(library variables
    Library variable outcome (Character 30) = ""
class 1 Codes
    field code (Long integer) indexed
class 2 Code
    item 0 10 90 20 150 data Codes.code
class 5 Start
    method 1 1
        Create data file {)" +
                    file + R"(}
        Set main file {Codes}
        Prepare for insert
        Calculate Codes.code as 7
        Update files
        Prepare for insert
        Calculate Codes.code as 12
        Update files
        Open window {Code}
    method 2 2
        Prompted find
        Calculate outcome as con("after find ",#F," ",Codes.code)
)");
    }

    /// The run state reads the mode of the find that waits, as the program's does.
    RunStateWindows windows;
    // Declared after `windows`, which it refers to, so that it is made later and ends earlier.
    Service<WindowInstances>::Scope installed{windows};
};

// The index holds 7 and 12, so 9 finds 12 and ends the find. With kModeFromQueue the application's
// mode comes from the find that waits, so it has to fall back to none once that find is gone.
TEST_F(FindMode, AFindOverTheDataFileThatEndsPutsTheApplicationBackInTheModeItWasIn) {
    runMethod("Start", 1);
    EXPECT_EQ(takeErrors(), std::vector<int32_t>{});
    runMethod("Start", 2);
    ASSERT_EQ(top().entryMode(), entry_mode::kFind);
    appDialogs()->setRunMode(AppDialogs::kModeFromQueue);  // as the runtime does while it waits for the user
    ASSERT_EQ(shellHost().runState(), entry_mode::kFind);
    typeText("9");
    pressKey(KeyNumber::Enter);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "outcome"), "after find 1 12");
    EXPECT_EQ(top().entryMode(), entry_mode::kNone);
    EXPECT_EQ(shellHost().runState(), entry_mode::kNone);
}

}  // namespace
}  // namespace pardo
