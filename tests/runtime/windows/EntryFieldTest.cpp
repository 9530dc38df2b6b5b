/*
 * Drives entry fields as a user does, with clicks, typing and keys, and checks where the text ends
 * up: first in the field's editor, then, once the user leaves the field or accepts the entry, in
 * the variable behind it. Both fixtures open a small library written as text, whose Start methods
 * open the windows and begin data entry or a prompted find. A method that begins either one waits
 * for its end, so a test runs it, feeds the input, and calls runQueuedMethods to let it go on and
 * note the flag in `outcome`.
 */
#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/EditMenu.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// Field 4 shows `phone` a second time, so a change made through field 3 can be seen there. Method
// 0 of Customer sets `name`, which is why the tests find Ada in a window just opened. The methods
// of Start assign `outcome` after the command that waits, so it stays empty until the entry or
// find has ended.
const std::string kLibrary = R"(library variables
    Library variable outcome (Character 30) = ""
class 2 Customer
    variables
        Class variable name (Character 30) = ""
        Class variable visits (Long integer) = 0
        Class variable phone (Character 20) = ""
    method 0 0
        Calculate name as "Ada"
    method 50 50
        Calculate name as "Bob"
        Redraw
    item 0 10 90 20 150 data name
    item 0 40 90 20 80 data visits
    item 0 70 90 20 150 data phone
    item 0 130 90 20 150 17 27 data phone
    item 16 12 10 16 70
        Name
    item 22 100 10 0 230
