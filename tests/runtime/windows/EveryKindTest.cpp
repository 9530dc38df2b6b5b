#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/widgets/attributes/FieldAttributes.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// A window of one field of each type 0 to 12 and three background objects, each field's method noting which it is
// and the event's kind, code, field number and text (#LSEL, #EF, #ER and #EVENT).
const std::string kEveryKind = R"(library variables
    Library variable log (Character 255) = ""
    Library variable people (List) = ""
    Library variable pname (Character 30) = ""
    Library variable age (Long integer) = 0
    Library variable member (Boolean) = ""
    Library variable size (Long integer) = 0
    Library variable speed (Character 10) = ""
    Library variable pick (Long integer) = 0
    Library variable code (Character 10) = ""
class 2 Every
    method 1 1
        Calculate log as con(log,'entry ',#LSEL,'/',#EF,'/',#ER,'/',#EVENT,' ')
    method 13 13
        Calculate log as con(log,'grid ',#LSEL,'/',#EF,'/',#ER,'/',#EVENT,' ')
    method 4 4
        Calculate log as con(log,'go ',pname,' ')
    method 15 15
        Calculate log as con(log,'age ',#LSEL,'/',#EF,'/',#ER,'/',#EVENT,' ')
    item 0 5 5 20 100 data pname
    item 1 5 110 20 90 data member
        Member
    item 2 5 205 20 80 data size
        Small
    item 3 5 290 22 60
        Go
    item 4 5 355 22 60
        Other
    item 5 30 5 60 100 data people
        pname
    item 6 30 110 40 60 data code
    item 7 30 175 20 80 data pick
        One+Two+Three
    item 8 30 260 20 80 data speed
        300+1200+9600
    item 9 55 175 20 80 data people
    item 10 55 260 30 80 data pname
        Picker(first)
    item 11 30 345 20 80 data code
        A+B+C
    item 12 95 5 60 200 data people
    item 0 16 0 20 120 data pname in 13
    item 0 16 120 20 60 data age in 13
    item 16 95 215 16 80
        Every kind
    item 21 95 300 30 50
    item 22 135 215 0 150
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
        Open window {Every/30/40}
        Set control method {Start/5}
    method 5 5
        Calculate log as con(log,'window ',#LSEL,'/',#EF,'/',#ER,' ')
    method 6 6
        Calculate log as con(log,'library ',#LSEL,'/',#EF,'/',#ER,' ')
    method 7 7
        Calculate log as ""
)";

constexpr int32_t kEntryField = 1, kCheckBox = 2, kRadio = 3, kPushButton = 4, kList = 6, kGrid = 13;

class EveryKind : public WindowTestbed {
protected:
    EveryKind() {
        registerListCommands();
        openLibrary(kEveryKind);
    }
    /// Opens the window with the library's control method in place, as "Set notification method" puts it.
    void openWindow() {
        const auto start = library->findClass("Start", {.includeOrdinary = true, .includeAll = true});
        ASSERT_TRUE(start && appDialogs());
        OpenLibrary* open = appDialogs()->findByFile(library);
        ASSERT_TRUE(open);
        open->setNotification(LibraryNotification{.classNumber = start->number, .methodNumber = 6});
        runMethod("Start", 1);
    }
    /// What the methods noted since the last call.
    std::string takeLog() {
        std::string log = variable("Start", "log");
        runMethod("Start", 7);
        return log;
    }
    void clickGridCell(int32_t row, int column) {
        auto* grid = dynamic_cast<GridField*>(top().findField(kGrid));
        ASSERT_TRUE(grid);
        // The rows lie below the grid's header, which is a row high.
        const ScreenPoint at = pointIn(kGrid);
        desk.click({at.x + column * 120 + 10, at.y + row * grid->lineHeight()});
        desk.run();
    }
};

TEST_F(EveryKind, AWindowOfEveryFieldTypeOpensAtItsPlaceWithAnObjectOfItsKindForEachField) {
    openWindow();
    WindowInstance& window = top();
    const ScreenRect frame = window.nativeWindow()->getRect();
    EXPECT_EQ(frame.left, 30);
    // Each field by its number: the object kind it makes; the columns of the grid are the grid's own.
    const std::pair<int32_t, int32_t> kinds[] = {
        {1, 1025}, {2, 1026}, {3, 1026},  {4, 1026}, {5, 1026},  {6, 1027},  {7, 1029},
        {8, 1031}, {9, 1030}, {10, 1033}, {11, 10},  {12, 1034}, {13, 1035},
    };
    for (const auto& [number, kind] : kinds) {
        const FieldObject* field = window.findField(number);
        ASSERT_TRUE(field) << number;
        EXPECT_EQ(field->objectKind(), kind) << number;
    }
    const std::pair<int32_t, int32_t> styles[] = {
        {2, ButtonField::kCheckBox}, {3, ButtonField::kRadio}, {4, ButtonField::kPush}, {5, ButtonField::kOther}};
    for (const auto& [number, style] : styles) EXPECT_EQ(window.findField(number)->buttonStyle(), style) << number;
    EXPECT_EQ(ItemList(window).backgroundCount(), 3);
    saveShot("every-kind");
}

TEST_F(EveryKind, EachEventRunsTheFieldsMethodThenItsContainersThenTheWindowsThenTheLibrarys) {
    openWindow();
    (void)takeLog();
    clickField(kEntryField);
    // The field is current from the window's opening: the press on field 1 alone (kind 3, code 2001).
    EXPECT_EQ(takeLog(), "entry 3/2001/1/pname window 3/2001/1 library 3/2001/1 ");

    clickGridCell(2, 1);
    // A cell is the field of its column inside the grid: the column's method, then the grid's, for each event. The
    // grid is entered by a click (kind 2, code 3) and the cell pressed (code 2000 and the column's number), each
    // with the grid's list as its value.
    EXPECT_EQ(takeLog(),
              "age 2/3/15/people grid 2/3/15/people window 2/3/15 library 2/3/15 "
              "age 3/2015/15/people grid 3/2015/15/people window 3/2015/15 library 3/2015/15 ");
    // The press names the cell twice: only the codes that take the current field's value name the field around it.
    // The item number is in the log; the extra number outlasts the event, which the end of its methods resets.
    const EventParameters* current = shellHost().currentEventParameters();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->extra, 15);

    clickField(kCheckBox);  // no method of its own: the window's and the library's still run
    const std::string button = takeLog();
    EXPECT_TRUE(button.starts_with("window ")) << button;
    EXPECT_NE(button.find(" library "), std::string::npos) << button;
}

TEST_F(EveryKind, WhileTheEventCodeStandsForARecordCommandEveryRoutedEventCarriesIt) {
    openWindow();
    (void)takeLog();
    EventParameters* current = shellHost().currentEventParameters();
    ASSERT_TRUE(current);
    current->eventCode = 5003;
    clickField(kEntryField);
    EXPECT_EQ(takeLog(), "entry 3/5003/1/pname window 3/5003/1 library 3/5003/1 ");
}

TEST_F(EveryKind, WhatIsTypedAndChosenReachesTheVariablesAndTheListsRows) {
    openWindow();
    clickField(kEntryField);
    typeText("Alan");
    tab();
    EXPECT_EQ(variable("Start", "pname"), "Alan");
    clickField(kCheckBox);
    EXPECT_EQ(variable("Start", "member"), "Yes");
    clickField(kRadio);
    EXPECT_EQ(variable("Start", "size"), "1");

    auto* list = dynamic_cast<ListField*>(top().findField(kList));
    ASSERT_TRUE(list && list->list());
    const ScreenPoint at = pointIn(kList);
    desk.click({at.x, at.y + list->lineHeight()});
    desk.run();
    EXPECT_EQ(list->list()->currentLine(), 2);

    clickGridCell(1, 1);
    typeText("37");
    tab();
    Value age;
    list->list()->getCellValue(1, 2, DataType::Character, kNoSubtype, age);
    EXPECT_EQ(age.toText().view(), "37");
    saveShot("every-kind-typed");
}

TEST_F(EveryKind, APressOnAButtonStoresWhatWasTypedBeforeTheButtonsMethodRuns) {
    openWindow();
    clickField(kEntryField);
    typeText("Alan");
    (void)takeLog();
    clickField(kPushButton);
    EXPECT_EQ(variable("Start", "pname"), "Alan");
    EXPECT_EQ(takeLog().substr(0, 8), "go Alan ");
}

TEST_F(EveryKind, ATextThatTheMaskRefusesKeepsTheFocusInItsField) {
    {
        ItemList items(*library, library->findClass("Every", {.includeOrdinary = true, .includeAll = true})->number,
                       false);
        ASSERT_TRUE(items.selectItem(kEntryField));
        const Value mask = Value::ofText(">AA-9999");
        Value result;
        PropertyRequest request{
            .property = 725, .access = PropertyRequest::Access::Assign, .argument = &mask, .result = &result};
        ASSERT_TRUE(fieldDefinitionAttribute(items, request));
    }
    const Service<AlertPresenter>::Scope noted(alerts);
    openWindow();
    clickField(kEntryField);
    typeText("1234");
    tab();
    EXPECT_EQ(currentField(), top().findField(kEntryField));
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(variable("Start", "pname"), "");
    typeText("ab-1234");
    tab();
    EXPECT_NE(currentField(), top().findField(kEntryField));
    EXPECT_EQ(variable("Start", "pname"), "AB-1234");
}

}  // namespace
}  // namespace pardo
