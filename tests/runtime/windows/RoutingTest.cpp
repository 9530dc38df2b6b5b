#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/RunStateWindows.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

TEST(RouteTable, WhichMethodsAnEventRunsByKindCodeAndMode) {
    struct Case {
        RouteInput in;
        bool field, window, current, following;
    };
    const Case cases[] = {
        {{.kind = 3, .code = 2001, .hasField = true, .fieldClass = 0}, true, true, false, false},  // a press
        {{.kind = 3, .code = 2001, .hasField = true, .fieldDisabled = true}, false, true, false, false},
        {{.kind = 13, .code = 16, .hasField = true}, true, true, true, false},   // the pointer entering a field
        {{.kind = 13, .code = 18, .hasField = true}, true, true, true, true},    // a press outside the field
        {{.kind = 13, .code = 28, .hasField = true}, false, true, false, true},  // moved: window and libraries only
        {{.kind = 14, .code = 29}, false, true, false, true},                    // the window minimised
        {{.kind = 3, .code = 4, .hasField = false}, false, false, false, false},
        {{.kind = 6, .code = 33, .hasField = false}, false, true, false, false},
        {{.kind = 3, .code = 2001, .hasField = true, .mode = 2}, false, false, false, false},  // find mode
        {{.kind = 3, .code = 10, .hasField = true, .mode = 2}, false, true, false, false},
        {{.kind = 3, .code = 11005, .hasField = true, .mode = 2}, false, true, false, false},
        {{.kind = 3, .code = 6, .hasField = true, .fieldClass = 0, .mode = 1}, true, true, false, false},
        {{.kind = 3, .code = 6, .hasField = true, .fieldClass = 3, .mode = 1}, false, true, false, false},
        {{.kind = 3, .code = 7, .hasField = true, .fieldClass = 0, .mode = 2}, false, false, false, false},
        {{.kind = 13, .code = 27, .hasField = true}, true, true, true, false},  // a drop on a field
        {{.kind = 13, .code = 27, .hasField = true, .mode = 2}, true, true, true, false},
        {{.kind = 13, .code = 20, .hasField = false}, false, true, false, true},  // the window scrolled
        // Return on a list, while the shortcuts are off, accepts: outside entry mode the field's method is left out.
        {{.kind = 5, .code = 1, .hasField = true, .fieldClass = 5, .byReturnKey = true, .shortcutsOff = true},
         false,
         true,
         false,
         false},
        {{.kind = 5, .code = 1, .hasField = true, .fieldClass = 5, .byReturnKey = true}, true, true, false, false},
        {{.kind = 5, .code = 1, .hasField = true, .fieldClass = 0, .byReturnKey = true, .shortcutsOff = true},
         true,
         true,
         false,
         false},
        {{.kind = 10, .code = 9, .heldBehind = true}, false, false, false, false},
        {{.kind = 10, .code = 9}, false, true, false, false},
    };
    for (const Case& c : cases) {
        const RoutePlan plan = planRoute(c.in);
        const std::string what = std::to_string(c.in.kind) + "/" + std::to_string(c.in.code);
        EXPECT_EQ(plan.fieldMethod, c.field) << what;
        EXPECT_EQ(plan.windowMethods, c.window) << what;
        EXPECT_EQ(plan.useCurrentField, c.current) << what;
        EXPECT_EQ(plan.followingEvent, c.following) << what;
    }
}

/// A window of two entry fields whose methods log their field; the second field's method carries `secondNumber`.
std::string twoFieldForm(int secondNumber) {
    return R"(library variables
    Library variable log (Character 255) = ""
    Library variable heard (Character 255) = ""
class 2 Form
    variables
        Class variable first (Character 30) = ""
        Class variable second (Character 30) = ""
    method 1 1
        Calculate log as con(log,"field1 ")
    method 2 )" +
           std::to_string(secondNumber) + R"(
        Calculate log as con(log,"field2 ")
    item 0 10 10 20 100 data first
    item 0 40 10 20 100 data second
)";
}

const std::string kRouted = twoFieldForm(2) + R"(class 5 Start
    method 1 1
        Open window {Form}
        Set control method {Start/5}
    method 5 5
        Calculate log as con(log,"control ")
        Calculate heard as con(#LSEL," ",#EVENT)
    method 6 6
        Calculate log as con(log,"earlier ")
    method 7 7
        Calculate log as ""
)";

class Routing : public WindowTestbed {
protected:
    Routing() { openLibrary(kRouted); }