class 5 Start
    method 1 1
        Open window {Customer/20/30}
    method 2 2
        Open window {Customer}
    method 3 3
        Open window {Customer}
        Enter data
        Calculate outcome as con("after entry ",#F)
    method 4 4
        Open window {Customer}
        Prompted find
        Calculate outcome as con("after find ",#F)
    method 5 5
        Close all windows
        Prompted find
    method 6 6
        Queue keyboard event {A B C}
        Queue OK
        Enter data
        Calculate outcome as con("after entry ",#F)
    method 7 7
        Queue cancel
        Prompted find
        Calculate outcome as con("after find ",#F)
    method 10 10
        Queue click {3}
        Queue keyboard event {5 5 5}
    method 11 11
        Queue click {3}
        Queue keyboard event {7 7 7}
        Queue OK
        Enter data
        Calculate outcome as con("after entry ",#F)
)";

class EntryFields : public WindowTestbed {
protected:
    EntryFields() { openLibrary(kLibrary); }
};

TEST_F(EntryFields, TheWindowOpensAtItsPlaceWithItsMethodsValueAndTypedTextReachesTheVariables) {
    runMethod("Start", 1);
    WindowInstance& window = top();
    EXPECT_EQ(window.nativeWindow()->getRect().left, 20);
    // Six items make four fields: the ones that begin with 16 and 22 are not counted.
    ASSERT_EQ(window.fields().size(), 4u);
    auto* name = dynamic_cast<EntryField*>(window.findField(1));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->editor().text(), "Ada");  // method 0 ran before the fields showed their values

    clickField(1);
    EXPECT_EQ(currentField(), name);
    typeText("Grace");  // the whole text was selected on entry
    tab();
    EXPECT_EQ(variable("Customer", "name"), "Grace");

    clickField(2);
    typeText("12");
    tab();
    EXPECT_EQ(variable("Customer", "visits"), "12");
    EXPECT_TRUE(alerts.texts.empty());
    saveShot("entry-fields");

    runMethod("Start", 2);  // a second open brings the same window to the front
    EXPECT_EQ(windowInstances().size(), 1u);
}

TEST_F(EntryFields, TheEditMenuOffersWhatTheCurrentFieldCanDoAndCopiesAndPastesItsText) {
    runMethod("Start", 1);
    clickField(1);  // "Ada", selected as the field is entered
    // Answers whether the Edit menu would offer `command` now. All commands are switched off
    // first, so one found enabled was enabled by this opening of the menu and not by an earlier
    // call.
    const auto offers = [&](int32_t command) {
        editMenuState().setAll(false);
        Event::run(std::make_unique<UiEvent>(kUiMenuOpening));
        desk.run();
        return editMenuState().isEnabled(command);
    };
    constexpr int32_t kCut = 2, kCopy = 3, kSelectAll = 6;
    EXPECT_TRUE(offers(kCopy));
    EXPECT_TRUE(offers(kCut));
    EXPECT_TRUE(offers(kSelectAll));
    Event::run(std::make_unique<UiEvent>(kUiCopy));
    desk.run();

    clickField(3);  // the phone, empty
    EXPECT_FALSE(offers(kCopy)) << "nothing selected";
    EXPECT_FALSE(offers(kSelectAll)) << "nothing to select";
    Event::run(std::make_unique<UiEvent>(kUiPaste));
    desk.run();
    tab();
    EXPECT_EQ(variable("Customer", "phone"), "Ada");
}

// `visits` is a Long integer, so `many` cannot be stored: the tab shows one alert, the variable
// keeps 0 and the focus stays in field 2. Once 7 has replaced the refused text, a tab stores it
// and moves on to field 3.
TEST_F(EntryFields, AValueOfTheWrongTypeIsRefusedAndTheFieldKeepsTheFocus) {
    const Service<AlertPresenter>::Scope noted(alerts);
    runMethod("Start", 1);
    clickField(2);
    typeText("many");
    tab();
    EXPECT_EQ(currentField(), top().findField(2));
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], fillText(TextId{16124}, "many").view());  // what is wrong, and with which text
    EXPECT_EQ(variable("Customer", "visits"), "0");
    typeText("7");  // the refused text was selected: typing replaces it
    tab();
    EXPECT_EQ(variable("Customer", "visits"), "7");
    EXPECT_EQ(currentField(), top().findField(3));
}

// Both fields show `phone`. While 555 is only typed, it lives in the editor of field 3 and field 4
// still shows the empty variable; the tab stores it, and field 4 is shown again with the new
// value.
TEST_F(EntryFields, AFieldThatRedisplaysAfterAChangeFollowsTheFieldBeforeIt) {
    runMethod("Start", 1);
    auto* echo = dynamic_cast<EntryField*>(top().findField(4));
    ASSERT_TRUE(echo);
    clickField(3);
    typeText("555");
    EXPECT_EQ(echo->editor().text(), "");
    tab();
    EXPECT_EQ(echo->editor().text(), "555");
}

/// Counts the entries that the user accepted.
class Acceptances final : public EntryAcceptance {
public:
    void entryAccepted() override { ++count; }
    int count = 0;
};

// runMethod returns while method 3 still waits at Enter data, so the test can type into the
// window. Enter or Escape ends the wait, and runQueuedMethods then lets the method reach its
// Calculate with #F as 1 or 0.
TEST_F(EntryFields, TheMethodWaitsForDataEntryAndGoesOnWithTheFlagOfAcceptOrCancel) {
    Acceptances acceptances;
    // Declared after `acceptances`, so the scope ends before the object that it refers to.
    const Service<EntryAcceptance>::Scope watched(acceptances);
    runMethod("Start", 3);
    EXPECT_EQ(top().entryMode(), 1);
    EXPECT_EQ(currentField(), top().findField(1));  // entry starts in the first field
    EXPECT_EQ(variable("Start", "outcome"), "");    // the method waits
    typeText("Lovelace");
    EXPECT_EQ(dynamic_cast<EntryField*>(top().findField(1))->editor().text(), "Lovelace");
    EXPECT_TRUE(ModeEvent::waitingFor(top()));
    pressKey(KeyNumber::Enter);
    runQueuedMethods();
    EXPECT_EQ(variable("Customer", "name"), "Lovelace");  // accepting stores the current field
    EXPECT_EQ(variable("Start", "outcome"), "after entry 1");
    EXPECT_EQ(acceptances.count, 1);

    runMethod("Start", 3);
    pressKey(KeyNumber::Escape);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "outcome"), "after entry 0");
    EXPECT_EQ(acceptances.count, 1);  // a cancelled entry tells nobody
}

