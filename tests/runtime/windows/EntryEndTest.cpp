#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/widgets/attributes/FieldAttributes.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/RunStateWindows.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// A window over a file class of people, whose control method notes the code of each event it hears and keeps the
/// user in the field while `refuse` is set. Method 2 enters a new person, method 3 finds one by name, method 4 says
/// whether a person of the name was stored; 6 forgets what the control method heard; 10
/// opens the window again; 11 has the control method quit all methods; 12 opens the window again without it.
std::string peopleLibrary(const std::string& file) {
    return R"(library variables
    Library variable outcome (Character 40) = ""
    Library variable heard (Character 60) = ""
    Library variable refuse (Long integer) = 0
    Library variable quit (Long integer) = 0
    Library variable found (Long integer) = 0
    Library variable note (Character 20) = ""
class 1 People
    field name (Character 20) indexed
class 2 Person
    item 0 10 90 20 150 data People.name
    item 0 40 90 20 150 data note
class 5 Start
    method 1 1
        Create data file {)" +
           file + R"(}
        Set main file {People}
        Prepare for insert
        Calculate People.name as 'Ada'
        Update files
        Open window {Person}
        Set control method {Start/5}
    method 2 2
        Prepare for insert
        Redraw
        Enter data
        If flag true
            Update files
        End If
        Calculate outcome as con("after entry ",#F)
    method 3 3
        Prompted find
        Calculate outcome as con("after find ",#F," ",People.name)
    method 4 4
        Find on People.name (Exact match) {'Lund'}
        Calculate found as #F
    method 5 5
        Calculate heard as con(heard,#EF," ")
        If refuse<>0
            Stay in current field
        End If
        If quit<>0
            Quit all methods
        End If
    method 6 6
        Calculate heard as ""
    method 7 7
        Calculate refuse as 1
    method 8 8
        Calculate refuse as 0
    method 9 9
        Enter data
        Calculate outcome as con("after entry ",#F," ",#EF)
    method 10 10
        Close top window
        Open window {Person}
        Set control method {Start/5}
    method 11 11
        Calculate quit as 1
    method 12 12
        Close top window
        Open window {Person}
)";
}

class EntryEnd : public WindowTestbed {
protected:
    EntryEnd() {
        registerRecordCommands();
        openLibrary(peopleLibrary((folder.path() / "people.df1").native()));
        runMethod("Start", 1);
        EXPECT_EQ(takeErrors(), std::vector<int32_t>{});
    }

    /// Whether a person named "Lund" was stored.
    bool lundStored() {
        runMethod("Start", 4);
        return variable("Start", "found") == "1";
    }
    ScreenObject* field(int32_t n) { return top().findField(n); }
    /// The name field takes two letters, a dash and four digits; the window opens again to show it.
    void maskTheName(int32_t reopening) {
        {
            ItemList items(*library,
                           library->findClass("Person", {.includeOrdinary = true, .includeAll = true})->number, false);
            ASSERT_TRUE(items.selectItem(1));
            const Value mask = Value::ofText(">AA-9999");
            Value result;
            PropertyRequest request{
                .property = 725, .access = PropertyRequest::Access::Assign, .argument = &mask, .result = &result};
            ASSERT_TRUE(fieldDefinitionAttribute(items, request));
        }
        runMethod("Start", reopening);
    }

    /// The run state reads the mode of the entry that waits, as the program's does.
    RunStateWindows windows;
    Service<WindowInstances>::Scope installedWindows{windows};
    AppCommandDispatcher commands;
    Service<CommandDispatcher>::Scope installedCommands{commands};
};

// Return and Escape are the accept and cancel of the entry, which the window's control method hears (codes 6 and 7)
// before the entry takes them; the method that began the entry goes on with the flag, storing the record or not,
// and the window and the application leave entry mode.
TEST_F(EntryEnd, ReturnAcceptsAndEscapeCancelsAfterTheControlMethodHearsThem) {
    struct Case {
        KeyNumber key;
        const char* heard;
        const char* outcome;
        bool stored;
    };
    const Case cases[] = {
        {KeyNumber::Escape, "7 ", "after entry 0", false},
        {KeyNumber::Enter, "6 ", "after entry 1", true},
    };
    for (const Case& c : cases) {
        runMethod("Start", 2);
        ASSERT_NE(ModeEvent::waitingFor(top()), nullptr);
        ASSERT_EQ(top().entryMode(), entry_mode::kEntry);
        clickField(1);
        typeText("Lund");
        runQueuedMethods();
        runMethod("Start", 6);  // what the click and the typing told the control method
        pressKey(c.key);
        runQueuedMethods();
        EXPECT_EQ(variable("Start", "heard"), c.heard);
        EXPECT_EQ(variable("Start", "outcome"), c.outcome);
        EXPECT_EQ(ModeEvent::waitingFor(top()), nullptr);
        EXPECT_EQ(top().entryMode(), entry_mode::kNone);
        EXPECT_EQ(shellHost().runState(), entry_mode::kNone);
        EXPECT_EQ(lundStored(), c.stored);
    }
}

TEST_F(EntryEnd, AControlMethodThatKeepsTheUserInTheFieldKeepsTheEntryOn) {
    runMethod("Start", 2);
    clickField(1);
    typeText("Lund");
    runMethod("Start", 7);
    pressKey(KeyNumber::Enter);
    runQueuedMethods();
    EXPECT_NE(ModeEvent::waitingFor(top()), nullptr);
    EXPECT_EQ(variable("Start", "outcome"), "");
    EXPECT_EQ(currentField(), field(1));

    runMethod("Start", 8);
    pressKey(KeyNumber::Enter);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "outcome"), "after entry 1");
    EXPECT_TRUE(lundStored());
}

// Commands 8000 and 8002 finish the data entry of the current event as the user leaves it: a find that waits takes
// the accept that a method left, and the current field takes the focus.
TEST_F(EntryEnd, CommandsThatFinishTheEntryEndAWaitingFindWithTheAcceptThatAMethodLeft) {
    for (const int32_t command : {8000, 8002}) {
        runMethod("Start", 3);
        ASSERT_EQ(top().entryMode(), entry_mode::kFind);
        typeText("A");
        shellHost().currentEventParameters()->eventCode = event_code::kAccept;  // as "Accept data entry" leaves it
        Event::run(std::make_unique<MenuCommandEvent>(command));
        EXPECT_EQ(ModeEvent::waitingFor(top()), nullptr) << command;
        EXPECT_TRUE(execution().commandFlag) << command;
        runQueuedMethods();
        EXPECT_EQ(variable("Start", "outcome"), "after find 1 Ada") << command;
        EXPECT_EQ(top().entryMode(), entry_mode::kNone) << command;
    }
}

TEST_F(EntryEnd, CommandsThatFinishTheEntryGiveTheFocusToTheCurrentField) {
    for (const int32_t command : {8000, 8002}) {
        runMethod("Start", 2);
        clickField(1);
        runQueuedMethods();
        ASSERT_EQ(activeObject(), field(1));
        setCurrentField(field(2));  // as a method that goes to the field leaves it
        Event::run(std::make_unique<MenuCommandEvent>(command));
        EXPECT_EQ(activeObject(), field(2)) << command;
        EXPECT_NE(ModeEvent::waitingFor(top()), nullptr) << "the entry goes on";
        pressKey(KeyNumber::Escape);
        runQueuedMethods();
    }
}

TEST_F(EntryEnd, TheMethodBehindAnEntryReadsItsOwnEventAgainOnceTheEntryEnds) {
    EventParameters started;
    started.kind = 3;
    started.eventCode = 2001;  // a press on the first field started the method
    shellHost().setCurrentEventParameters(started);
    runMethod("Start", 9);
    pressKey(KeyNumber::Escape);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "outcome"), "after entry 0 2001");
}

