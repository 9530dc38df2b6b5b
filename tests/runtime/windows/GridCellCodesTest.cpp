#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// An entry field, a grid of two rows whose columns are fields 3 (name) and 4 (age), a button whose method leaves the
// code in `aim` as the event's code and one whose method goes to the field of `age`. A press on an age cell sends the
// user on to the name cell of its row. Each column's method notes the kind and the code of what it hears.
const std::string kGridForm = R"(library variables
    Library variable log (Character 255) = ""
    Library variable people (List) = ""
    Library variable pname (Character 30) = ""
    Library variable age (Long integer) = 0
    Library variable aim (Long integer) = 0
class 2 Grid
    method 3 3
        Calculate log as con(log,'name ',#LSEL,'/',#EF,' ')
    method 4 4
        Calculate log as con(log,'age ',#LSEL,'/',#EF,' ')
        If #EF=2004
            Calculate #EF as 1003
        End If
    method 5 5
        Calculate #EF as aim
    method 6 6
        Go to field {age}
    item 0 5 5 20 100 data pname
    item 12 35 5 60 200 data people
    item 0 16 0 20 120 data pname in 2
    item 0 16 120 20 60 data age in 2
    item 3 100 5 22 60
        Aim
    item 3 100 75 22 60
        Age
class 2 Other
    item 0 5 5 20 100 data age
class 5 Start
    method 1 1
        Set current list people
        Define list {pname,age}
        Calculate pname as "Ada"
        Calculate age as 36
        Add line to list
        Calculate pname as "Grace"
        Calculate age as 45
        Add line to list
        Calculate pname as ""
        Calculate age as 0
        Open window {Grid}
    method 7 7
        Calculate log as ""
    method 8 8
        Calculate aim as 1004
    method 9 9
        Calculate aim as 2003
    method 10 10
        Disable fields [2] to [2]
    method 11 11
        Enable fields [2] to [2]
    method 12 12
        Open window {Other}
)";

class GridCellCodes : public WindowTestbed {
protected:
    static constexpr int32_t kGrid = 2, kNameColumn = 3, kAgeColumn = 4, kAimButton = 5, kAgeButton = 6;

    GridCellCodes() {
        registerListCommands();
        openLibrary(kGridForm);
        runMethod("Start", 1);
        runMethod("Start", 7);
    }
    GridField& grid() { return *dynamic_cast<GridField*>(top().findField(kGrid)); }
    /// The field number of the column whose cell is edited.
    int32_t editedColumn() { return grid().columnDefinition(grid().editedColumn()).number; }
    std::string cell(int32_t row, int column) {
        Value value;
        grid().list()->getCellValue(row, column, DataType::Character, kNoSubtype, value);
        return std::string(value.toText().view());
    }
    /// Runs what the input queued, whose end gives a code that the methods changed back to the event, and then
    /// what that starts.
    void runMethodsAndWhatFollows() {
        runQueuedMethods();
        runQueuedMethods();
    }
    /// Presses the button, after method `aiming` of the start class set the code that the aiming button leaves.
    void pressButton(int32_t button, int32_t aiming) {
        if (aiming > 0) runMethod("Start", aiming);
        runMethod("Start", 7);
        clickField(button);
        runMethodsAndWhatFollows();
    }
    std::string log() { return variable("Start", "log"); }
};

// A method that leaves 1000 or 2000 plus a column's number, or goes to the column's field by its item's name, enters
// the grid at that column's cell of the current row: the column's method hears of it (the code again, kind 3, and the
// grid entered, kind 2), and what is typed then goes into that cell.
TEST_F(GridCellCodes, ACodeThatAMethodLeavesNamesAColumnsCellInTheGridsCurrentRow) {
    struct Case {
        const char* what;
        int32_t button;
        int32_t aiming;  ///< the start class's method that sets the code that the aiming button leaves
        int32_t column;
        const char* heard;
        int listColumn;
        const char* typed;
    };
    const Case cases[] = {
        {"1004", kAimButton, 8, kAgeColumn, "age 2/1 age 3/1004 ", 2, "71"},
        {"2003", kAimButton, 9, kNameColumn, "name 2/3 name 3/2003 ", 1, "Ida"},
        {"Go to field {age}", kAgeButton, 0, kAgeColumn, "age 2/1 age 3/1004 ", 2, "72"},
    };
    // Ada's row is the grid's current row, and the entry field the current field, as each case begins.
    const ScreenPoint at = pointIn(kGrid);
    constexpr int kIntoNameColumn = 10;
    desk.click({at.x + kIntoNameColumn, at.y + grid().lineHeight()});
    desk.run();
    ASSERT_EQ(grid().list()->currentLine(), 1);
    for (const Case& c : cases) {
        clickField(1);
        pressButton(c.button, c.aiming);
        EXPECT_EQ(currentField(), &grid()) << c.what;
        EXPECT_EQ(editedColumn(), c.column) << c.what;
        EXPECT_EQ(log(), c.heard) << c.what;
        typeText(c.typed);
        tab();
        EXPECT_EQ(cell(1, c.listColumn), c.typed) << c.what;
    }
}

// While the grid is the current field, the code moves it to the named cell of the same row: a press on Grace's age is
// sent on to her name.
TEST_F(GridCellCodes, ACodeLeftForAPressInTheGridMovesToTheNamedCellOfTheSameRow) {
    // The rows lie below the grid's header, which is a row high.
    const ScreenPoint at = pointIn(kGrid);
    constexpr int kIntoAgeColumn = 130;
    desk.click({at.x + kIntoAgeColumn, at.y + 2 * grid().lineHeight()});
    runMethodsAndWhatFollows();
    ASSERT_EQ(grid().list()->currentLine(), 2);
    EXPECT_EQ(editedColumn(), kNameColumn);
    typeText("Gracie");
    tab();
    EXPECT_EQ(cell(2, 1), "Gracie");
    EXPECT_EQ(cell(2, 2), "45");
}

// A code that names a column aims only the event that the method left: an event that never enters the grid leaves
// no cell behind. Dropped on its way, the next real press goes to the cell under the pointer, and the methods hear of
// that cell; sent to a disabled grid, the grid keeps the column it was in, where Tab enters it later.
TEST_F(GridCellCodes, AnAimedEventThatNeverEntersTheGridLeavesNoCellBehind) {
    clickField(1);
    {
        // The reply to a run of methods that left the code, as the data-entry step makes it, never run.
        UiEvent dropped(kUiNothing);
        dropped.setResultCode(1000 + kAgeColumn);
        ASSERT_EQ(dropped.target(), &grid());
    }
    const ScreenPoint at = pointIn(kGrid);
    constexpr int kIntoNameColumn = 10;
    desk.click({at.x + kIntoNameColumn, at.y + 2 * grid().lineHeight()});
    runMethodsAndWhatFollows();
    EXPECT_EQ(currentField(), &grid());
    EXPECT_EQ(editedColumn(), kNameColumn);
    EXPECT_EQ(log(), "name 2/3 name 3/2003 ");

    clickField(1);
    runMethod("Start", 10);
    pressButton(kAimButton, 8);
    EXPECT_NE(currentField(), &grid());
    runMethod("Start", 11);
    runMethod("Start", 7);
    clickField(1);
    tab();
    runMethodsAndWhatFollows();
    EXPECT_EQ(currentField(), &grid());
    EXPECT_EQ(editedColumn(), kNameColumn);
    EXPECT_EQ(log(), "name 2/1 ");
}

// Each column's cell is a field of its own inside the grid: a press that moves to another column of the current grid
// enters that column's cell, whose method hears it entered (kind 2, code 3) before the press; a press on another row
// of the same column stays in the cell.
TEST_F(GridCellCodes, APressOnAnotherColumnOfTheCurrentGridEntersItsCell) {
    struct Case {
        const char* what;
        int row;
        int intoColumn;  ///< pixels from the grid's left edge
        int32_t column;
        const char* heard;
    };
    constexpr int kIntoNameColumn = 10;
    const Case cases[] = {
        {"Grace's name", 2, kIntoNameColumn, kNameColumn, "name 2/3 name 3/2003 "},
        {"Ada's name", 1, kIntoNameColumn, kNameColumn, "name 3/2003 "},
    };
    clickField(1);
    pressButton(kAgeButton, 0);
    ASSERT_EQ(editedColumn(), kAgeColumn);
    const ScreenPoint at = pointIn(kGrid);
    for (const Case& c : cases) {
        runMethod("Start", 7);
        desk.click({at.x + c.intoColumn, at.y + c.row * grid().lineHeight()});
        runMethodsAndWhatFollows();
        EXPECT_EQ(grid().list()->currentLine(), c.row) << c.what;
        EXPECT_EQ(editedColumn(), c.column) << c.what;
        EXPECT_EQ(log(), c.heard) << c.what;
    }
}

// A press elsewhere in the grid, or on another field, leaves the edited cell: a text that its column refuses is told,
// and the cell and its row stay, holding the text, which a text of the column's type then replaces.
TEST_F(GridCellCodes, APressInTheGridKeepsACellWhoseTextIsRefused) {
    const ScreenPoint at = pointIn(kGrid);
    constexpr int kIntoNameColumn = 10;
    const std::pair<const char*, ScreenPoint> presses[] = {
        {"on Grace's name", {at.x + kIntoNameColumn, at.y + 2 * grid().lineHeight()}},
        {"on the entry field", pointIn(1)},
    };
    desk.click({at.x + kIntoNameColumn, at.y + grid().lineHeight()});
    runMethodsAndWhatFollows();
    pressButton(kAgeButton, 0);
    ASSERT_EQ(editedColumn(), kAgeColumn);
    typeText("old");
    const Service<AlertPresenter>::Scope noted(alerts);
    for (const auto& [where, point] : presses) {
        alerts.texts.clear();
        desk.click(point);
        runMethodsAndWhatFollows();
        ASSERT_EQ(alerts.texts.size(), 1U) << where;
        EXPECT_NE(alerts.texts[0].find("old"), std::string::npos) << alerts.texts[0];
        EXPECT_EQ(currentField(), &grid()) << where;
        EXPECT_EQ(grid().list()->currentLine(), 1) << where;
        EXPECT_EQ(editedColumn(), kAgeColumn) << where;
    }

    for (int typed = 0; typed < 3; ++typed) pressKey(KeyNumber::Backspace);
    typeText("37");
    tab();
    EXPECT_EQ(cell(1, 2), "37");
    EXPECT_EQ(cell(2, 1), "Grace");
}

// Escape leaves the cell being edited as the list has it: what was typed is dropped, and leaving the row stores
// nothing. Typing again edits the cell anew.
TEST_F(GridCellCodes, EscapeLeavesTheEditedCellAsItWas) {
    const ScreenPoint at = pointIn(kGrid);
    constexpr int kIntoNameColumn = 10;
    const ScreenPoint graceName{at.x + kIntoNameColumn, at.y + 2 * grid().lineHeight()};
    desk.click(graceName);
    runMethodsAndWhatFollows();
    ASSERT_EQ(editedColumn(), kNameColumn);
    typeText("Zed");
    pressKey(KeyNumber::Escape);
    EXPECT_FALSE(grid().isModified());
    tab();
    runMethodsAndWhatFollows();
    EXPECT_EQ(cell(2, 1), "Grace");

    desk.click(graceName);
    runMethodsAndWhatFollows();
    typeText("Hopper");
    tab();
    EXPECT_EQ(cell(2, 1), "Hopper");
}

// Go to field looks through the windows in their order, and the columns of a grid where the grid lies: the column
// of the top window is found before a field of the same item in a window behind, whose number means another field
// here.
TEST_F(GridCellCodes, GoToFieldFindsTheColumnOfTheTopWindowBeforeAFieldOfAWindowBehind) {
    WindowInstance& gridWindow = top();
    runMethod("Start", 12);
    ASSERT_NE(&top(), &gridWindow);
    gridWindow.nativeWindow()->bringToFront(true);
    desk.run();
    ASSERT_EQ(&top(), &gridWindow);
    clickField(1);
    pressButton(kAgeButton, 0);
    EXPECT_EQ(currentField(), &grid());
    EXPECT_EQ(editedColumn(), kAgeColumn);
    EXPECT_EQ(log(), "age 2/1 age 3/1004 ");
}

}  // namespace
}  // namespace pardo