// Neither press of Enter can succeed, since this library has no file class: an empty field gives
// message 8206 and a typed value 8202, both as soon as the key is pressed. The find waits on after
// each, and Escape ends it with the flag 0.
TEST_F(EntryFields, FindModeStaysOnUntilAFindSucceedsOrTheUserCancels) {
    const Service<AlertPresenter>::Scope noted(alerts);
    runMethod("Start", 4);
    EXPECT_EQ(top().entryMode(), 2);
    ASSERT_TRUE(ModeEvent::waitingFor(top()));
    pressKey(KeyNumber::Enter);  // nothing typed: nothing to find by
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], resourceText(TextId{8206}));
    EXPECT_TRUE(ModeEvent::waitingFor(top()));
    typeText("Lovelace");
    pressKey(KeyNumber::Enter);  // a value, but no file to find it in
    ASSERT_EQ(alerts.texts.size(), 2u);
    EXPECT_EQ(alerts.texts[1], resourceText(TextId{8202}));
    EXPECT_TRUE(ModeEvent::waitingFor(top()));
    EXPECT_EQ(variable("Start", "outcome"), "");
    pressKey(KeyNumber::Escape);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "outcome"), "after find 0");
}

/// A window over a file class whose code field takes only values of its own (option 29).
class UniqueEntry : public WindowTestbed {
protected:
    // The methods of this library create a data file and store records, so the record commands are
    // registered before it is opened. Method 1 leaves the index of `code` holding 7 and 12, the
    // values that the tests below count on.
    UniqueEntry() {
        registerRecordCommands();
        const std::string file = (folder.path() / "unique.df1").native();
        openLibrary(R"(library variables
    Library variable outcome (Character 30) = ""
class 1 Items
    field code (Long integer) indexed unique
    field name (Character 20)
class 2 Item
    item 0 10 90 20 150 29 data Items.code
    item 0 40 90 20 150 data Items.name
class 5 Start
    method 1 1
        Create data file {)" +
                    file + R"(}
        Set main file {Items}
        Prepare for insert
        Calculate Items.code as 7
        Update files
        Prepare for insert
        Calculate Items.code as 12
        Update files
    method 2 2
        Open window {Item}
        Prepare for insert
        Enter data
        Calculate outcome as con("after entry ",#F)
    method 3 3
        Open window {Item}
        Prompted find
        Calculate outcome as con("after find ",#F," ",Items.code)
)");
    }
};

// With 7 and 12 in the index, 20 has no record at or after it, so an alert comes up and the find
// waits on. For 9 the next record is 12, so the find ends and method 3 goes on with the flag 1 and
// Items.code as 12.
TEST_F(UniqueEntry, FindModeOverTheDataFileEndsWithTheRecordFoundAndGoesOnAfterAValueItLacks) {
    const Service<AlertPresenter>::Scope noted(alerts);
    runMethod("Start", 1);
    runMethod("Start", 3);
    EXPECT_EQ(takeErrors(), std::vector<int32_t>{});
    ASSERT_EQ(top().entryMode(), 2);
    typeText("20");  // past every record of the index
    pressKey(KeyNumber::Enter);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], resourceText(TextId{8202}));
    EXPECT_TRUE(ModeEvent::waitingFor(top())) << "find goes on";
    EXPECT_EQ(top().findField(1)->displayText(), "0");  // the cleared record
    typeText("9");                                      // the record at or after the value
    pressKey(KeyNumber::Enter);
    runQueuedMethods();
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(variable("Start", "outcome"), "after find 1 12");
    EXPECT_EQ(top().entryMode(), 0);
}

// Enter with 7 in the field meets the 7 that method 1 stored, so the entry is not accepted: one
// alert comes up, and method 2 keeps waiting with `outcome` empty. The next accept brings a new
// value and lets it go on.
TEST_F(UniqueEntry, AValueThatTheIndexHoldsAlreadyIsRefusedAndEntryGoesOn) {
    const Service<AlertPresenter>::Scope noted(alerts);
    runMethod("Start", 1);
    EXPECT_EQ(takeErrors(), std::vector<int32_t>{});
    runMethod("Start", 2);
    EXPECT_EQ(takeErrors(), std::vector<int32_t>{});
    ASSERT_TRUE(ModeEvent::waitingFor(top()));
    typeText("7");
    pressKey(KeyNumber::Enter);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], resourceText(TextId{8207}));
    EXPECT_TRUE(ModeEvent::waitingFor(top())) << "entry goes on";
    EXPECT_EQ(variable("Start", "outcome"), "");
    typeText("8");  // 78, which the index does not hold
    pressKey(KeyNumber::Enter);
    runQueuedMethods();
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(variable("Start", "outcome"), "after entry 1");
}