// A text that the mask refuses keeps the entry on when Return accepts it; Escape then cancels the entry, and the
// refused text is neither stored nor asked about again.
TEST_F(EntryEnd, EscapeCancelsAnEntryWhoseTextTheMaskRefused) {
    maskTheName(10);
    const Service<AlertPresenter>::Scope noted(alerts);
    runMethod("Start", 2);
    clickField(1);
    typeText("1234");
    pressKey(KeyNumber::Enter);
    runQueuedMethods();
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(ModeEvent::waitingFor(top()), nullptr);
    EXPECT_EQ(currentField(), field(1));

    pressKey(KeyNumber::Escape);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "outcome"), "after entry 0");
    EXPECT_EQ(ModeEvent::waitingFor(top()), nullptr);
    clickField(2);
    runQueuedMethods();
    EXPECT_EQ(alerts.texts.size(), 1u) << "the refused text was asked about again";
    EXPECT_EQ(variable("Start", "People.name"), "");
    EXPECT_EQ(currentField(), field(2));
}

// On a window without a control method Return and Escape run no method: the application completes the entry with
// their codes at once, as it does after methods, and puts the event parameters back to none.
TEST_F(EntryEnd, AcceptAndCancelThatNoMethodHearsEndTheEntryAndLeaveNoEventCurrent) {
    runMethod("Start", 12);
    struct Case {
        KeyNumber key;
        const char* outcome;
        bool stored;
    };
    const Case cases[] = {{KeyNumber::Escape, "after entry 0", false}, {KeyNumber::Enter, "after entry 1", true}};
    for (const Case& c : cases) {
        runMethod("Start", 2);
        clickField(1);
        typeText("Lund");
        pressKey(c.key);
        EXPECT_EQ(ModeEvent::waitingFor(top()), nullptr);
        runQueuedMethods();
        EXPECT_EQ(variable("Start", "outcome"), c.outcome);
        EXPECT_EQ(top().entryMode(), entry_mode::kNone);
        EXPECT_EQ(lundStored(), c.stored);
    }
}