    /// Routes a press on field n of the top window; false when it went no further.
    bool routePress(int32_t n) {
        UiEvent press(kUiClassObject);
        press.setSubCode(kUiClickOn);
        press.setTarget(top().findField(n));
        return top().routeEvent(press);
    }
};

size_t count(const std::string& text, const std::string& word) {
    size_t found = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++found;
    return found;
}

TEST_F(Routing, AFieldsMethodRunsBeforeTheWindowsControlMethodForEachEventThatReachesIt) {
    runMethod("Start", 1);
    clickField(1);  // the window's activation, the field entered, the click
    const std::string first = variable("Start", "log");
    EXPECT_EQ(count(first, "field1"), 2u) << first;
    EXPECT_EQ(count(first, "control"), 3u) << first;
    EXPECT_TRUE(first.ends_with("field1 control ")) << first;

    clickField(1);  // a click on the current field: no second entering
    EXPECT_EQ(variable("Start", "log"), first + "field1 control ");

    tab();
    const std::string after = variable("Start", "log").substr(first.size() + 15);
    EXPECT_EQ(count(after, "field2"), 1u) << after;
    EXPECT_EQ(count(after, "field1"), 0u) << after;
}

/// A window of an entry field and a push button (field 2) whose method logs the event codes that it hears.
const std::string kButtonForm = R"(library variables
    Library variable log (Character 255) = ""
class 2 Form
    variables
        Class variable typed (Character 30) = ""
    method 2 2
        Calculate log as con(log,#EF," ")
    item 0 10 10 20 100 data typed
    item 3 40 10 24 80
        Press
class 5 Start
    method 1 1
        Open window {Form}
)";

class PushButtonRouting : public WindowTestbed {
protected:
    PushButtonRouting() { openLibrary(kButtonForm); }
};

TEST_F(PushButtonRouting, AClickOnAButtonElsewhereRunsItsMethodForTheEnteringAndThenThePress) {
    runMethod("Start", 1);
    clickField(1);
    clickField(2);  // the focus lands on the button by a click (3), then the press on field 2 (2002)
    EXPECT_EQ(variable("Start", "log"), "3 2002 ");
    clickField(2);  // the button is current already: the press alone
    EXPECT_EQ(variable("Start", "log"), "3 2002 2002 ");
}

/// A window of an entry field and a Find button whose method logs each code it hears with the text typed beside it.
const std::string kFindForm = R"(library variables
    Library variable log (Character 255) = ""
class 2 Form
    variables
        Class variable wanted (Character 30) = ""
    method 2 2
        Calculate log as con(log,#EF,":",wanted," ")
    item 0 10 10 20 100 data wanted
    item 3 40 10 24 80
        Find
class 5 Start
    method 1 1
        Open window {Form}
)";

class PointerOverButton : public WindowTestbed {
protected:
    PointerOverButton() {
        openLibrary(kFindForm);
        runMethod("Start", 1);
    }
    void setMouseEvents(bool on) { setPreference(library_preference::kMouseEvents, on ? 1 : 0); }
    void setPreference(int number, int32_t value) {
        OpenLibrary* open = appDialogs()->findByFile(library);
        ASSERT_TRUE(open);
        open->preferences().set(number, value);
    }
    /// The window's library asks for the pointer's events or not; another library, opened after it, the opposite.
    void setMouseEventsOfAnotherLibrary(bool form, bool other) {
        LibraryFile* const own = library;
        setMouseEvents(form);
        openLibrary("class 5 Idle\n    method 1 1\n        Quit method\n", "other");
        setMouseEvents(other);
        library = own;
    }
    /// Types into the entry field, crosses to the button in steps as a hand does, clicks it and moves away again.
    void typeThenPressFind(std::string_view text) {
        clickField(1);
        typeText(text);
        const ScreenPoint from = pointIn(1), to = pointIn(2);
        constexpr int kSteps = 6;
        for (int step = 1; step <= kSteps; ++step) {
            desk.move({from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps});
            desk.run();
        }
        clickField(2);
        desk.move(from);
        desk.run();
    }
};

TEST_F(PointerOverButton, ALibraryThatAsksNoMouseEventsHearsOnlyTheFocusAndThePressWithTheTypedText) {
    typeThenPressFind("item 5");
    EXPECT_EQ(variable("Start", "log"), "3:item 5 2002:item 5 ");
}