// The message speaks of the field whose value the index holds: entry goes on in that field, its text selected to be
// typed over, wherever the user accepted from.
TEST_F(UniqueEntry, EntryGoesOnInTheFieldWhoseValueTheIndexHolds) {
    const Service<AlertPresenter>::Scope noted(alerts);
    runMethod("Start", 1);
    runMethod("Start", 2);
    typeText("12");
    tab();
    typeText("bolt");
    pressKey(KeyNumber::Enter);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(currentField(), top().findField(1));
    // Because 12 is selected, these keys replace it; added to it they would make 1213. The name
    // typed earlier is kept, as the last check shows.
    typeText("13");
    pressKey(KeyNumber::Enter);
    runQueuedMethods();
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(variable("Start", "outcome"), "after entry 1");
    EXPECT_EQ(variable("Start", "Items.code"), "13");
    EXPECT_EQ(variable("Start", "Items.name"), "bolt");
}

// Method 2 opens the window first, because methods 6 and 7 only queue input and then begin the
// entry or find. The queued input is used up within their own run, so nothing waits when runMethod
// returns. ABC takes the place of Ada, and the queued cancel gives the flag 0.
TEST_F(EntryFields, InputQueuedBeforeDataEntryStartsIsTakenByIt) {
    runMethod("Start", 2);
    runMethod("Start", 6);
    EXPECT_FALSE(ModeEvent::waitingFor(top()));
    EXPECT_EQ(variable("Customer", "name"), "ABC");  // typed into the field that entry starts in
    EXPECT_EQ(variable("Start", "outcome"), "after entry 1");

    runMethod("Start", 7);
    EXPECT_FALSE(ModeEvent::waitingFor(top()));
    EXPECT_EQ(variable("Start", "outcome"), "after find 0");
}

// The selection made on entering the field must survive the Redraw of method 50. If it were lost,
// Z would join Bob instead of replacing it.
TEST_F(EntryFields, AFieldEnteredAndUntouchedKeepsItsNewValueSelectedWhenItIsShownAgain) {
    runMethod("Start", 2);
    clickField(1);
    runMethod("Customer", 50);  // a method gives the field another value and the window shows it
    EXPECT_EQ(dynamic_cast<EntryField*>(top().findField(1))->editor().text(), "Bob");
    typeText("Z");  // replaces the value shown, as it would have replaced the one the field was entered with
    tab();
    EXPECT_EQ(variable("Customer", "name"), "Z");
}

TEST_F(EntryFields, KeysQueuedAfterAClickGoIntoTheFieldThatTheClickMadeCurrent) {
    runMethod("Start", 2);
    runMethod("Start", 10);  // in application mode
    EXPECT_EQ(currentField(), top().findField(3));
    EXPECT_EQ(dynamic_cast<EntryField*>(top().findField(3))->editor().text(), "555");
    tab();
    EXPECT_EQ(variable("Customer", "phone"), "555");

    // Entry starts in field 1, so the queued click has to move the focus to field 3 before the
    // keys are taken. `name` staying Ada shows that no 7 went into the first field.
    runMethod("Start", 11);  // and in data entry, which the queued OK accepts
    EXPECT_EQ(variable("Customer", "phone"), "777");
    EXPECT_EQ(variable("Customer", "name"), "Ada");
    EXPECT_EQ(variable("Start", "outcome"), "after entry 1");
}

// Method 5 closes every window before the find, so there is none to put in find mode. The whole
// list of errors is compared, so this one must be the only one.
TEST_F(EntryFields, APromptedFindNeedsAWindow) {
    runMethod("Start", 5);
    EXPECT_EQ(takeErrors(), std::vector<int32_t>{kStandardErrorBase + 8147});
}

}  // namespace
}  // namespace pardo