// The entry takes an accept that no method hears once: the text that the mask refuses is told of once, and the
// event is not current any more, so that a method run later (as the timer starts one) does not bring it back.
TEST_F(EntryEnd, ARefusedAcceptThatNoMethodHearsIsToldOfOnce) {
    maskTheName(12);
    const Service<AlertPresenter>::Scope noted(alerts);
    runMethod("Start", 2);
    clickField(1);
    typeText("1234");
    pressKey(KeyNumber::Enter);
    EXPECT_EQ(alerts.texts.size(), 1u);
    const EventParameters* current = shellHost().currentEventParameters();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->kind, 0);
    EXPECT_EQ(current->eventCode, EventParameters::kResetCode);
    EXPECT_FALSE(current->detail);

    runMethod("Start", 6);
    EXPECT_EQ(alerts.texts.size(), 1u) << "the refused text was told of again";
    EXPECT_NE(ModeEvent::waitingFor(top()), nullptr);
    EXPECT_EQ(currentField(), field(1));
    pressKey(KeyNumber::Escape);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "outcome"), "after entry 0");
}

// In find mode the cancel reaches no window method when the field has none: a control method that would quit all
// methods does not hear Escape, and the method behind the find goes on with the flag false.
TEST_F(EntryEnd, EscapeCancelsAFindUnheardByTheControlMethod) {
    runMethod("Start", 3);
    ASSERT_EQ(top().entryMode(), entry_mode::kFind);
    runMethod("Start", 11);
    runMethod("Start", 6);
    pressKey(KeyNumber::Escape);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "heard"), "");
    EXPECT_EQ(variable("Start", "outcome"), "after find 0 ");
    EXPECT_EQ(ModeEvent::waitingFor(top()), nullptr);
    EXPECT_EQ(top().entryMode(), entry_mode::kNone);
    EXPECT_EQ(shellHost().runState(), entry_mode::kNone);
    EXPECT_EQ(takeErrors(), std::vector<int32_t>{});
}

// Entering data closes the pop-ups that are open, so that nothing holds the user away from the fields, and shows
// the arrow, whatever the method that began it showed.
TEST_F(EntryEnd, EnterDataClosesOpenPopUpsAndShowsTheArrow) {
    NativeWindow& popUp = desk.open(std::make_unique<kit::KitWindow>("pop-up", 0xFFFFFF, desk.log),
                                    ScreenRect{200, 200, 260, 240}, 0, false);
    popUp.setOwnerObject(field(1), true);         // as a drop-down list belongs to its field
    const WindowId popUpHandle = popUp.handle();  // the window itself is gone once closed
    setCursorShape(CursorShape::Cross);
    runMethod("Start", 2);
    ASSERT_NE(ModeEvent::waitingFor(top()), nullptr);
    EXPECT_FALSE(isOpenWindow(nativeWindowOf(popUpHandle)));
    EXPECT_EQ(currentCursorShape(), CursorShape::Arrow);
    pressKey(KeyNumber::Escape);
    runQueuedMethods();
}

}  // namespace
}  // namespace pardo