TEST_F(PointerOverButton, ThePointerEnteringAndLeavingTheButtonIsToldByItsOwnCodesNeverAsAPress) {
    setMouseEvents(true);
    typeThenPressFind("item 5");
    // The pointer enters (16) while the text is still being typed, and leaves (17) once it is stored.
    EXPECT_EQ(variable("Start", "log"), "16: 3:item 5 2002:item 5 17:item 5 ");
}

/// What the pointer does over a window is told by the preference of the library that the window is open for, never
/// by that of a library opened after it, which asks the opposite.
TEST_F(PointerOverButton, TheWindowsOwnLibraryAsksWhileAnotherIsOpenedAfterIt) {
    setMouseEventsOfAnotherLibrary(true, false);
    typeThenPressFind("item 5");
    EXPECT_EQ(variable("Start", "log"), "16: 3:item 5 2002:item 5 17:item 5 ");
}

TEST_F(PointerOverButton, ALibraryOpenedAfterTheWindowsOwnAsksInVain) {
    setMouseEventsOfAnotherLibrary(false, true);
    typeThenPressFind("item 5");
    EXPECT_EQ(variable("Start", "log"), "3:item 5 2002:item 5 ");
}

/// The keys typed into a window and its scroll bars go by the library's preferences too: the keys reach the methods
/// only of a library that asks for them, and a dragged thumb scrolls at once until the current library says otherwise.
TEST_F(PointerOverButton, TheKeysAndTheScrollBarsOfAWindowGoByItsLibrarysPreferences) {
    EXPECT_FALSE(shellHost().keyEventsPref(&top()));
    EXPECT_TRUE(shellHost().liveScrollingPref(&top()));
    setPreference(library_preference::kKeyEvents, 1);
    setPreference(library_preference::kLiveScrolling, 0);
    EXPECT_TRUE(shellHost().keyEventsPref(&top()));
    EXPECT_FALSE(shellHost().liveScrollingPref(&top()));
}

TEST_F(PointerOverButton, TwoDigitYearsStandForTheHundredFromTheCurrentLibrarysBaseYear) {
    EXPECT_EQ(host().centuryBase(), Host::kDefaultCenturyBase);
    constexpr int32_t kBaseYear = 1950;
    setPreference(library_preference::kBaseYear, kBaseYear);
    EXPECT_EQ(host().centuryBase(), kBaseYear);
}

TEST_F(PointerOverButton, SpaceOnTheButtonTabbedToPressesItAsAClickDoes) {
    clickField(1);
    typeText("item 5");
    tab();
    ASSERT_TRUE(top().findField(2)->hasFocus());
    typeText(" ");
    runQueuedMethods();
    // Tabbed to, the button is entered (1), then pressed (2002).
    EXPECT_EQ(variable("Start", "log"), "1:item 5 2002:item 5 ");
    // Space again on the button that keeps the focus presses it once more; other characters do nothing.
    typeText("x ");
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "log"), "1:item 5 2002:item 5 2002:item 5 ");
}

TEST_F(PointerOverButton, TheButtonWithTheKeyboardShowsAFocusMarkUntilTheFocusMovesOn) {
    clickField(1);
    const ScreenPoint inside = pointIn(2);
    const ScreenRect shown = top().findField(2)->visibleRect();
    constexpr int kPointInset = 3;
    const platform::desktop::Rect area{inside.x - kPointInset, inside.y - kPointInset,
                                       inside.x - kPointInset + shown.width(), inside.y - kPointInset + shown.height()};
    const platform::desktop::Image unfocused = desk.grab().copy(area);
    tab();
    EXPECT_FALSE(desk.grab().copy(area) == unfocused);
    tab();
    ASSERT_TRUE(top().findField(1)->hasFocus());
    EXPECT_TRUE(desk.grab().copy(area) == unfocused);
}

/// Two entry fields whose methods log the codes they hear with their numbers.
const std::string kTwoLoggingFields = R"(library variables
    Library variable log (Character 255) = ""
