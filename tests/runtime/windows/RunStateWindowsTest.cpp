#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/RunStateWindows.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

const std::string kRunStateLibrary = R"(library variables
    Library variable name (Character 30) = ""
class 2 Customer
    item 0 10 10 20 150 data name
    item 0 40 10 20 150 data name
class 2 Ledger
    item 0 10 10 20 150 data name
class 5 Start
    method 1 1
        Open window {Customer}
        Enter data
    method 2 2
        Open window {Ledger}
)";

class RunState : public WindowTestbed {
protected:
    RunState() { openLibrary(kRunStateLibrary); }

    static const Event* queuedEntry() {
        for (const Event* event = methodQueue().first(); event; event = event->next())
            if (event->kind() == EventKind::WindowOpen) return event;
        return nullptr;
    }

    RunStateWindows windows;
};

TEST_F(RunState, TheWaitingEntryGivesItsModeAndResultAndTheFrontWindowIsTheFirst) {
    EXPECT_EQ(windows.firstInstanceWindowObject(), nullptr);
    EXPECT_FALSE(windows.topmostEntersData());
    runMethod("Start", 1);
    const Event* entry = queuedEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(windows.entryMode(*entry), entry_mode::kEntry);
    EXPECT_EQ(windows.entryResult(*entry), 0);  // entry goes on
    EXPECT_EQ(windows.firstInstanceWindowObject(), &top());

    // The method that waits behind the entry is no entry.
    ASSERT_NE(entry->next(), nullptr);
    EXPECT_EQ(windows.entryMode(*entry->next()), 0);

    ASSERT_TRUE(top().finishModeStep(false));
    ASSERT_EQ(queuedEntry(), entry);
    EXPECT_EQ(windows.entryResult(*entry), event_code::kCancel);
    runQueuedMethods();
    EXPECT_EQ(queuedEntry(), nullptr);
}

TEST_F(RunState, EveryWindowTakesANewRunModeAndAClassThatStaysInEntryReadsNoneAsEntry) {
    runMethod("Start", 2);
    ItemList items(*library, library->findClass("Customer", {.includeOrdinary = true, .includeAll = true})->number,
                   false);
    ClassFlags flags = items.getClassFlags();
    flags.style |= 1U << 13;
    items.setClassFlags(flags);
    runMethod("Start", 1);
    pressKey(KeyNumber::Escape);
    runQueuedMethods();
    ASSERT_EQ(windowInstances().size(), 2u);
    WindowInstance& customer = top();
    WindowInstance& ledger = *windowInstances()[1];
    EXPECT_TRUE(windows.topmostEntersData());

    windows.runModeChanged(entry_mode::kFind);
    EXPECT_EQ(customer.entryMode(), entry_mode::kFind);
    EXPECT_EQ(ledger.entryMode(), entry_mode::kFind);
    // The window behind notes its field for the mode; the user stays in the front window.
    EXPECT_EQ(currentField(), customer.findField(1));
    EXPECT_EQ(ledger.nativeWindow()->currentField(), ledger.findField(1));
    windows.runModeChanged(entry_mode::kNone);
    EXPECT_EQ(customer.entryMode(), entry_mode::kEntry);
    EXPECT_EQ(ledger.entryMode(), entry_mode::kNone);

    // An unchanged mode leaves the current field where the user put it.
    clickField(2);
    windows.runModeChanged(entry_mode::kNone);
    EXPECT_EQ(currentField(), customer.findField(2));
}

TEST_F(RunState, EndingTheEntryFieldsStoresWhatWasTypedAndKeepsARefusedTextInItsField) {
    runMethod("Start", 1);
    clickField(1);
    typeText("Grace");
    EXPECT_EQ(variable("Customer", "name"), "");
    windows.endEntryFields();
    EXPECT_EQ(variable("Customer", "name"), "Grace");
    EXPECT_EQ(currentField(), top().findField(1));
    EXPECT_FALSE(top().findField(1)->isModified());
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

const std::string kHeldUndoLibrary = R"(library variables
    Library variable total (Long integer) = 0
class 2 Kept
    method 0 0
        Begin reversible block
        Calculate total as 5
        End reversible block
    item 0 10 10 20 100 data total
class 5 Start
    method 1 1
        Open window {Kept}
    method 2 2
        Begin reversible block
        Calculate total as 7
        End reversible block
    method 3 3
        Close top window
)";

class HeldUndo : public WindowTestbed {
protected:
    HeldUndo() { openLibrary(kHeldUndoLibrary); }
};

TEST_F(HeldUndo, AWindowsMethodLeavesItsReversibleChangesUntilTheWindowCloses) {
    runMethod("Start", 2);  // a method of no window undoes its block when it ends
    EXPECT_EQ(variable("Start", "total"), "0");
    runMethod("Start", 1);
    runQueuedMethods();
    EXPECT_EQ(variable("Start", "total"), "5");  // the window's method 0 has ended; the window holds its records
    runMethod("Start", 3);
    runQueuedMethods();
    EXPECT_TRUE(windowInstances().empty());
    EXPECT_EQ(variable("Start", "total"), "0");
    EXPECT_TRUE(takeErrors().empty());
}

}  // namespace
}  // namespace pardo
