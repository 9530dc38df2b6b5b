#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/EventParameters.h"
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

    static Event* queuedEntry() {
        for (Event* event = methodQueue().first(); event; event = event->next())
            if (event->kind() == EventKind::WindowOpen) return event;
        return nullptr;
    }

    RunStateWindows windows;
};

TEST_F(RunState, TheWaitingEntryGivesItsModeAndTakesTheCodesThatEndItAndTheFrontWindowIsTheFirst) {
    EXPECT_EQ(windows.firstInstanceWindowObject(), nullptr);
    EXPECT_FALSE(windows.topmostEntersData());
    runMethod("Start", 1);
    Event* entry = queuedEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(windows.entryMode(*entry), entry_mode::kEntry);
    EXPECT_EQ(windows.finishModeStep(*entry, 4), 4);  // a move to the next field: entry goes on
    EXPECT_FALSE(entry->ready());
    EXPECT_EQ(windows.firstInstanceWindowObject(), &top());

    // The method that waits behind the entry is no entry, and takes no step.
    ASSERT_NE(entry->next(), nullptr);
    EXPECT_EQ(windows.entryMode(*entry->next()), 0);
    EXPECT_EQ(windows.finishModeStep(*entry->next(), event_code::kCancel), event_code::kCancel);

    EXPECT_EQ(windows.finishModeStep(*entry, event_code::kCancel), event_code::kCancel);
    ASSERT_EQ(queuedEntry(), entry);
    EXPECT_TRUE(entry->ready());
    EXPECT_EQ(windows.finishModeStep(*entry, event_code::kAccept), event_code::kCancel) << "it ended cancelled";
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

/// A window whose second field is a grid of one column.
const std::string kGridLibrary = R"(library variables
    Library variable name (Character 30) = ""
    Library variable shelf (List)
    Library variable code (Long integer) = 0
class 2 Sheet
    item 0 10 10 20 100 data name
    item 12 40 10 100 150 data shelf
    item 0 0 0 20 80 data code in 2
class 5 Start
    method 1 1
        Open window {Sheet}
)";

class GridState : public WindowTestbed {
protected:
    GridState() { openLibrary(kGridLibrary); }

    /// Item 157 of group 100 while the current event is of the kind, in the top window, with the extra number.
    int32_t gridState(int32_t kind, int32_t extra) {
        EventParameters record;
        record.kind = kind;
        record.object = handleOf(&top());
        record.extra = extra;
        appDialogs()->setCurrentEventParameters(record);
        Value value;
        EXPECT_TRUE(appDialogs()->readHashVariable(appDialogs()->findByFile(library), 157, value));
        return value.getInt();
    }

    RunStateWindows windows;
    Service<WindowInstances>::Scope installed{windows};
};

TEST_F(GridState, ItemOneFiftySevenTellsWhetherTheGridThatAFieldEventNumbersIsDisabled) {
    runMethod("Start", 1);
    FieldObject* grid = top().findField(2);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(gridState(1, 2), 0);
    grid->setDisabled(true);
    top().findField(1)->setDisabled(true);
    EXPECT_EQ(gridState(1, 2), 1);
    EXPECT_EQ(gridState(6, 2), 1);
    EXPECT_EQ(gridState(1, grid->number()), 1);  // by its child identifier as well
    EXPECT_EQ(gridState(5, 2), 0);               // no field event of those kinds
    EXPECT_EQ(gridState(1, 1), 0);               // an entry field is no grid
    EXPECT_EQ(gridState(1, 9), 0);               // no field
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