class 2 Form
    variables
        Class variable first (Character 30) = ""
        Class variable second (Character 30) = ""
    method 1 1
        Calculate log as con(log,"1:",#EF," ")
    method 2 2
        Calculate log as con(log,"2:",#EF," ")
    item 0 10 10 20 100 data first
    item 0 40 10 20 100 data second
class 5 Start
    method 1 1
        Open window {Form}
)";

/// The pointer going from one field straight to another, as a quick hand does, leaves the first before it enters the
/// second, and their methods hear of it in that order.
class PointerBetweenFields : public WindowTestbed {
protected:
    PointerBetweenFields() {
        openLibrary(kTwoLoggingFields);
        runMethod("Start", 1);
        appDialogs()->findByFile(library)->preferences().set(library_preference::kMouseEvents, 1);
    }
};

TEST_F(PointerBetweenFields, TheFieldLeftHearsOfItBeforeTheFieldEntered) {
    desk.move(pointIn(1));
    desk.run();
    desk.move(pointIn(2));
    desk.run();
    // The first field is current from the window's opening (1); the pointer enters a field (16) and leaves it (17).
    EXPECT_EQ(variable("Start", "log"), "1:1 1:16 1:17 2:16 ");
}

TEST_F(Routing, AMovedWindowsMethodsRunAtOnceWhileWhatWasQueuedBeforeThemWaits) {
    runMethod("Start", 1);
    runMethod("Start", 7);
    const auto start = library->findClass("Start", {.includeOrdinary = true, .includeAll = true});
    ASSERT_TRUE(start);
    methodQueue().postFront(std::make_unique<MethodInstance>(library, start->number, 6));
    UiEvent moved(kUiInstanceMoved);
    moved.setTarget(&top());
    top().routeEvent(moved);
    EXPECT_EQ(variable("Start", "log"), "control ");
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "log"), "control earlier ");

    // A press on a field is routed by a code whose methods wait their turn in the queue.
    runMethod("Start", 7);
    routePress(1);
    EXPECT_EQ(variable("Start", "log"), "");
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "log"), "field1 control ");
}

TEST_F(Routing, AWindowsActivatingPressNamesItsClass) {
    runMethod("Start", 1);
    runMethod("Start", 7);
    UiEvent press(kUiClassActivatingClick);
    press.setSubCode(kUiNonClientPress);
    press.setTarget(&top());
    top().routeEvent(press);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "log"), "control ");
    EXPECT_EQ(variable("Start", "heard"), "10 Form");  // the kind of an activation, and the class
}

TEST_F(Routing, AnEventOfTheFrontWindowEndsTheApplicationsMode) {
    runMethod("Start", 1);
    ASSERT_EQ(frontWindow(), top().nativeWindow());
    appDialogs()->setModeFlag(true, false);
    routePress(1);
    EXPECT_FALSE(shellHost().modeFlag());
}

TEST_F(Routing, WhileTheDataClientHoldsAnErrorAnEventIsDropped) {
    runMethod("Start", 1);
    runMethod("Start", 7);
    currentRecordContext().setError(DataFileError::DiskFull);
    EXPECT_FALSE(routePress(1));
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "log"), "");

    (void)currentRecordContext().takeError();
    EXPECT_TRUE(routePress(1));
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "log"), "field1 control ");
}

// Two windows, each with a control method of its own; Form waits for data entry in front of Other after method 3.
const std::string kTwoWindows = twoFieldForm(2) + R"(class 2 Other
    item 0 10 10 20 100 data log
class 5 Start
    method 1 1
        Open window {Form}
        Set control method {Start/5}
        Open window {Other}
        Set control method {Start/8}
    method 3 3
        Open window {Other}
        Set control method {Start/8}
        Open window {Form}
        Set control method {Start/5}
        Enter data
    method 5 5
        Calculate log as con(log,"control ")
    method 7 7
        Calculate log as ""
    method 8 8
        Calculate log as con(log,"other ")
        Calculate heard as #EVENT
)";

class Activations : public WindowTestbed {
protected:
    Activations() { openLibrary(kTwoWindows); }

    /// Routes, through `router`, the press that activates `target` (none: a window that is gone).
    void activate(WindowInstance& router, WindowInstance* target) {
        runMethod("Start", 7);
        UiEvent press(kUiClassActivatingClick);
        press.setSubCode(kUiNonClientPress);
        press.setTarget(target);
        router.routeEvent(press);
        runQueuedMethods();
    }
};

TEST_F(Activations, AnotherWindowsActivationIsRoutedByThatWindow) {
    runMethod("Start", 1);
    WindowInstance& other = top();
    WindowInstance* form = windowInstances().at(1);
    activate(*form, &other);
    EXPECT_EQ(variable("Start", "log"), "other ");
    EXPECT_EQ(variable("Start", "heard"), "Other");

    activate(*form, nullptr);  // the window has gone: nothing runs
    EXPECT_EQ(variable("Start", "log"), "");
}

TEST_F(Activations, AWindowBehindOneThatWaitsForDataEntryDoesNotHearOfItsActivation) {
    runMethod("Start", 3);
    ASSERT_EQ(top().entryMode(), entry_mode::kEntry);
    WindowInstance* other = windowInstances().at(1);
    activate(*other, other);
    EXPECT_EQ(variable("Start", "log"), "");
    activate(top(), &top());  // the front window itself does
    EXPECT_EQ(variable("Start", "log"), "control ");
}

// A window whose fields have no methods, opened for data entry by one method and plainly by another.
const std::string kUnheard = R"(library variables
    Library variable first (Character 30) = ""
    Library variable second (Character 30) = ""
class 2 Plain
    item 0 10 10 20 100 data first
    item 0 40 10 20 100 data second
class 5 Start
    method 1 1
        Open window {Plain}
        Enter data
    method 2 2
        Open window {Plain}
)";

/// The run state as the program's, noting the event parameters that are current as the application completes the
/// entry that waits with the code of an event.
class NotedEntrySteps final : public RunStateWindows {
public:
    int32_t finishModeStep(Event& enterData, int32_t code) override {
        if (const EventParameters* current = shellHost().currentEventParameters()) taken.assign(*current);
        return RunStateWindows::finishModeStep(enterData, code);
    }
    EventParameters taken;
};

class Unheard : public WindowTestbed {
protected:
    Unheard() { openLibrary(kUnheard); }
    /// Whether the application holds no event as current.
    static bool noEventCurrent() {
        const EventParameters* current = shellHost().currentEventParameters();
        return current && current->kind == 0 && !current->detail && current->eventCode == EventParameters::kResetCode;
    }
    NotedEntrySteps steps;
    Service<WindowInstances>::Scope installedSteps{steps};
};

// An event that runs no method is current as the application completes the data entry with it, and once that is
// done no event is current, with or without an entry that waits.
TEST_F(Unheard, AnEventThatRunsNoMethodIsCurrentWhileTheApplicationCompletesTheEntry) {
    runMethod("Start", 1);
    clickField(2);
    const EventParameters& taken = steps.taken;
    EXPECT_EQ(taken.itemNumber, 2);
    EXPECT_TRUE(taken.object.get() == &top());
    EXPECT_EQ(taken.text(), "second");
    ASSERT_NE(taken.detail, nullptr);
    EXPECT_EQ(taken.eventCode, 3);  // the field entered by a click, after the press on it
    EXPECT_EQ(dynamic_cast<const UiEvent&>(*taken.detail).code(), kUiClassFieldEntered);
    EXPECT_TRUE(noEventCurrent());
    EXPECT_EQ(shellHost().runState(), entry_mode::kEntry);  // the entry goes on

    runMethod("Start", 2);
    clickField(1);
    EXPECT_TRUE(noEventCurrent());
}

TEST_F(Unheard, DuringDataEntryAnEventThatRunsNoMethodPutsTheTopWindowBackInTheMode) {
    runMethod("Start", 1);
    ASSERT_EQ(top().entryMode(), entry_mode::kEntry);
    top().setEntryMode(entry_mode::kNone);
    appDialogs()->setRunMode(entry_mode::kNone);
    clickField(2);
    EXPECT_EQ(top().entryMode(), entry_mode::kEntry);
    EXPECT_EQ(shellHost().runState(), entry_mode::kEntry);
    EXPECT_EQ(steps.taken.itemNumber, 2);
}

/// What a DDE conversation delivered: the item that it names.
class DeliveredItem final : public Event {
public:
    DeliveredItem() : Event(EventKind::Dde) {}
    bool describeParameters(EventParameters& out) const override {
        out.setText("PRICE");
        return true;
    }
    std::unique_ptr<Event> clone() const override { return std::make_unique<DeliveredItem>(); }

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override {}
};

TEST_F(Unheard, ADdeEventsTextIsTheItemThatItCarries) {
    runMethod("Start", 1);
    UiEvent kept(kUiKeepDde);
    kept.setChained(std::make_unique<DeliveredItem>());
    top().routeEvent(kept);
    const EventParameters& taken = steps.taken;
    EXPECT_EQ(taken.kind, kDdeKind);
    EXPECT_EQ(taken.text(), "PRICE");
    // The event comes to the window in front through its current field, which it names.
    const auto* field = dynamic_cast<const FieldObject*>(currentField());
    ASSERT_NE(field, nullptr);
    EXPECT_GT(field->fieldNumber(), 0);
    EXPECT_EQ(taken.itemNumber, field->fieldNumber());
}

// A list whose window's control method notes the code of each event it hears.
const std::string kShelf = R"(library variables
    Library variable shelf (List)
    Library variable code (Long integer) = 0
class 2 Shelf
    item 5 10 10 100 100 data shelf
class 5 Start
    method 1 1
        Open window {Shelf}
        Set control method {Start/4}
    method 2 2
        Disable keyboard shortcuts
    method 3 3
        Enable keyboard shortcuts
    method 4 4
        Calculate code as #EF
    method 5 5
        Calculate code as -1
)";

class ListReturn : public WindowTestbed {
protected:
    ListReturn() { openLibrary(kShelf); }
    ~ListReturn() override { execution().keyboardShortcutsOff = false; }

    /// The event code that a change of the list made by Return carries to the methods.
    int32_t codeOfReturn() {
        runMethod("Start", 5);
        const std::unique_ptr<UiEvent> change = newTargetEventArg(
            top().findField(1), kListChange, static_cast<int32_t>(makeVirtualKeyCode(KeyNumber::Enter).bits()));
        top().routeEvent(*change);
        runQueuedMethods();
        return std::stoi(variable("Start", "code"));
    }
    static constexpr int32_t kListChange = 4;
};

TEST_F(ListReturn, WhileTheShortcutsAreOffReturnOnAListAccepts) {
    runMethod("Start", 1);
    const int32_t plain = codeOfReturn();
    EXPECT_GT(plain, 0);
    EXPECT_NE(plain, event_code::kAccept);
    runMethod("Start", 2);
    EXPECT_EQ(codeOfReturn(), event_code::kAccept);
    runMethod("Start", 3);
    EXPECT_EQ(codeOfReturn(), plain);
}

// A field's method is the method at the field's place in the class's method list, whatever number that method
// carries.
const std::string kPlaced = twoFieldForm(7) + R"(class 5 Start
    method 1 1
        Open window {Form}
)";

class PlacedMethods : public WindowTestbed {
protected:
    PlacedMethods() { openLibrary(kPlaced); }
};

TEST_F(PlacedMethods, AFieldsMethodIsFoundByItsPlaceInTheMethodList) {
    runMethod("Start", 1);
    clickField(2);
    clickField(1);
    // Field 1 is entered as the window opens; each field then runs its method as it is entered and clicked.
    EXPECT_EQ(variable("Start", "log"), "field1 field2 field2 field1 field1 ");
}

// Each field's method logs what the event's value item (#CLIST) and the event's text (#EVENT) give it: the entry
// field's text, and for the list and the grid the line count of a copy of the list that the item names.
const std::string kValued = R"(library variables
    Library variable log (Character 255) = ""
    Library variable code (Long integer) = 0
    Library variable shelf (List)
    Library variable copied (List)
class 2 Form
    variables
        Class variable typed (Character 30) = "typed"
    method 1 1
        Calculate log as con(log,#EVENT,'=',#CLIST,' ')
    method 2 2
        Calculate copied as #CLIST
        Set current list copied
        Calculate log as con(log,#EVENT,'=',#LN,' ')
    method 3 3
        Calculate copied as #CLIST
        Set current list copied
        Calculate log as con(log,'grid ',#EVENT,'=',#LN,' ')
    item 0 10 10 20 100 data typed
    item 5 40 10 100 100 data shelf
    item 12 40 120 100 150 data shelf
    item 0 0 0 20 80 data code in 3
class 5 Start
    method 1 1
        Set current list shelf
        Define list {code}
        For code from 1 to 3 step 1
            Add line to list
        End for
        Open window {Form}
)";

class EventValues : public WindowTestbed {
protected:
    EventValues() {
        registerListCommands();
        openLibrary(kValued);
    }
};

TEST_F(EventValues, AFieldEventsValueIsTheFieldsDataItemAndItsTextNamesTheItem) {
    runMethod("Start", 1);
    clickField(1);
    clickField(2);
    clickField(3);
    const std::string log = variable("Start", "log");
    EXPECT_TRUE(log.find("typed=typed ") != std::string::npos) << log;
    EXPECT_TRUE(log.find("shelf=3 ") != std::string::npos) << log;
    EXPECT_TRUE(log.find("grid shelf=3 ") != std::string::npos) << log;
}

}  // namespace
}  // namespace pardo
